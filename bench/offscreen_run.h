#pragma once
// What the benchmarks that draw the game off screen share: a data folder of their own for
// the run, the options of a repeatable run in one scene, and the process's CPU clock.
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "app/common/options.h"

namespace bench_run {

// A fresh data folder named for the benchmark and this process.
inline std::filesystem::path data_dir(const std::string& bench) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("hs-" + bench + "-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// A headless run of seed 3 starting in `scene`, keeping its progress in `dir`.
inline hs::app::Options options(const std::filesystem::path& dir, const std::string& scene) {
  hs::app::Options o;
  o.headless = true;
  o.seed_given = true;
  o.seed = 3;
  o.data_dir = dir.string();
  o.scene = scene;
  return o;
}

// The process's CPU time over all threads, in seconds.
inline double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench_run
