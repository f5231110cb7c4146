#pragma once
// The house full-screen ad: a cached picture promoting one of the publisher's apps, in its
// own scene "FullScrenInstertitial" that the placement manager loads over whatever runs.
// Tapping the picture opens the app's store page; the close button or the back key unloads
// the scene and brings the second network's banner back. With house ads off, the
// configuration incomplete or all ads off, the scene unloads itself as soon as it loads.
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/render/picture.h"

class FullScreen_IntersController : public hs::Component {
 public:
  std::string temp_addpackage;
  std::string temp_iconurl;
  std::shared_ptr<hs::Picture> tex;

  void on_enable() override;
  void on_frame() override;

  void on_CloseButton();
  void on_ClickAdButton();

  void icon_Controller();
  hs::Routine LoadSave_Icon_Routine();

 private:
  void unload();
  void show(std::shared_ptr<hs::Picture> picture);
};
