// The command line: any arguments (the input split at NUL bytes) are understood or give a
// short reason, and the values taken are ones the program can run with.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/common/options.h"
#include "fuzz_check.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      arg += static_cast<char>(data[i]);
      continue;
    }
    args.push_back(arg);
    arg.clear();
  }
  if (size > 0) args.push_back(arg);
  const hs::app::ParseResult r = hs::app::parse_options(args);
  if (!r.error.empty()) {
    check(r.error.size() < 400);
    return 0;
  }
  const hs::app::Options& o = r.options;
  check(o.step > 0 && o.step <= 1);
  check(std::isfinite(o.time_warp) && o.time_warp >= 0);
  check(o.frames >= -1 && o.frames <= hs::app::kMaxFrames);
  check(o.at_frame >= -1 && o.at_frame <= hs::app::kMaxFrames);
  if (o.mission) check(*o.mission >= 0 && *o.mission <= 29);
  if (o.rifle) check(*o.rifle >= 0 && *o.rifle <= 5);
  if (o.environment) check(*o.environment >= 0 && *o.environment <= 2);
  if (!o.screenshot.empty()) check(o.at_frame >= 0);
  return 0;
}
