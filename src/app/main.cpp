#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop/desktop_runner.h"
#include "app/headless/headless_runner.h"
#include "app/common/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  hs::app::ParseResult parsed = hs::app::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "huntscope: %s\n%s", parsed.error.c_str(), hs::app::usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(hs::app::usage().c_str(), stdout);
    return 0;
  }
  const hs::app::Options& options = parsed.options;
  // Tapes are recorded and replayed at the fixed step only the headless runner keeps; the
  // built-in player also plays in a window, at the display's pace.
  const bool taped = !options.record.empty() || !options.replay.empty();
  const bool scripted = options.autoplay || taped;
  // Played in a window unless asked otherwise (scripts/run.sh asks when there is no display).
  if (!options.headless && !taped) return hs::desktop::run_windowed(options);
  // A headless screenshot still needs drawing: off screen, at the fixed step.
  if (!options.screenshot.empty() && !scripted) return hs::desktop::run_offscreen(options);
  return hs::app::run_headless(options);
}
