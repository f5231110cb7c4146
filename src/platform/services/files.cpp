// Reads, atomic writes and safe joining of names under a base folder.
#include "platform/services/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace hs {
namespace fs = std::filesystem;
namespace {

// Reads files whole under a size cap, replaces them through a temporary file, and checks names
// before joining them to a folder. Both read functions share one template that differs only in its
// container, and line reading adds its own limits on top of a capped text read. A write clears old
// temporaries, fills and flushes a new one, renames it over the target, then flushes the folder;
// that order is what keeps a partly written file from taking the target's name. Failures come back
// as results with a message built from the system error.
std::string errno_text(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// A larger unit is used only when it divides exactly, so the limit in a message is never rounded:
// 1572864 gives "1536 KiB", 1500 gives "1500 bytes".
std::string size_text(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Reads at most `max_bytes`: the size is checked before reading where the file has one,
// and the read itself stops one byte past the cap for files that do not say (pipes,
// devices), so nothing larger ever reaches memory.
template <class Container>
FileResult<Container> read_whole(const fs::path& file, std::size_t max_bytes) {
  using Result = FileResult<Container>;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result::failure("cannot open " + file.string() + ": " + errno_text(errno));
  const auto too_large = [&] {
    return Result::failure(file.string() + " is larger than " + size_text(max_bytes));
  };
  struct stat info {};
  // Only a regular file's size is used for the early refusal. If fstat fails, or the file grows
  // after this check, the test inside the loop still applies the cap.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    ::close(fd);
    return too_large();
  }
  Container out;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before close, which may overwrite errno.
      const int err = errno;
      ::close(fd);
      return Result::failure("cannot read " + file.string() + ": " + errno_text(err));
    }
    if (n == 0) break;
    // Tested before the chunk is appended, so the result never exceeds the cap. With a cap of
    // 100000, a first chunk of 65536 is kept; a second full one would make 131072 and is refused.
    // A file of exactly the cap passes.
    if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
      ::close(fd);
      return too_large();
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return Result::success(std::move(out));
}

// write may accept fewer bytes than asked, so the pointer and the remaining size advance by what
// was taken. On false, errno still holds the cause for the caller. Zero bytes succeed without a
// call.
bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename is only durable once the folder entry itself has reached the disk.
bool sync_folder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Shared by the code that creates temporaries and the code that clears them, so the two must
// agree: a.txt gives ".a.txt.tmp-".
std::string temporary_prefix(const fs::path& file) {
  return "." + file.filename().string() + ".tmp-";
}

// Creates a fresh temporary file beside the target. Unlike mkstemp (always 0600) it takes
// the mode the finished file should have, minus the user's umask as for any new file.
int create_temporary(const fs::path& folder, const fs::path& file, mode_t mode, std::string& path) {
  thread_local std::mt19937_64 names{std::random_device{}()};
  constexpr int kAttempts = 64;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Sixteen hex digits and the closing NUL.
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(names()));
    path = (folder / (temporary_prefix(file) + suffix)).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    // O_EXCL makes open fail if the name is taken, and only that case earns another random name.
    // Other errors return at once, with errno left for the caller's message.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

mode_t mode_of(FileAccess access) {
  return access == FileAccess::owner_only ? 0600 : 0644;
}

// A write cut short by a crash leaves its temporary file behind; the next write of the
// same file clears them so that they do not pile up in the data folder.
void remove_stale_temporaries(const fs::path& folder, const fs::path& file) {
  const std::string prefix = temporary_prefix(file);
  std::error_code ec;
  // The error_code forms keep a folder that cannot be listed from throwing; clearing simply ends
  // and the write goes on.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(prefix)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

WriteResult write_failed(const fs::path& file, const std::string& step, int err) {
  return {false, "cannot write " + file.string() + " (" + step + "): " + errno_text(err)};
}

}  // namespace

PathResult join_under(const fs::path& base, std::string_view name) {
  if (name.empty()) return PathResult::failure("empty file name");
  // The system calls take C strings, so a NUL would cut the name short and a different file would
  // be opened than the one named.
  if (name.find('\0') != std::string_view::npos) {
    return PathResult::failure("file name holds a NUL character");
  }
  fs::path relative(name);
  // Joining an absolute path with operator/ would discard the base altogether.
  if (relative.is_absolute() || relative.has_root_path()) {
    return PathResult::failure("file name " + std::string(name) + " is absolute");
  }
  for (const auto& part : relative) {
    // Whole parts are compared, so "a..b" is accepted, while "a/../b" is refused even though it
    // would end up inside the base.
    if (part == "..") {
      return PathResult::failure("file name " + std::string(name) + " leaves its folder");
    }
  }
  return PathResult::success(base / relative);
}

TextResult read_text(const fs::path& file, std::size_t max_bytes) {
  return read_whole<std::string>(file, max_bytes);
}

BytesResult read_bytes(const fs::path& file, std::size_t max_bytes) {
  return read_whole<std::vector<std::uint8_t>>(file, max_bytes);
}

FileResult<std::vector<std::string>> split_lines(std::string_view text, std::string_view name,
                                                 const TextLimits& limits) {
  using Result = FileResult<std::vector<std::string>>;
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0 and the last line would be read again without
    // end. "a\n" gives one line, not a second empty one, and empty text gives none.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Removed before the length check, so a Windows line ending does not count towards max_line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Checked before adding, so exactly max_lines lines are accepted and the next one fails.
    if (lines.size() >= limits.max_lines)
      return Result::failure(std::string(name) + " has more than " +
                             std::to_string(limits.max_lines) + " lines");
    if (line.size() > limits.max_line)
      return Result::failure(std::string(name) + ":" + std::to_string(lines.size() + 1) +
                             ": the line is longer than " + size_text(limits.max_line));
    lines.emplace_back(line);
  }
  return Result::success(std::move(lines));
}

