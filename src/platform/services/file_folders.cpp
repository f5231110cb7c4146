// Where the data folder and the streaming-assets folder are, and the name-based helpers
// that resolve a name under one of them.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/files.h"

namespace hs {
namespace fs = std::filesystem;
namespace {

// Turns short names into paths under the data folder or an assets folder, and reads or writes
// through those paths. One lazily resolved data folder is shared by the data helpers: choosing a
// folder clears the resolved path, and the next lookup works it out again and creates it. Asset
// lookups keep no result: each call rebuilds the list of candidate folders unless one folder is
// pinned. Both routes pass the name through join_under, and a refused name comes back as an error
// before any file is opened.
struct DataFolder {
  fs::path chosen;  // set_data_dir, empty for the automatic choice
  std::optional<fs::path> resolved;
  int generation = 0;
};

DataFolder& data_folder() {
  static DataFolder folder;
  return folder;
}

std::optional<fs::path>& pinned_assets() {
  static std::optional<fs::path> dir;
  return dir;
}

// A variable set to the empty string counts as unset, so callers test only for null and fall
// through to their next choice.
const char* env(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && *value != '\0') ? value : nullptr;
}

fs::path home_dir() {
  if (const char* home = env("HOME")) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return fs::current_path();
}

// One private folder per test process, removed when that process ends normally (not by
// a forked child that happens to exit). Kept on the heap so that it outlives the exit
// handler that removes it.
fs::path test_data_dir() {
  static const fs::path* dir = [] {
    // Static, so that the exit handler can read it without a capture: std::atexit takes a plain
    // function pointer, which a capturing lambda cannot become.
    static const pid_t owner = ::getpid();
    std::string pattern = (fs::temp_directory_path() / "huntscope-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      // The folder is not created here and no exit handler is registered for it; data_dir()
      // creates it like any other choice.
      return new fs::path(fs::temp_directory_path() / ("huntscope-test-" + std::to_string(owner)));
    }
    std::atexit([] {
      if (::getpid() != owner) return;
      std::error_code ec;
      fs::remove_all(test_data_dir(), ec);
    });
    return new fs::path(pattern);
  }();
  return *dir;
}

// The test setting comes first, so it wins even when HUNTSCOPE_DATA_DIR is also set.
fs::path automatic_data_dir() {
  if (env("HUNTSCOPE_TEST") != nullptr) return test_data_dir();
  if (const char* dir = env("HUNTSCOPE_DATA_DIR")) return dir;
  // XDG asks that a relative XDG_DATA_HOME be ignored.
  if (const char* xdg = env("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "huntscope";
  }
  return home_dir() / ".local" / "share" / "huntscope";
}

fs::path exe_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

bool is_dir(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir, ec);
}

}  // namespace

// The generation rises even when the same folder is chosen again. Nothing is created here; that
// waits for the next data_dir() call.
void set_data_dir(const fs::path& dir) {
  DataFolder& folder = data_folder();
  folder.chosen = dir;
  folder.resolved.reset();
  ++folder.generation;
}

// The reference points into the shared state, and set_data_dir() destroys the path behind it. Copy
// the path if it must outlast a new choice.
const fs::path& data_dir() {
  DataFolder& folder = data_folder();
  if (!folder.resolved) {
    fs::path dir = folder.chosen.empty() ? automatic_data_dir() : folder.chosen;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !is_dir(dir)) {
      log_error("Cannot create the data folder " + dir.string() + ": " +
                (ec ? ec.message() : std::string("a file is in the way")) +
                "; progress and downloads cannot be saved");
    }
    // Stored even after a failure, which is why the error is logged once per choice. Later changes
    // to the environment have no effect until set_data_dir() clears this.
    folder.resolved = std::move(dir);
  }
  return *folder.resolved;
}

int data_dir_generation() {
  return data_folder().generation;
}

PathResult data_file(std::string_view name) {
  return join_under(data_dir(), name);
}

