// Whatever bytes lie in the data folder as the progress store (a damaged file, another
// program's database, a store an older build wrote): the game opens a store it can use,
// reads every key within its range, and a change it saves reads back as saved.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "core/SavedProgress.h"
#include "fuzz_check.h"
#include "platform/core/log.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"

using fuzz::check;

namespace {

// A folder of this process, on a memory file system where there is one: every input
// writes and flushes a store.
const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path base =
        ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::filesystem::path d = base / ("huntscope-fuzz-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    hs::log_set_echo(false);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& dir = folder();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(entry.path(), ec);
  std::ofstream(dir / std::string(hs::Prefs::file_name), std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  hs::set_data_dir(dir);
  hs::LogCapture log;
  const int unlocked = SavedProgress::GetInt(SavedProgress::Unlocked);
  check(unlocked >= 0 && unlocked <= SavedProgress::MostUnlocked);
  const int coins = SavedProgress::GetInt(SavedProgress::Coins);
  check(coins >= 0);
  for (int n = SavedProgress::FirstGunKey; n <= SavedProgress::LastGunKey; ++n) {
    const int owned = SavedProgress::GetInt(SavedProgress::GunKey(n));
    check(owned == 0 || owned == 1);
  }
  if (SavedProgress::AddInt(SavedProgress::Coins, 300)) {
    const long long expected =
        std::min<long long>(static_cast<long long>(coins) + 300, std::numeric_limits<int>::max());
    check(SavedProgress::GetInt(SavedProgress::Coins) == expected);
  }
  if (SavedProgress::SetInt(SavedProgress::Unlocked, 7))
    check(SavedProgress::GetInt(SavedProgress::Unlocked) == 7);
  hs::Prefs::close_shared();
  hs::set_data_dir({});
  return 0;
}
