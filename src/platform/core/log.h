#pragma once
// One log for the whole program: info, warning and error lines. Tests capture it
// line by line and assert on what was written.
#include <string>
#include <string_view>
#include <vector>

namespace hs {

enum class LogLevel { info, warning, error };

struct LogLine {
  LogLevel level;
  std::string text;
};

void log_info(std::string_view text);
void log_warning(std::string_view text);
void log_error(std::string_view text);
void log_write(LogLevel level, std::string_view text);

// Whether lines are echoed to standard error (on by default, tests may turn it off).
void log_set_echo(bool echo);

// Records every line written while it lives. Captures nest; each sees every line.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Lines whose text equals `text` exactly.
  int count(std::string_view text) const;
  // Lines whose text contains `fragment`.
  int count_containing(std::string_view fragment) const;
  bool contains(std::string_view fragment) const { return count_containing(fragment) > 0; }
  std::vector<std::string> texts() const;
  void clear() { lines_.clear(); }

 private:
  friend void log_write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

}  // namespace hs
