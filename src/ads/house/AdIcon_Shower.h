#pragma once
// A small house-ad icon on a screen: shows a cached icon, opens the promoted app's store
// page when tapped and, when the icon has a child object, rotates to another randomly
// chosen icon every 3.5 s of real time (so it keeps turning while the game is paused). A
// child named "cross" is the close button: it hides the icon for 10 s.
//
// The rotation prepares the next icon while the current one shows; when the next one is
// not ready at the 2.5 s mark the icon keeps its picture, and after two such checks the
// rotation starts over with a freshly drawn icon.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/render/picture.h"

class AdIcon_Shower : public hs::Component {
 public:
  std::string temp_addpackage;
  std::string temp_iconurl;
  std::string tempChild_addpackage;
  std::string tempChild_iconurl;
  bool AdiconSwitch = true;
  hs::Ref<hs::SceneObject> adiconchild;
  bool is_childimage = false;
  std::int32_t loopturn = 0;
  std::shared_ptr<hs::Picture> tex;

  // Seconds of the rotation timer, real time.
  static constexpr float kSwapAfter = 2.5f;
  static constexpr float kCheckAfter = 1.0f;
  static constexpr float kHiddenByCross = 10.0f;
  static constexpr int kMaxDraws = 5;

  void on_enable() override;

  void on_Icon_Click();
  void OnCrossbtn();
  void On_nowObject();

  void icon_Controller();
  // The rotation check; true while the rotation goes on.
  bool switch_IconController();
  void loadnextimage();
  hs::Routine LoadSave_Icon_Routine();
  hs::Routine ChildObj_LoadSave_Icon_Routine();
  hs::Routine CallManageRoutine();

 private:
  void start_rotation_timer();
  bool has_cross() const;
  void hide();
  void show(std::shared_ptr<hs::Picture> picture);
};
