// The gun shop: lock states, paging with wrap-around, and purchases against the coins.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

#include "shell/Guns_Selection_Tarn.h"
#include "shell_fixture.h"

namespace {

using Shop = Guns_Selection_Tarn;

// Builds the shop from bare objects instead of the real menu scene, so the tests call its handlers
// directly and control time with step(). The two expect_ helpers describe the opposite states of
// the buy button, select button and padlock.
class GunShopTest : public shell_test::ShellTest {
 protected:
  // The parts are wired before the final step because the shop starts in it. A test that wants
  // another rifle on show or another balance must set g_no or the coins before calling this.
  Shop& shop() {
    hs::SceneObject& p = object("GunSelectionPanel");
    Shop& s = p.add<Shop>();
    for (int n = 0; n < 6; ++n) {
      s.Gun_Model.push_back(object("Gun" + std::to_string(n), &p, n == 0));
      s.Gun_Specification.push_back(object("Spec" + std::to_string(n), &p, false));
    }
    s.GunsPrefebs = object("Stand", &p, false);
    s.GunsBuy = object("Buy", &p);
    s.Selectbtn = object("Select", &p);
    s.PurchasedText = object("Purchased", &p, false);
    s.LowCashText = object("LowCash", &p, false);
    s.LockImage = object("Lock", &p);
    s.cash = object("Cash", &p).add<hs::Text>();
    s.CashRequired = object("CashRequired", &p).add<hs::Text>();
    step();  // the shop starts
    return s;
  }
  static bool shown(const shell::ObjectRef& o) { return o->active_self(); }
  // Comparing the whole list proves that one entry is on and the others are off: {5} also fails
  // when 0 was left showing.
  static std::vector<int> shown_indices(const std::vector<shell::ObjectRef>& v) {
    std::vector<int> out;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i]->active_self()) out.push_back(static_cast<int>(i));
    return out;
  }
  void expect_owned(Shop& s) {
    EXPECT_FALSE(shown(s.GunsBuy));
    EXPECT_TRUE(shown(s.Selectbtn));
    EXPECT_FALSE(shown(s.LockImage));
  }
  void expect_locked(Shop& s, const std::string& price) {
    EXPECT_TRUE(shown(s.GunsBuy));
    EXPECT_FALSE(shown(s.Selectbtn));
    EXPECT_TRUE(shown(s.LockImage));
    EXPECT_EQ(s.CashRequired->text, price);
  }
};

TEST_F(GunShopTest, OpensWithTheBalanceAndTheCardOfTheRifleOnShow) {
  SavedProgress::SetInt(SavedProgress::Coins, 0);
  Shop::g_no = 2;
  Shop& s = shop();
  EXPECT_EQ(Shop::instance.get().get(), &s);
  EXPECT_EQ(s.cash->text, "$ 0");
  EXPECT_TRUE(shown(s.GunsPrefebs));
  EXPECT_EQ(shown_indices(s.Gun_Specification), std::vector<int>{2});
  // The buttons and the price are checked only after this call; the checks above cover what
  // starting the shop does by itself.
  s.Guns_Selected();
  expect_locked(s, "$20,000");
}

TEST_F(GunShopTest, PriceLabelsAndOwnership) {
  // Indexed by rifle number. Rifle 0 has no price, and from 6 upwards the texts carry no thousands
  // comma; the comparison is literal, so both forms are fixed here.
  const char* labels[] = {"",        "$10,000", "$20,000", "$30,000", "$40,000",
                          "$50,000", "$60000",  "$70000",  "$80000",  "$90000"};
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(Shop::PriceLabel(n), labels[n]) << n;
  EXPECT_EQ(Shop::PriceLabel(10), "");
  EXPECT_TRUE(Shop::IsOwned(0));
  SavedProgress::SetInt("Gun3", 2);  // only exactly 1 means bought
  EXPECT_FALSE(Shop::IsOwned(3));
  SavedProgress::SetInt("Gun7", 1);
  EXPECT_TRUE(Shop::IsOwned(7));
}

TEST_F(GunShopTest, BuyingAtExactlyThePriceTakesEveryCoin) {
  SavedProgress::SetInt(SavedProgress::Coins, 10000);
  Shop& s = shop();
  s.NextModleBtn();
  // Paging forward from rifle 0 completes only after a short wait, so frames must pass before the
  // new rifle can be checked and bought.
  step(2);
  ASSERT_EQ(Shop::g_no, 1);
  expect_locked(s, "$10,000");
  s.buy_Guns();
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 0);
  EXPECT_EQ(SavedProgress::GetInt("Gun1"), 1);
  EXPECT_EQ(s.cash->text, "$ 0");
  EXPECT_TRUE(shown(s.PurchasedText));
  expect_owned(s);
  EXPECT_EQ(s.CashRequired->text, "");
  // The two steps bracket the notice's life: still there at 2.9 seconds, gone by 3.1.
  step_seconds(2.9f);
  EXPECT_TRUE(shown(s.PurchasedText));
  step_seconds(0.2f);
  EXPECT_FALSE(shown(s.PurchasedText));
}