void set_streaming_assets_dir(const fs::path& dir) {
  if (dir.empty()) {
    pinned_assets().reset();
  } else {
    pinned_assets() = dir;
  }
}

namespace {

bool is_within(const fs::path& inner, const fs::path& outer) {
  const fs::path a = inner.lexically_normal();
  const fs::path b = outer.lexically_normal();
  // Whole path parts are compared, not characters: /w/build/bin lies within /w/build because every
  // outer part matches, while /w/build2 does not, since build and build2 differ.
  auto [in_b, in_a] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  // A trailing separator of `outer` leaves an empty last part.
  return in_b == b.end() || (std::next(in_b) == b.end() && in_b->empty());
}

}  // namespace

// For /usr/bin the first two entries are /usr/bin/assets and /usr/share/huntscope. An empty
// program folder, which exe_dir() gives on failure, yields no entries rather than paths relative
// to the current folder.
std::vector<fs::path> asset_folders_for(const fs::path& program_dir) {
  std::vector<fs::path> folders;
  if (program_dir.empty()) return folders;
  folders.push_back(program_dir / "assets");
  folders.push_back((program_dir / ".." / "share" / "huntscope").lexically_normal());
  if (is_within(program_dir, HUNTSCOPE_BUILD_DIR)) {
    folders.push_back(fs::path(HUNTSCOPE_BUILD_DIR) / "assets");
    folders.push_back(fs::path(HUNTSCOPE_SOURCE_DIR) / "assets");
  }
  return folders;
}

std::vector<fs::path> asset_search_dirs() {
  // A pinned folder is returned without checking that it exists, so a missing one still appears in
  // the error of asset_file().
  if (pinned_assets()) return {*pinned_assets()};
  std::vector<fs::path> found;
  for (fs::path& dir : asset_folders_for(exe_dir())) {
    // A program sitting directly in the build folder gets <build dir>/assets twice, once as its
    // own and once as the build's; only the first is kept.
    if (is_dir(dir) && std::find(found.begin(), found.end(), dir) == found.end()) {
      found.push_back(std::move(dir));
    }
  }
  return found;
}

PathResult asset_file(std::string_view name) {
  std::string looked_in;
  for (const fs::path& dir : asset_search_dirs()) {
    PathResult joined = join_under(dir, name);
    // A refused name would be refused under every folder, so the search ends with that reason
    // instead of "not found".
    if (!joined) return joined;
    if (file_exists(joined.value)) return joined;
    looked_in += (looked_in.empty() ? "" : ", ") + dir.string();
  }
  // With no folder to search, the loop never checked the name. Joining it to an empty base gives a
  // bad name its real error.
  if (PathResult check = join_under(fs::path(), name); !check) return check;
  return PathResult::failure("asset " + std::string(name) + " not found (looked in " +
                             (looked_in.empty() ? std::string("no asset folder") : looked_in) +
                             ")");
}

BytesResult read_data_bytes(std::string_view name) {
  PathResult file = data_file(name);
  if (!file) return BytesResult::failure(file.error);
  return read_bytes(file.value);
}

WriteResult write_data_file(std::string_view name, std::span<const std::uint8_t> bytes) {
  PathResult file = data_file(name);
  if (!file) return {false, file.error};
  return write_atomic(file.value, bytes);
}

// A refused name and a missing file both give false; callers that need the reason use data_file().
bool data_file_exists(std::string_view name) {
  PathResult file = data_file(name);
  return file && file_exists(file.value);
}

TextResult read_asset_text(std::string_view name, std::size_t max_bytes) {
  PathResult file = asset_file(name);
  if (!file) return TextResult::failure(file.error);
  return read_text(file.value, max_bytes);
}

BytesResult read_asset_bytes(std::string_view name, std::size_t max_bytes) {
  PathResult file = asset_file(name);
  if (!file) return BytesResult::failure(file.error);
  return read_bytes(file.value, max_bytes);
}

}  // namespace hs
