#pragma once
// The command line of a repeatable headless run that keeps its saved data in `data_dir`.
#include <filesystem>
#include <string>

#include "app/common/options.h"

namespace hs::testing {

inline app::Options headless_run(const std::filesystem::path& data_dir, std::string scene = {}) {
  app::Options options;
  options.headless = true;
  options.seed_given = true;
  options.seed = 3;
  options.data_dir = data_dir.string();
  options.scene = std::move(scene);
  return options;
}

}  // namespace hs::testing
