#include "shell/Guns_Selection_Tarn.h"

#include <array>

#include "core/SavedProgress.h"
#include "platform/core/log.h"

using shell::Hide;
using shell::Show;

namespace {

constexpr int kMaxRifle = SavedProgress::LastGunKey;

// Labels as the shop has always shown them; rifles 6..9 were never given separators.
constexpr std::array<std::string_view, kMaxRifle + 1> kPriceLabels = {
    "",        "$10,000", "$20,000", "$30,000", "$40,000",
    "$50,000", "$60000",  "$70000",  "$80000",  "$90000"};

bool InRange(int rifle, int first, int last) {
  return rifle >= first && rifle <= last;
}

}  // namespace

int Guns_Selection_Tarn::Price(int rifle) {
  return InRange(rifle, FirstForSale, LastForSale) ? rifle * 10000 : 0;
}

std::string_view Guns_Selection_Tarn::PriceLabel(int rifle) {
  return InRange(rifle, 0, kMaxRifle) ? kPriceLabels[static_cast<std::size_t>(rifle)] : "";
}

bool Guns_Selection_Tarn::IsOwned(int rifle) {
  if (rifle == 0) return true;
  return InRange(rifle, SavedProgress::FirstGunKey, SavedProgress::LastGunKey) &&
         SavedProgress::GetInt(SavedProgress::GunKey(rifle)) == 1;
}

// Registered in the first step already, so every other component's start can reach it.
void Guns_Selection_Tarn::on_create() {
  instance = hs::Ref<Guns_Selection_Tarn>(this);
}

void Guns_Selection_Tarn::on_start() {
  instance = hs::Ref<Guns_Selection_Tarn>(this);
  Show(GunsPrefebs);
  ShowBalance(SavedProgress::GetInt(SavedProgress::Coins));
  if (g_no >= 0 && g_no < static_cast<int>(Gun_Specification.size()))
    Show(Gun_Specification[static_cast<std::size_t>(g_no.get())]);
}

void Guns_Selection_Tarn::Guns_Selected() {
  Show(GunsPrefebs);
  if (g_no != 0 && InRange(g_no, FirstForSale, LastForSale) && !IsOwned(g_no)) {
    LockedState(g_no);
  } else {
    OwnedState();
    SetPriceLabel("");
  }
}

void Guns_Selection_Tarn::NextModleBtn() {
  Hide(PurchasedText);
  if (g_no < ModelCount() - 1) {
    HS_START_ROUTINE(NextGun);
    return;
  }
  ShowOnly(0);
  g_no = 0;
  OwnedState();
  SetPriceLabel("");
  GunCheck();
}

void Guns_Selection_Tarn::PreviousModleBtn() {
  Hide(PurchasedText);
  if (g_no > 0) {
    HS_START_ROUTINE(PreviousGun);
    return;
  }
  ShowOnly(ModelCount() - 1);
  g_no = ModelCount() - 1;
  GunCheck();
}

// The next rifle replaces the old one after the short wait, so the stand is never empty.
hs::Routine Guns_Selection_Tarn::NextGun() {
  co_await hs::wait_seconds(0.001f);
  ShowRifle(g_no, false);
  g_no = g_no + 1;
  if (g_no < ModelCount()) Show(Gun_Model[static_cast<std::size_t>(g_no.get())]);
  if (!Gun_Model.empty()) Hide(Gun_Model[0]);
  if (g_no < static_cast<int>(Gun_Specification.size()))
    Show(Gun_Specification[static_cast<std::size_t>(g_no.get())]);
  if (hs::Text* label = CashRequired.get()) label->object().set_active(true);
  GunCheck();
}

hs::Routine Guns_Selection_Tarn::PreviousGun() {
  ShowRifle(g_no, false);
  co_await hs::wait_seconds(0.001f);
  g_no = g_no - 1;
  ShowRifle(g_no, true);
  GunCheck();
  if (g_no == 0) {
    OwnedState();
    SetPriceLabel("");
  }
}

void Guns_Selection_Tarn::Select_Gun(int rifle) {
  g_no = rifle;
  shell::SetAllShown(Gun_Specification, false);
  if (IsOwned(rifle)) {
    OwnedState();
    SetPriceLabel("");
  } else {
    LockedState(rifle);
  }
  if (rifle >= 0 && rifle < static_cast<int>(Gun_Specification.size()))
    Show(Gun_Specification[static_cast<std::size_t>(rifle)]);
}

void Guns_Selection_Tarn::GunCheck() {
  hs::Text* label = CashRequired.get();
  if (IsOwned(g_no)) {
    OwnedState();
    if (label) label->object().set_active(false);
    return;
  }
  LockedState(g_no);
  if (label && InRange(g_no, 1, kMaxRifle)) label->object().set_active(true);
}

void Guns_Selection_Tarn::buy_Guns() {
  const int rifle = g_no;
  if (!InRange(rifle, FirstForSale, LastForSale)) {
    Show(LowCashText);
    HS_INVOKE(textoff, 2.0f);
    return;
  }
  // The balance is checked and the coins and the rifle written in one step of the store, so
  // a second copy of the game on the same data folder can neither spend the same coins nor
  // have them taken twice; a failed write neither takes the coins nor grants the rifle.
  const SavedProgress::PurchaseResult purchase =
      SavedProgress::Buy(SavedProgress::GunKey(rifle), Price(rifle));
  switch (purchase.outcome) {
    case SavedProgress::Purchase::too_few_coins:
      ShowBalance(purchase.balance);
      Show(LowCashText);
      HS_INVOKE(textoff, 2.0f);
      return;
    case SavedProgress::Purchase::not_saved:
      hs::log_error("purchase of rifle " + std::to_string(rifle) + " could not be saved");
      return;
    case SavedProgress::Purchase::already_owned:
      // Bought meanwhile by another copy of the game: it is the player's, nothing is paid.
      ShowBalance(purchase.balance);
      OwnedState();
      SetPriceLabel("");
      return;
    case SavedProgress::Purchase::bought: break;
  }
  ShowBalance(purchase.balance);
  Hide(GunsBuy);
  Show(PurchasedText);
  Show(Selectbtn);
  Hide(LockImage);
  SetPriceLabel("");
  HS_INVOKE(textoff, 3.0f);
}

void Guns_Selection_Tarn::textoff() {
  Hide(PurchasedText);
  Hide(LowCashText);
}

void Guns_Selection_Tarn::OwnedState() {
  Hide(GunsBuy);
  Show(Selectbtn);
  Hide(LockImage);
}

void Guns_Selection_Tarn::LockedState(int rifle) {
  Show(GunsBuy);
  Hide(Selectbtn);
  Show(LockImage);
  SetPriceLabel(PriceLabel(rifle));
}

void Guns_Selection_Tarn::SetPriceLabel(std::string_view label) {
  if (hs::Text* t = CashRequired.get()) t->text = std::string(label);
}

void Guns_Selection_Tarn::ShowRifle(int rifle, bool shown) {
  if (rifle < 0) return;
  const auto i = static_cast<std::size_t>(rifle);
  if (i < Gun_Model.size()) shell::SetShown(Gun_Model[i], shown);
  if (i < Gun_Specification.size()) shell::SetShown(Gun_Specification[i], shown);
}

void Guns_Selection_Tarn::ShowOnly(int rifle) {
  shell::SetAllShown(Gun_Model, false);
  shell::SetAllShown(Gun_Specification, false);
  ShowRifle(rifle, true);
}

void Guns_Selection_Tarn::ShowBalance(int coins) {
  if (hs::Text* t = cash.get()) t->text = "$ " + std::to_string(coins);
}
