/*
 * Turns the command-line words into an Options record, or into the first error met. parse_options
 * walks the words once: bare flags are matched in its own chain of comparisons, and options with a
 * value are looked up by name in a table of setters. A setter checks the text, writes its field
 * and returns an empty string, or returns a reason that parse_options prefixes with the option's
 * name. The check that involves two options waits until the whole line has been read.
 */
#include "app/common/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "platform/services/files.h"

namespace hs::app {
namespace {

// Succeeds only when the entire text is one number: from_chars stops at the first character it
// cannot use, so "12x" yields 12 but leaves p short of the end. Empty text, a leading space or
// plus sign, and values beyond int fail too.
bool to_int(const std::string& text, int& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// Same whole-text rule, but from_chars also reads "inf" and "nan" as floats, so callers have to
// reject those themselves.
bool to_float(const std::string& text, float& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

std::optional<int> environment_from(const std::string& v) {
  if (v == "snow" || v == "0") return 0;
  if (v == "forest" || v == "1") return 1;
  if (v == "desert" || v == "2") return 2;
  return std::nullopt;
}

// Options that take a value: each turns the text into a field or returns an error text.
using ValueSetter = std::function<std::string(Options&, const std::string&)>;

// Both bounds are included. The number goes through a local first, so `out` keeps its earlier
// value when the text is malformed or out of range.
std::string set_int(int& out, const std::string& v, int lo, int hi) {
  int n = 0;
  if (!to_int(v, n)) return "not a whole number: " + quote_input(v);
  if (n < lo || n > hi) return "must be " + std::to_string(lo) + " to " + std::to_string(hi);
  out = n;
  return {};
}

const std::map<std::string, ValueSetter>& value_options() {
  // Built on the first call and reused afterwards; the setters capture nothing and receive the
  // Options to fill as an argument.
  static const std::map<std::string, ValueSetter> table = {
      {"--data-dir",
       [](Options& o, const std::string& v) {
         o.data_dir = v;
         return std::string();
       }},
      {"--platform",
       [](Options& o, const std::string& v) {
         if (v != "desktop" && v != "android") return "desktop or android, not " + quote_input(v);
         o.platform = v;
         return std::string();
       }},
      {"--seed",
       [](Options& o, const std::string& v) {
         // The field is an unsigned 64-bit number, so from_chars refuses a minus sign here, and
         // set_int, which handles int, cannot serve.
         auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
         if (ec != std::errc() || p != v.data() + v.size())
           return "not a whole number: " + quote_input(v);
         // Tells an explicit --seed 0 apart from the default, which is also 0.
         o.seed_given = true;
         return std::string();
       }},
      {"--frames",
       [](Options& o, const std::string& v) { return set_int(o.frames, v, 0, kMaxFrames); }},
      {"--at-frame",
       [](Options& o, const std::string& v) { return set_int(o.at_frame, v, 0, kMaxFrames); }},
      {"--count", [](Options& o, const std::string& v) { return set_int(o.count, v, 0, 1 << 30); }},
      {"--step",
       [](Options& o, const std::string& v) {
         // Comparisons with NaN are false, so !(step > 0) rejects it where step <= 0 would not;
         // infinity fails the upper bound. Exactly 1 is accepted.
         if (!to_float(v, o.step) || !(o.step > 0.0f) || o.step > 1.0f)
           return "a step in seconds, 0 to 1: " + quote_input(v);
         return std::string();
       }},
      {"--time-warp",
       [](Options& o, const std::string& v) {
         // NaN and positive infinity would both pass a plain "below 0" test, hence isfinite.
         if (!to_float(v, o.time_warp) || !std::isfinite(o.time_warp) || o.time_warp < 0.0f)
           return "a factor of at least 0: " + quote_input(v);
         return std::string();
       }},
      {"--screenshot",
       [](Options& o, const std::string& v) {
         o.screenshot = v;
         return std::string();
       }},
      {"--scene",
       [](Options& o, const std::string& v) {
         o.scene = v;
         return std::string();
       }},
      {"--tap",
       [](Options& o, const std::string& v) {
         // Repeating the option extends the list in order; for options that assign a single field,
         // the last one given wins.
         o.taps.push_back(v);
         return std::string();
       }},
      {"--model",
       [](Options& o, const std::string& v) {
         o.model = v;
         return std::string();
       }},
      {"--mission",
       [](Options& o, const std::string& v) {
         // set_int needs a plain int while the field is optional, so the field is filled only once
         // the range check has passed.
         int m = 0;
         std::string e = set_int(m, v, 0, 29);
         if (e.empty()) o.mission = m;
         return e;
       }},
      {"--rifle",
       [](Options& o, const std::string& v) {
         int m = 0;
         std::string e = set_int(m, v, 0, 5);
         if (e.empty()) o.rifle = m;
         return e;
       }},
      {"--environment",
       [](Options& o, const std::string& v) {
         o.environment = environment_from(v);
         // An unknown word leaves the field empty, and that emptiness selects the error text.
         return o.environment ? std::string() : "snow, forest or desert, not " + quote_input(v);
       }},
      {"--frame-stats",
       [](Options& o, const std::string& v) {
         if (!to_float(v, o.frame_stats) || !(o.frame_stats > 0.0f) || o.frame_stats > 3600.0f)
           return "seconds between read-outs, above 0 and at most 3600: " + quote_input(v);
         return std::string();
       }},
      {"--missions",
       [](Options& o, const std::string& v) {
         o.missions = v;
         return std::string();
       }},
      {"--ad-sandbox",
       [](Options& o, const std::string& v) {
         o.ad_sandbox = v;
         return std::string();
       }},
      {"--installed",
       [](Options& o, const std::string& v) {
         o.installed_packages.push_back(v);
         return std::string();
       }},
      {"--record",
       [](Options& o, const std::string& v) {
         o.record = v;
         return std::string();
       }},
      {"--replay",
       [](Options& o, const std::string& v) {
         o.replay = v;
         return std::string();
       }},
  };
  return table;
}

}  // namespace

std::string usage() {
  return "usage: huntscope [options]\n"
         "  --headless              run without a window at a fixed step\n"
         "  --autoplay              a built-in player goes through the menus and hunts\n"
         "  --data-dir DIR          where progress and downloads are kept\n"
         "  --platform KIND         desktop (default) or android\n"
         "  --seed N                seed of the random source (repeatable runs)\n"
         "  --frames N              headless: stop after N frames\n"
         "  --step SECONDS          headless: fixed frame step (default 1/60)\n"
         "  --time-warp X           headless: pace at X times real time (0 = no waiting)\n"
         "  --screenshot FILE --at-frame N   write a PNG of frame N and exit\n"
         "  --scene NAME            start in a scene of the build list\n"
         "  --model NAME            start in the model viewer with this model (animals,\n"
         "                          rifles: every species or rifle side by side)\n"
         "  --mission L --environment snow|forest|desert --rifle N\n"
         "  --confirm-briefing      press the briefing's OK once the gameplay scene is up\n"
         "  --tap NAME              tap the control NAME once it is on screen (repeatable, in "
         "order)\n"
         "  --frame-stats SECONDS   drawn runs: log frame rate, frame and CPU time every SECONDS\n"
         "  --fps-overlay           show the frame-time read-out over the hunt\n"
         "  --missions A-B --count N         autoplay: missions to play\n"
         "  --ad-sandbox SPEC       fill rates and latency of the sandbox ad networks\n"
         "  --installed PKG         a package the Android installed-package query reports\n"
         "  --record FILE / --replay FILE    write or play back the run's input\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // The first error ends the loop; fields set before it stay in r.options.
  for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless")
      o.headless = true;
    else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--confirm-briefing")
      o.confirm_briefing = true;
    else if (a == "--fps-overlay")
      o.fps_overlay = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (auto it = value_options().find(a); it != value_options().end()) {
      // The next word is taken as the value whatever it looks like: in "--scene --headless" the
      // scene becomes "--headless" and the flag stays off. This test keeps ++i from running past
      // the last word.
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
      } else if (std::string e = it->second(o, args[++i]); !e.empty()) {
        r.error = a;
        r.error += ": ";
        r.error += e;
      }
    } else {
      r.error = "unknown option: " + quote_input(a);
    }
  }
  // Done after the loop so that the two options may come in either order. at_frame is -1 until
  // given, so --at-frame 0 passes.
  if (r.error.empty() && !o.screenshot.empty() && o.at_frame < 0)
    r.error = "--screenshot needs --at-frame N";
  return r;
}

}  // namespace hs::app
