#include "shell/AutoType.h"

namespace {
// Length of the UTF-8 sequence that starts with `lead`, so a letter is never split.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

void AutoType::on_enable() {
  message = message1;
  if (hs::Text* label = guiText.get()) label->text.clear();
  HS_START_ROUTINE(TypeText);
}

hs::Routine AutoType::TypeText() {
  co_await hs::wait_seconds(StartTime);
  for (std::size_t i = 0; i < message.size();) {
    std::size_t n = Utf8Length(static_cast<unsigned char>(message[i]));
    if (hs::Text* label = guiText.get()) label->text += message.substr(i, n);
    i += n;
    co_await hs::next_frame();
    co_await hs::wait_seconds(letterPause);
  }
}
