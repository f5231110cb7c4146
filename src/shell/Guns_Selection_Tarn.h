#pragma once
// The gun shop of the mission selection: pages through the six rifles, shows each one's
// card, lock state and price, and buys rifles with the player's coins.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/run_state.h"
#include "platform/ui/ui.h"
#include "shell/SceneRefs.h"

class Guns_Selection_Tarn : public hs::Component {
 public:
  shell::ObjectRef GunsPrefebs;
  shell::ObjectRef GunsBuy;
  std::vector<shell::ObjectRef> Gun_Model;          // index = rifle number
  std::vector<shell::ObjectRef> Gun_Specification;  // same indexing
  // Rifle on show, and the one taken into the mission.
  static inline hs::RunValue<int> g_no{0};
  shell::ObjectRef Selectbtn;
  shell::ObjectRef PurchasedText;
  shell::ObjectRef LowCashText;
  shell::ObjectRef LockImage;
  static inline hs::RunValue<hs::Ref<Guns_Selection_Tarn>> instance{hs::Ref<Guns_Selection_Tarn>()};
  hs::Ref<hs::Text> cash;
  hs::Ref<hs::Text> CashRequired;

  // Rifles 1..5 are for sale; 6..9 only have a lock check and a label.
  static constexpr int FirstForSale = 1;
  static constexpr int LastForSale = 5;
  static int Price(int rifle);                    // 0 when not for sale
  static std::string_view PriceLabel(int rifle);  // empty for rifle 0 and unknown rifles
  static bool IsOwned(int rifle);

  void on_create() override;
  void on_start() override;

  void Guns_Selected();
  void NextModleBtn();
  void PreviousModleBtn();
  void Select_Gun(int rifle);
  void buy_Guns();
  void textoff();
  void GunCheck();

  hs::Routine NextGun();
  hs::Routine PreviousGun();

 private:
  void OwnedState();
  void LockedState(int rifle);
  void SetPriceLabel(std::string_view label);
  void ShowRifle(int rifle, bool shown);
  void ShowOnly(int rifle);
  void ShowBalance(int coins);
  int ModelCount() const { return static_cast<int>(Gun_Model.size()); }
};
