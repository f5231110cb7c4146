/*
 * Turns a run's recorded input into lines of text and back, and passes single events on to the
 * engine's input. On the way out, tape_text builds the whole tape in memory and save_tape hands it
 * to one atomic write. On the way in, load_tape reads the file under a size limit, and parse_tape
 * checks the first line and gives each later one to parse_line, which leaves event fields to
 * parse_event. The writing and reading halves share no table of fields, so a change to a record's
 * words or their order must be made in both.
 */
#include "app/autoplay/input_tape.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "app/common/options.h"
#include "platform/services/files.h"

namespace hs::autoplay {
namespace {

// The first line of a tape must equal this text exactly, so changing it makes existing tapes
// unreadable.
constexpr const char* kMagic = "huntscope-tape 1";

// A recorded hour of play takes a few megabytes; a tape far beyond that was not written by
// a run, and is refused before it fills memory.
constexpr TextLimits kTapeLimits{.max_bytes = std::size_t{64} << 20,
                                 .max_lines = 4'000'000,
                                 .max_line = 256};

// No run reaches a frame past the furthest one a run can be asked for.
bool reachable(std::uint64_t frame) {
  return frame <= static_cast<std::uint64_t>(app::kMaxFrames);
}

// Nine significant digits bring every float back bit for bit.
std::string number(float v) {
  // The longest finite float takes about 15 characters, as in "-1.17549435e-38", so 32 is ample.
  // 0.1f is written as "0.100000001".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

const char* kind_name(TapeEvent::Kind k) {
  switch (k) {
    case TapeEvent::Kind::pointer: return "pointer";
    case TapeEvent::Kind::point: return "point";
    case TapeEvent::Kind::move: return "move";
    case TapeEvent::Kind::key: return "key";
    case TapeEvent::Kind::wheel: return "wheel";
  }
  // Reached only by a value outside the enum; parse_event knows no such word, so a tape holding it
  // would not load.
  return "?";
}

// A pointer press on frame 12 at (100, 50) becomes "12 pointer 100 50 1".
std::string event_line(const TapeEvent& e) {
  std::string line = std::to_string(e.frame) + " " + kind_name(e.kind);
  switch (e.kind) {
    case TapeEvent::Kind::pointer:
      return line + " " + number(e.x) + " " + number(e.y) + " " + (e.down ? "1" : "0");
    case TapeEvent::Kind::point:
    case TapeEvent::Kind::move: return line + " " + number(e.x) + " " + number(e.y);
    case TapeEvent::Kind::key:
      return line + " " + std::string(key_name(e.key)) + " " + (e.down ? "1" : "0");
    case TapeEvent::Kind::wheel: return line + " " + number(e.x);
  }
  return line;
}

// The whole text must be the number: from_chars stops at the first character that does not fit, so
// "12x" is refused by the check on p. Leading spaces, a plus sign and values too large for T fail
// too.
template <class T>
bool parse(const std::string& text, T& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

bool parse_flag(const std::string& text, bool& out) {
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

// One event line after its frame number; false when it does not read.
bool parse_event(std::istringstream& in, const std::string& kind, TapeEvent& e) {
  std::string a, b, c;
  if (kind == "pointer") {
    e.kind = TapeEvent::Kind::pointer;
    return in >> a >> b >> c && parse(a, e.x) && parse(b, e.y) && parse_flag(c, e.down);
  }
  if (kind == "move" || kind == "point") {
    e.kind = kind == "move" ? TapeEvent::Kind::move : TapeEvent::Kind::point;
    return in >> a >> b && parse(a, e.x) && parse(b, e.y);
  }
  if (kind == "key") {
    e.kind = TapeEvent::Kind::key;
    // Fields are split at white space, so a key's name must hold no space and must map back to the
    // same key.
    if (!(in >> a >> b) || !parse_flag(b, e.down)) return false;
    e.key = key_from_name(a);
    return e.key != Key::none;
  }
  if (kind == "wheel") {
    e.kind = TapeEvent::Kind::wheel;
    return in >> a && parse(a, e.x);
  }
  return false;
}

// Reads one record into the tape; returns false when the line is not a record.
bool parse_line(const std::string& line, InputTape& tape, bool& ended) {
  std::istringstream in(line);
  std::string head, rest;
  in >> head;
  if (head == "seed") return in >> rest && parse(rest, tape.seed);
  // A NaN step is refused as well, since it fails both comparisons.
  if (head == "step") return in >> rest && parse(rest, tape.step) && tape.step > 0 && tape.step <= 1;
  if (head == "progress") {
    std::string key;
    int value = 0;
    if (!(in >> key >> rest) || !parse(rest, value)) return false;
    tape.progress.emplace_back(key, value);
    return true;
  }
  if (head == "end") {
    ended = true;
    // The end must lie past the last event: with one on frame 12, "end 12" is refused and "end 13"
    // passes.
    return in >> rest && parse(rest, tape.end_frame) && reachable(tape.end_frame) &&
           (tape.events.empty() || tape.events.back().frame < tape.end_frame);
  }
  TapeEvent e;
  std::string kind;
  // Any first word not matched above must be a frame number, so an unknown record name fails here.
  if (!parse(head, e.frame) || !reachable(e.frame) || !(in >> kind) || !parse_event(in, kind, e))
    return false;
  // Events come in frame order; a tape edited out of order would replay something else.
  if (!tape.events.empty() && e.frame < tape.events.back().frame) return false;
  // Events on the same frame are allowed and keep their line order, so a press stays ahead of its
  // release.
  tape.events.push_back(e);
  return true;
}

}  // namespace

// Returns an empty text on success, otherwise the write's error.
std::string save_tape(const InputTape& tape, const std::string& path) {
  WriteResult w = write_atomic(path, tape_text(tape));
  return w.ok ? std::string() : w.error;
}

std::string tape_text(const InputTape& tape) {
  std::string text = std::string(kMagic) + "\n";
  text += "seed " + std::to_string(tape.seed) + "\n";
  text += "step " + number(tape.step) + "\n";
  for (const auto& [key, value] : tape.progress)
    text += "progress " + key + " " + std::to_string(value) + "\n";
  for (const TapeEvent& e : tape.events) text += event_line(e) + "\n";
  // This has to come last: parse_tape refuses any line with text after it.
  text += "end " + std::to_string(tape.end_frame) + "\n";
  return text;
}

TapeLoad load_tape(const std::string& path) {
  TextResult read = read_text(path, kTapeLimits.max_bytes);
  if (!read) {
    TapeLoad result;
    result.error = read.error;
    return result;
  }
  return parse_tape(read.value, path);
}

// The path only labels error messages here; no file is opened.
TapeLoad parse_tape(std::string_view whole, const std::string& path) {
  TapeLoad result;
  auto lines = split_lines(whole, path, kTapeLimits);
  if (!lines) {
    result.error = lines.error;
    return result;
  }
  const std::vector<std::string>& text = lines.value;
  if (text.empty() || text.front() != kMagic) {
    result.error = path + ": not a huntscope input tape";
    return result;
  }
  bool ended = false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const std::string& line = text[i];
    if (line.empty()) continue;
    if (ended || !parse_line(line, result.tape, ended)) {
      result.error = path + ":" + std::to_string(i + 1) + ": cannot read \"" + quote_input(line) + "\"";
      // Records read so far are dropped, so a failed load never hands back half a tape.
      result.tape = {};
      return result;
    }
  }
  if (!ended) {
    result.error = path + ": the tape is cut short (no end line)";
    result.tape = {};
  }
  return result;
}

void push_event(const TapeEvent& e, Input& input) {
  switch (e.kind) {
    case TapeEvent::Kind::pointer: input.push_pointer({e.x, e.y}, e.down); break;
    case TapeEvent::Kind::point: input.push_pointer_move({e.x, e.y}); break;
    case TapeEvent::Kind::move: input.push_mouse_move(e.x, e.y); break;
    case TapeEvent::Kind::key: input.push_key(e.key, e.down); break;
    case TapeEvent::Kind::wheel: input.push_wheel(e.x); break;
  }
}

}  // namespace hs::autoplay
