#pragma once
// A run's input on tape: the random seed, the fixed step, the saved progress the run began
// with, and every device event the player sent, by frame. Played back into the same build,
// it takes the game through the same frames to the same outcome.
//
// The file is plain text, one record a line, so a tape can be read and trimmed by hand:
//   huntscope-tape 1
//   seed 1234
//   step 0.0166666675
//   progress Unlocked 3
//   0 pointer 640 360 1        frame, kind, values (floats written to round-trip exactly)
//   300 point 640 360          the pointer moves there, no press
//   412 move 12.5 -3
//   415 key mouse_left 1
//   500 wheel 1
//   end 9000
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/input.h"

namespace hs::autoplay {

struct TapeEvent {
  enum class Kind { pointer, point, move, key, wheel };
  std::uint64_t frame = 0;  // the loop iteration whose engine frame sees the event
  Kind kind = Kind::pointer;
  Key key = Key::none;
  bool down = false;
  float x = 0, y = 0;  // pointer place, mouse motion, or wheel notches in x
};

struct InputTape {
  std::uint64_t seed = 0;
  float step = 1.0f / 60.0f;
  std::vector<std::pair<std::string, int>> progress;
  std::vector<TapeEvent> events;  // in frame order
  std::uint64_t end_frame = 0;    // frames the recorded run lasted
};

// Writes the tape atomically; returns an error text, empty on success.
std::string save_tape(const InputTape& tape, const std::string& path);
// Reads a tape; on failure `error` says which line is wrong and the tape is empty.
struct TapeLoad {
  InputTape tape;
  std::string error;
};
TapeLoad load_tape(const std::string& path);
// The same from a tape's text; `name` is put in front of an error.
TapeLoad parse_tape(std::string_view text, const std::string& name);
// The tape as save_tape writes it.
std::string tape_text(const InputTape& tape);

// Sends the tape's events of one frame to the input queue.
void push_event(const TapeEvent& e, Input& input);

}  // namespace hs::autoplay