FileResult<std::vector<std::string>> read_lines(const fs::path& file, const TextLimits& limits) {
  TextResult text = read_text(file, limits.max_bytes);
  if (!text) return FileResult<std::vector<std::string>>::failure(text.error);
  return split_lines(text.value, file.string(), limits);
}

std::string quote_input(std::string_view text, std::size_t max_shown) {
  std::string out;
  // The cast in the loop matters where char is signed: bytes from 0x80 up would be negative there
  // and show as '?'. A 70-byte text with the default limit shows 60 bytes, then "... (70 bytes)".
  for (char c : text.substr(0, max_shown))
    out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (text.size() > max_shown) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

bool file_exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

WriteResult write_atomic(const fs::path& file, std::span<const std::uint8_t> bytes,
                         FileAccess access) {
  // A bare file name has an empty parent path, which can be neither created nor opened, so the
  // current folder stands in for it.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return {false, "cannot create folder " + folder.string() + ": " + ec.message()};

  remove_stale_temporaries(folder, file);
  std::string temp;
  const int fd = create_temporary(folder, file, mode_of(access), temp);
  if (fd < 0) return write_failed(file, "temporary file", errno);

  const char* failed_step = nullptr;
  if (!write_all(fd, bytes.data(), bytes.size())) {
    failed_step = "write";
  } else if (::fsync(fd) != 0) {
    failed_step = "flush";
  }
  // Taken before close can change errno. It means something only when failed_step is set; a later
  // step that fails stores its own error.
  int err = errno;
  if (::close(fd) != 0 && failed_step == nullptr) {
    failed_step = "close";
    err = errno;
  }
  // Reached with failed_step unset only if write, flush and close all succeeded, so the old file
  // stays in place after any earlier failure.
  if (failed_step == nullptr && ::rename(temp.c_str(), file.c_str()) != 0) {
    failed_step = "rename";
    err = errno;
  }
  if (failed_step != nullptr) {
    ::unlink(temp.c_str());
    return write_failed(file, failed_step, err);
  }
  // The rename has already happened, so a failure here means the new content is visible but may
  // not survive a power loss.
  if (!sync_folder(folder)) return write_failed(file, "flush folder", errno);
  return {true, {}};
}

WriteResult write_atomic(const fs::path& file, std::string_view text, FileAccess access) {
  return write_atomic(
      file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), access);
}

}  // namespace hs
