// Saved progress as the game sees it: every key starts at 0, values are read straight
// from the store, and the cross-scene values restart at every launch.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

#include "core/GlobalScripts.h"
#include "core/SavedProgress.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/core/run_state.h"
#include "support/temp_dir.h"

namespace {

class SavedProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { hs::reset_run_state(); }
  hs_test::FreshDataDir data_;
};

}  // namespace

TEST_F(SavedProgressTest, FreshInstallationReadsEveryKeyAsZero) {
  std::vector<std::string> keys = {
      std::string(SavedProgress::Unlocked),      std::string(SavedProgress::Coins),
      std::string(SavedProgress::Selection),     std::string(SavedProgress::CurrentMission),
      std::string(SavedProgress::GDPRConsentAd), std::string(SavedProgress::GM_FPS_D)};
  for (int n = SavedProgress::FirstGunKey; n <= SavedProgress::LastGunKey; ++n) {
    keys.push_back(SavedProgress::GunKey(n));
  }
  EXPECT_EQ(keys.back(), "Gun9");
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(SavedProgress::GetInt(key), 0);
    EXPECT_EQ(SavedProgress::GetInt(key, 12), 12) << "an unwritten key reads its default";
  }
}

TEST_F(SavedProgressTest, WritesAreSeenAtOnceAndAfterARelaunch) {
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Unlocked, 3));
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, 300));
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, 500));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 800);
  // Another handle on the same file stands in for a second reader: it agrees at once.
  auto other = hs::Prefs::open(data_.path() / hs::Prefs::file_name);
  EXPECT_EQ(other->get_int("Coins"), 800);

  hs::Prefs::close_shared();
  hs::reset_run_state();
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Unlocked), 3);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 800);
}

TEST_F(SavedProgressTest, CoinsSaturateInsteadOfWrapping) {
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, INT_MAX - 100));
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, 500));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), INT_MAX);
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, INT_MIN + 10));
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, -500));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), INT_MIN);
}

TEST_F(SavedProgressTest, PurchaseWritesCoinsAndRifleTogether) {
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, 2000));
  ASSERT_TRUE(SavedProgress::SetInts({{SavedProgress::Coins, 0}, {"Gun3", 1}}));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 0);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GunKey(3)), 1);
}

TEST_F(SavedProgressTest, CrossSceneValuesRestartAtEveryLaunch) {
  GlobalScripts::CurrLevelIndex = 17;
  GlobalScripts::GameStarted = true;
  GlobalScripts::timeOver = true;
  hs::reset_run_state();
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_FALSE(GlobalScripts::GameStarted);
  EXPECT_FALSE(GlobalScripts::timeOver);
}

// When the balance cannot be read, adding to it must not overwrite it with a new value
// built on the default.
TEST_F(SavedProgressTest, UnreadableBalanceIsNotOverwritten) {
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, 4000));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data_.path() / hs::Prefs::file_name).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE prefs RENAME TO kept", nullptr, nullptr, nullptr),
            SQLITE_OK);
  hs::LogCapture log;
  EXPECT_FALSE(SavedProgress::AddInt(SavedProgress::Coins, 300));
  EXPECT_TRUE(log.contains("Cannot read saved progress \"Coins\""));
  EXPECT_FALSE(log.contains("Cannot save progress")) << "no write was attempted";
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(other, "SELECT value FROM kept WHERE key = 'Coins'", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 4000);
  sqlite3_finalize(stmt);
  sqlite3_close(other);
}
