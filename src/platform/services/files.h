#pragma once
// Files the game reads and writes: the persistent data folder (saved progress, the
// house-ad picture cache), the streaming-assets folder (the packaged ad configuration,
// designer tables), reads that say why they failed, and writes that a crash can never
// leave half done.
//
// Contents
//   results ............ FileResult<T>, PathResult, WriteResult
//   data folder ........ set_data_dir, data_dir, data_file
//   streaming assets ... set_streaming_assets_dir, asset_search_dirs, asset_file
//   reads and writes ... read_text, read_bytes, file_exists, write_atomic
//   name-based helpers . read_data_bytes, write_data_file, data_file_exists, read_asset_text
//
// Names handed in by game code (some come from downloaded configuration) are always
// resolved under a base folder and refused when they would leave it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

// A value, or the reason there is none. `error` is empty exactly when `ok`.
template <class T>
struct FileResult {
  bool ok = false;
  T value{};
  std::string error;

  explicit operator bool() const { return ok; }
  static FileResult success(T v) { return {true, std::move(v), {}}; }
  static FileResult failure(std::string why) { return {false, T{}, std::move(why)}; }
};

using PathResult = FileResult<std::filesystem::path>;
using TextResult = FileResult<std::string>;
using BytesResult = FileResult<std::vector<std::uint8_t>>;

struct WriteResult {
  bool ok = false;
  std::string error;
  explicit operator bool() const { return ok; }
};

// ---- data folder ----------------------------------------------------------------

// Chooses the data folder (the program's --data-dir). An empty path goes back to the
// automatic choice: $HUNTSCOPE_DATA_DIR, else $XDG_DATA_HOME/huntscope, else
// ~/.local/share/huntscope. Under the test runner (HUNTSCOPE_TEST set) the automatic
// choice is a private temporary folder per process, so tests never touch a player's
// progress and parallel test processes never share a store.
void set_data_dir(const std::filesystem::path& dir);

// The data folder, created on first use. When it cannot be created an error line says
// so (once per choice) and the path is still returned: later writes fail with their
// own clear errors instead of landing somewhere unexpected.
const std::filesystem::path& data_dir();

// Rises each time the data folder is chosen again; lets holders of open files (the
// progress store) notice that they must reopen.
int data_dir_generation();

// `name` resolved under the data folder, or an error when the name is empty, absolute
// or climbs out with "..".
PathResult data_file(std::string_view name);

// ---- streaming assets --------------------------------------------------------------

// Pins the streaming-assets folder to `dir` alone (tests); empty goes back to the search.
void set_streaming_assets_dir(const std::filesystem::path& dir);

// Folders searched for an asset, first match wins: those of asset_folders_for(the
// running program's folder) that exist.
std::vector<std::filesystem::path> asset_search_dirs();

// Where a program in `program_dir` looks for its assets, best first: <program_dir>/assets,
// then the installed layout <prefix>/bin -> <prefix>/share/huntscope. Only a program that
// runs from inside this build's own tree also looks in <build dir>/assets (what the build
// generates, such as the encrypted ad configuration) and the source tree's assets/, so an
// installed copy never depends on the folders it was built in.
std::vector<std::filesystem::path> asset_folders_for(const std::filesystem::path& program_dir);

// The first existing file called `name` in the search folders, or an error naming the
// folders looked in. Escaping names are refused as for data_file.
PathResult asset_file(std::string_view name);

// ---- reads and writes --------------------------------------------------------------

// Every read has a size cap: a file larger than `max_bytes` is refused with a reason and
// never read into memory, whatever it is (a huge file, a pipe, /dev/zero). The default
// is far above any file the game keeps or ships; callers that know their files ask less.
inline constexpr std::size_t kDefaultReadCap = std::size_t{256} << 20;
TextResult read_text(const std::filesystem::path& file, std::size_t max_bytes = kDefaultReadCap);
BytesResult read_bytes(const std::filesystem::path& file, std::size_t max_bytes = kDefaultReadCap);

// A text file split into lines (a final line without '\n' counts; '\r' before '\n' is
// dropped), refused when it holds more than `max_lines` lines or a line longer than
// `max_line` bytes. The error names the file and, for a long line, its number.
struct TextLimits {
  std::size_t max_bytes;
  std::size_t max_lines;
  std::size_t max_line;
};
FileResult<std::vector<std::string>> read_lines(const std::filesystem::path& file,
                                                const TextLimits& limits);
// The same checks on text already in memory; `name` is put in front of the error.
FileResult<std::vector<std::string>> split_lines(std::string_view text, std::string_view name,
                                                 const TextLimits& limits);

// A piece of outside input quoted in an error line: at most a short prefix, with control
// characters shown as '?', and how long the whole was when it is cut.
std::string quote_input(std::string_view text, std::size_t max_shown = 60);
bool file_exists(const std::filesystem::path& file);

// Replaces `file` as a whole: the bytes go to a temporary file in the same folder, which
// is flushed to disk and renamed over the target, and the folder itself is flushed. A
// crash at any point leaves either the old file or the new one, never a mix. Missing
// parent folders are created. The file is readable by everyone (0644 less the umask) unless
// it holds something private, so an installed game shared by several users can read it.
enum class FileAccess { everyone_reads, owner_only };
WriteResult write_atomic(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                         FileAccess access = FileAccess::everyone_reads);
WriteResult write_atomic(const std::filesystem::path& file, std::string_view text,
                         FileAccess access = FileAccess::everyone_reads);

// ---- name-based helpers (resolve, then read or write) -------------------------------

BytesResult read_data_bytes(std::string_view name);
WriteResult write_data_file(std::string_view name, std::span<const std::uint8_t> bytes);
bool data_file_exists(std::string_view name);
TextResult read_asset_text(std::string_view name, std::size_t max_bytes = kDefaultReadCap);
BytesResult read_asset_bytes(std::string_view name, std::size_t max_bytes = kDefaultReadCap);

// `name` under `base`, refused when empty, absolute, or holding a ".." part.
PathResult join_under(const std::filesystem::path& base, std::string_view name);

}  // namespace hs
