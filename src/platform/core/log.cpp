/*
 * Sends each log line to standard error, if echo is on, and then to every live LogCapture. A
 * capture adds itself to a shared list when built and leaves it when destroyed, so log_write needs
 * no other setup. Turning echo off has no effect on what captures record.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace hs {
namespace {

std::vector<LogCapture*>& captures() {
  // Built on first use, so a line logged while other statics are still being set up finds a valid
  // list.
  static std::vector<LogCapture*> list;
  return list;
}

bool& echo_enabled() {
  static bool echo = true;
  return echo;
}

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "info";
}

}  // namespace

void log_write(LogLevel level, std::string_view text) {
  if (echo_enabled()) {
    // A string_view need not end in a null byte, so the length is passed with the pointer.
    std::fprintf(stderr, "[%s] %.*s\n", level_name(level), static_cast<int>(text.size()), text.data());
  }
  for (LogCapture* capture : captures()) capture->lines_.push_back({level, std::string(text)});
}

void log_info(std::string_view text) { log_write(LogLevel::info, text); }
void log_warning(std::string_view text) { log_write(LogLevel::warning, text); }
void log_error(std::string_view text) { log_write(LogLevel::error, text); }
void log_set_echo(bool echo) { echo_enabled() = echo; }

LogCapture::LogCapture() { captures().push_back(this); }

LogCapture::~LogCapture() {
  auto& list = captures();
  // Removes by pointer, not from the end, so captures may end in any order.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int LogCapture::count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& line) { return line.text == text; }));
}

int LogCapture::count_containing(std::string_view fragment) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.text.find(fragment) != std::string::npos;
  }));
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& line : lines_) out.push_back(line.text);
  return out;
}

}  // namespace hs