TEST_F(GunShopTest, RefusedPurchasesChangeNothing) {
  struct Case {
    int rifle;
    int coins;
  };
  // One coin short; rifle 0 is not for sale; nor is a number past the six models.
  const Case cases[] = {{1, 9999}, {0, 100000}, {6, 100000}};
  for (const Case& c : cases) {
    SavedProgress::SetInt(SavedProgress::Coins, c.coins);
    Shop::g_no = c.rifle;
    Shop& s = shop();
    s.buy_Guns();
    EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), c.coins) << c.rifle;
    EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GunKey(c.rifle)), 0) << c.rifle;
    EXPECT_TRUE(shown(s.LowCashText)) << c.rifle;
    // The refusal notice is shorter than the purchase one: it is still up at 1.9 seconds and gone
    // by 2.1.
    step_seconds(1.9f);
    EXPECT_TRUE(shown(s.LowCashText)) << c.rifle;
    step_seconds(0.2f);
    EXPECT_FALSE(shown(s.LowCashText)) << c.rifle;
    // Each case builds its own shop, so the old one is removed and given a frame before the next
    // starts.
    engine->destroy(&s.object());
    step();
  }
}

// A purchase the store cannot keep (the disk is full) neither takes the coins nor tells
// the player the rifle is theirs.
TEST_F(GunShopTest, PurchaseThatCannotBeSavedIsNotShownAsBought) {
  SavedProgress::SetInt(SavedProgress::Coins, 10000);
  Shop::g_no = 1;
  Shop& s = shop();
  s.Guns_Selected();

  struct rlimit old_limit {};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // By default a write past the file size limit raises SIGXFSZ, which ends the process. With the
  // signal ignored the write fails with an error instead, which is the case under test.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  // The limit is the size of the largest file in the store's directory, so that one cannot grow at
  // all, while smaller ones can still grow up to that size.
  std::uintmax_t largest = 0;
  for (const auto& f : std::filesystem::directory_iterator(data.path()))
    largest = std::max(largest, std::filesystem::file_size(f.path()));
  struct rlimit tight = old_limit;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be put back without
  // special rights.
  tight.rlim_cur = largest;
  setrlimit(RLIMIT_FSIZE, &tight);
  // Use up whatever room the store's files still have, so the purchase is the write that fails.
  for (int i = 0; i < 200 && SavedProgress::SetInt("Scratch", i); ++i) {
  }
  s.buy_Guns();
  // Limit and handler are restored before the checks, as both apply to the whole process and would
  // affect later writes and tests.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 10000);
  EXPECT_EQ(SavedProgress::GetInt("Gun1"), 0);
  EXPECT_FALSE(shown(s.PurchasedText));
  expect_locked(s, "$10,000");
  EXPECT_EQ(s.cash->text, "$ 10000");
  EXPECT_TRUE(log.contains("purchase of rifle 1 could not be saved"));
}

// No step() comes between the presses: both wraps must be complete when the handler returns,
// unlike moves between neighbours.
TEST_F(GunShopTest, PagingWrapsBothWays) {
  Shop& s = shop();
  s.PreviousModleBtn();  // rifle 0 wraps to 5 at once
  EXPECT_EQ(Shop::g_no, 5);
  EXPECT_EQ(shown_indices(s.Gun_Model), std::vector<int>{5});
  EXPECT_EQ(shown_indices(s.Gun_Specification), std::vector<int>{5});
  expect_locked(s, "$50,000");
  s.NextModleBtn();  // and 5 wraps to 0
  EXPECT_EQ(Shop::g_no, 0);
  EXPECT_EQ(shown_indices(s.Gun_Model), std::vector<int>{0});
  EXPECT_EQ(shown_indices(s.Gun_Specification), std::vector<int>{0});
  expect_owned(s);
  EXPECT_FALSE(s.CashRequired->object().active_self());
}

TEST_F(GunShopTest, NextHidesTheOldRifleAfterTheWaitPreviousBeforeIt) {
  Shop& s = shop();
  s.NextModleBtn();
  // Until the routine's short wait is over the old rifle stays on the stand.
  EXPECT_EQ(shown_indices(s.Gun_Model), std::vector<int>{0});
  step(2);
  EXPECT_EQ(shown_indices(s.Gun_Model), std::vector<int>{1});
  EXPECT_EQ(shown_indices(s.Gun_Specification), std::vector<int>{1});
  EXPECT_TRUE(s.CashRequired->object().active_self());
  s.PreviousModleBtn();
  // The previous routine clears the stand first.
  EXPECT_TRUE(shown_indices(s.Gun_Model).empty());
  step(2);
  EXPECT_EQ(Shop::g_no, 0);
  EXPECT_EQ(shown_indices(s.Gun_Model), std::vector<int>{0});
  expect_owned(s);
}

// Jumps straight to a rifle without frames in between. Going from the owned 5 to the locked 3
// makes the buttons, padlock and card change back as well.
TEST_F(GunShopTest, SelectGunShowsTheStateOfThatRifle) {
  SavedProgress::SetInt("Gun5", 1);
  Shop& s = shop();
  s.Select_Gun(5);
  EXPECT_EQ(Shop::g_no, 5);
  expect_owned(s);
  EXPECT_EQ(shown_indices(s.Gun_Specification), std::vector<int>{5});
  s.Select_Gun(3);
  expect_locked(s, "$30,000");
  EXPECT_EQ(shown_indices(s.Gun_Specification), std::vector<int>{3});
}

}  // namespace
