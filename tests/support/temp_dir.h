#pragma once
// Temporary folders for tests, and a fixture helper that gives a test its own empty
// data folder (and so its own empty progress store).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/services/files.h"
#include "platform/services/prefs.h"

namespace hs_test {

class TempDir {
 public:
  TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
  // A folder under `base` (for example a memory file system, for tests that make
  // thousands of durable writes).
  explicit TempDir(const std::filesystem::path& base) {
    std::string pattern = (base / "huntscope-unit-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// While it lives, the data folder is a fresh empty folder; afterwards the automatic
// choice is back and the progress store is closed.
class FreshDataDir {
 public:
  FreshDataDir() { hs::set_data_dir(dir_.path()); }
  explicit FreshDataDir(const std::filesystem::path& base) : dir_(base) {
    hs::set_data_dir(dir_.path());
  }
  ~FreshDataDir() {
    hs::Prefs::close_shared();
    hs::set_data_dir({});
  }
  FreshDataDir(const FreshDataDir&) = delete;
  FreshDataDir& operator=(const FreshDataDir&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

}  // namespace hs_test
