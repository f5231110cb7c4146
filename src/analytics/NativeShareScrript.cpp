/*
 * Sends a text invitation through an Android intent when the share button is pressed. shareImage
 * starts a routine that waits for the end of the frame, logs a path and calls send_intent, with
 * isProcessing blocking a second press meanwhile. Errors from the bridge become exceptions, which
 * the routine catches and logs.
 */
#include "analytics/NativeShareScrript.h"

#include <ctime>
#include <stdexcept>

#include "platform/services/device.h"
#include "platform/services/files.h"
#include "platform/core/log.h"

namespace {

namespace android = hs::android;

// Turns a failed bridge call into an exception, so a chain of calls stops at its first error
// instead of going on with an empty value.
android::Value need(const android::Result& result) {
  if (!result) throw std::runtime_error(result.error);
  return result.value;
}

}  // namespace

std::string NativeShareScrript::default_game_link() {
  const std::string store_link = "market://details?id=" + hs::package_identifier();
  // If no web address can be made from the market link, the market link itself goes into the text.
  return "Download the game on play store at \n  " +
         hs::market_web_address(store_link).value_or(store_link);
}

std::string NativeShareScrript::time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The format gives 17 characters for a four-digit year, as in "2024-01-02-030405", so 32 bytes
  // leave room for the terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
  return text;
}

void NativeShareScrript::on_create() {
  if (gameLink.empty()) gameLink = default_game_link();
}

void NativeShareScrript::shareImage() {
  if (isProcessing) return;
  HS_START_ROUTINE(ShareScreenshot);
}

hs::Routine NativeShareScrript::ShareScreenshot() {
  isProcessing = true;
  co_await hs::end_of_frame();
  hs::log_info(hs::data_dir().string() + "/" + time_stamp() + ".png");
  try {
    send_intent(shareText + gameLink);
  } catch (const std::exception& e) {
    // A share that could not start must not leave the button dead for the rest of the run.
    hs::log_error(std::string("ex-") + e.what());
  }
  isProcessing = false;
}

void NativeShareScrript::send_intent(const std::string& text) {
  // The action, text and type must be on the intent before startActivity, since Android picks the
  // receiving apps by action and type.
  const android::Value intent = need(android::new_object(intentClass));
  need(android::call(intent, "setAction", {need(android::get_static(intentClass, "ACTION_SEND"))}));
  need(android::call(intent, "putExtra",
                     {need(android::get_static(intentClass, "EXTRA_TEXT")), text}));
  need(android::call(intent, "setType", {"text/plain"}));
  // Started directly, without a chooser title: the system lists the apps that take text.
  need(android::call(need(android::current_activity()), "startActivity", {intent}));
}
