/*
 * Records named events as JSON lines in a file and in memory, and answers dependency checks
 * through a queue. log_event() validates the name, tests the collection switch, stamps the time,
 * appends to the file and then to the in-memory list. check_dependencies() only queues a callback;
 * poll() runs it, driven by an AnalyticsSystem that service() attaches to the current engine. One
 * per-run slot holds the installed service, and service() fills it on demand.
 */
#include "platform/services/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/services/files.h"

namespace hs::analytics {
namespace {

constexpr const char* kEventsFile = "analytics_events.jsonl";

std::string utc_now() {
  using namespace std::chrono;
  // The clock is read once, so the seconds and the milliseconds describe the same instant. For
  // example, 2.345 s after the epoch gives "1970-01-01T00:00:02.345Z".
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[40];
  std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &parts);
  char full[48];
  std::snprintf(full, sizeof(full), "%s.%03dZ", text, static_cast<int>(millis));
  return full;
}

// Appends one whole line with a single write, so lines of a crashed run are never mixed.
bool append_line(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
  // A short write counts as failure, though the bytes already written stay in the file.
  return written == static_cast<ssize_t>(line.size());
}

}  // namespace

std::string_view status_name(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::available:
      return "Available";
    case DependencyStatus::unavailable_disabled:
      return "UnavailableDisabled";
    case DependencyStatus::unavailable_invalid:
      return "UnavailableInvalid";
    case DependencyStatus::unavailable_missing:
      return "UnavailableMissing";
    case DependencyStatus::unavailable_permission:
      return "UnavailablePermission";
    case DependencyStatus::unavailable_updating:
      return "UnavailableUpdating";
    case DependencyStatus::unavailable_update_required:
      return "UnavailableUpdaterequired";
    case DependencyStatus::unavailable_other:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "UnavailableOther";
}

bool valid_event_name(std::string_view name) {
  // The empty test must come before name[0] is read. The casts to unsigned char are needed because
  // the <cctype> functions are undefined for negative values. "level_1" passes and "1st" does not.
  if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

void LocalAnalytics::check_dependencies(std::function<void(DependencyStatus)> on_done) {
  // The status is captured now, so a later set_dependency_status() does not change a check already
  // queued.
  const DependencyStatus status = status_;
  pending_.push_back([status, done = std::move(on_done)] {
    if (done) done(status);
  });
}

void LocalAnalytics::poll() {
  // Checks started while delivering wait for the next frame.
  auto due = std::move(pending_);
  // A moved-from vector has unspecified contents, so clear it before callbacks add new checks.
  // Looping over `due` also keeps such additions from invalidating the iteration.
  pending_.clear();
  for (auto& fn : due) fn();
}

std::string LocalAnalytics::events_file() const {
  // An explicit folder bypasses data_file(). An empty result means no path could be found, which
  // log_event() treats as a failed write.
  if (!folder_.empty()) return folder_ + "/" + kEventsFile;
  const PathResult path = data_file(kEventsFile);
  return path.ok ? path.value.string() : std::string();
}

void LocalAnalytics::log_event(std::string_view name) {
  if (!valid_event_name(name)) {
    log_warning("analytics: event name \"" + std::string(name) + "\" refused");
    return;
  }
  if (!collecting_) {
    log_info("analytics: collection is off, event " + std::string(name) + " not recorded");
    return;
  }
  RecordedEvent event{std::string(name), utc_now()};
  const std::string line =
      nlohmann::ordered_json{{"name", event.name}, {"time", event.time}}.dump() + "\n";
  const std::string path = events_file();
  if (path.empty() || !append_line(path, line)) {
    log_error("analytics: could not write event " + event.name + " to " + path + ": " +
              std::strerror(errno));
  }
  // The event joins the in-memory list even when the file write failed, so events() can hold more
  // than the file.
  events_.push_back(std::move(event));
}

// --- The installed service ------------------------------------------------------------------

namespace {
RunValue<std::shared_ptr<AnalyticsService>>& installed() {
  // A function-local static is built on first use, so callers do not depend on initialisation
  // order across source files.
  static RunValue<std::shared_ptr<AnalyticsService>> s{nullptr};
  return s;
}
}  // namespace

AnalyticsService& service() {
  if (!installed().get()) installed() = std::make_shared<LocalAnalytics>();
  // Checked on every call, so an engine created after the service still gets its polling system.
  // The returned reference lasts only while the service is kept alive, by the slot or another
  // owner.
  if (Engine::has_current()) ensure_analytics_system(Engine::current());
  return *installed().get();
}

void install_service(const std::shared_ptr<AnalyticsService>& s) {
  // Installing null empties the slot, and the next service() call creates a LocalAnalytics.
  installed() = s;
}
std::shared_ptr<AnalyticsService> installed_service() {
  // Unlike service(), this creates nothing and may return null.
  return installed().get();
}

void AnalyticsSystem::on_poll(Engine&) {
  // The local shared_ptr keeps the service alive if a callback run by poll() installs another one.
  if (auto s = installed().get()) s->poll();
}

void ensure_analytics_system(Engine& engine) {
  // Adds at most one system per engine; a second would poll the service twice a frame.
  if (engine.system<AnalyticsSystem>() == nullptr)
    engine.add_system(std::make_unique<AnalyticsSystem>());
}

}  // namespace hs::analytics
