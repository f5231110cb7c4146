#pragma once
// The program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hs::app {

// The most frames a run can be asked for (--frames, --at-frame), and so the furthest frame
// a recorded tape can reach.
inline constexpr int kMaxFrames = 1 << 30;

struct Options {
  bool headless = false;
  bool autoplay = false;
  bool help = false;
  std::string data_dir;
  std::string platform;    // "desktop" (default) or "android"
  std::uint64_t seed = 0;  // 0: chosen from the clock and printed
  bool seed_given = false;
  int frames = -1;            // headless: stop after this many frames (-1: until done)
  float step = 1.0f / 60.0f;  // headless fixed step
  float time_warp = 0.0f;     // headless: 0 runs as fast as possible; 1 is real time
  std::string screenshot;
  int at_frame = -1;
  std::string scene;
  std::string model;  // the model viewer's model ("animals", "rifles": contact sheets)
  std::optional<int> mission;
  std::optional<int> environment;  // 0 snow, 1 forest, 2 desert
  std::optional<int> rifle;
  bool confirm_briefing = false;
  // Controls to tap by name, in order, each once it is on screen: a screenshot of a menu
  // screen walks there as a player would ("--tap Playbtn --tap Level1").
  std::vector<std::string> taps;
  float frame_stats = 0;     // drawn runs: log the frame rate every this many seconds (0: never)
  bool fps_overlay = false;  // show the frame-time read-out over the hunt
  std::string missions;      // autoplay mission list, e.g. "0-29"
  int count = -1;            // autoplay: missions to play
  std::string ad_sandbox;
  std::string record;
  std::string replay;
  std::vector<std::string> installed_packages;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParseResult parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace hs::app
