#pragma once
// The share button: hands a plain-text invitation with the game's store link to the
// Android share mechanism through the runtime bridge. No picture is taken; only a
// time-stamped file path is written to the log. While a share is under way further presses
// are ignored; a share that fails is logged and the button works again.
#include <string>

#include "platform/core/object.h"

class NativeShareScrript : public hs::Component {
 public:
  bool isProcessing = false;
  std::string shareText = "HUNTSCOPE";
  // Empty: "Download the game on play store at " + line break + two spaces + this game's
  // store page, filled in when the component is created.
  std::string gameLink;
  // The platform class the share goes through.
  std::string intentClass = "android.content.Intent";

  void on_create() override;

  void shareImage();
  hs::Routine ShareScreenshot();

  // "yyyy-MM-dd-HHmmss" of the local time, the name the logged path carries.
  static std::string time_stamp();
  static std::string default_game_link();

 private:
  void send_intent(const std::string& text);
};
