// Input tapes are local files anyone can edit: any bytes must load as a tape or give a
// short reason, and a tape that loads is written back to the same text that loads again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/autoplay/input_tape.h"
#include "app/common/options.h"
#include "fuzz_check.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const hs::autoplay::TapeLoad load = hs::autoplay::parse_tape(text, "fuzz.tape");
  if (!load.error.empty()) {
    // The reason quotes a short prefix at most, never the whole input.
    check(load.error.size() < 400);
    check(load.tape.events.empty() && load.tape.progress.empty());
    return 0;
  }
  const hs::autoplay::InputTape& tape = load.tape;
  check(tape.end_frame <= static_cast<std::uint64_t>(hs::app::kMaxFrames));
  check(tape.step > 0 && tape.step <= 1);
  for (std::size_t i = 0; i < tape.events.size(); ++i) {
    check(tape.events[i].frame < tape.end_frame);
    if (i > 0) check(tape.events[i - 1].frame <= tape.events[i].frame);
  }
  const std::string written = hs::autoplay::tape_text(tape);
  const hs::autoplay::TapeLoad again = hs::autoplay::parse_tape(written, "again.tape");
  check(again.error.empty());
  check(hs::autoplay::tape_text(again.tape) == written);
  return 0;
}
