#pragma once
// The analytics service the game reports to: an asynchronous dependency check, a switch
// that turns data collection on, and events by name with no parameters.
//
// On the desktop the service is local: the dependency check completes on a later frame
// with a status a test (or the command line) can choose, and every event goes as one JSON
// line ({"name":…,"time":…}) to "analytics_events.jsonl" in the
// persistent data folder. Events logged while collection is off are not recorded.
//
// Event names follow the usual analytics rules: 1 to 40 characters, letters, digits and
// underscores, starting with a letter; other names are refused with a warning.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace hs::analytics {

enum class DependencyStatus {
  available = 0,
  unavailable_disabled = 1,
  unavailable_invalid = 2,
  unavailable_missing = 3,
  unavailable_permission = 4,
  unavailable_updating = 5,
  unavailable_update_required = 6,
  unavailable_other = 7,
};
// "Available", "UnavailableDisabled", … "UnavailableOther".
std::string_view status_name(DependencyStatus status);

struct RecordedEvent {
  std::string name;
  std::string time;  // UTC, ISO 8601 with milliseconds
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Runs `on_done` with the check's status on a later frame (from poll()).
  virtual void check_dependencies(std::function<void(DependencyStatus)> on_done) = 0;
  virtual void set_collection_enabled(bool enabled) = 0;
  virtual bool collection_enabled() const = 0;
  virtual void log_event(std::string_view name) = 0;
  // Delivers finished checks; the engine calls it once per frame.
  virtual void poll() = 0;
};

class LocalAnalytics : public AnalyticsService {
 public:
  LocalAnalytics() = default;
  // Events go to `folder`/analytics_events.jsonl; empty: the persistent data folder.
  explicit LocalAnalytics(std::string folder) : folder_(std::move(folder)) {}

  void check_dependencies(std::function<void(DependencyStatus)> on_done) override;
  void set_collection_enabled(bool enabled) override { collecting_ = enabled; }
  bool collection_enabled() const override { return collecting_; }
  void log_event(std::string_view name) override;
  void poll() override;

  // What the next dependency checks report (available by default).
  void set_dependency_status(DependencyStatus status) { status_ = status; }
  // Events recorded in this run, in order.
  const std::vector<RecordedEvent>& events() const { return events_; }
  std::string events_file() const;

 private:
  std::string folder_;
  DependencyStatus status_ = DependencyStatus::available;
  bool collecting_ = false;
  std::vector<std::function<void()>> pending_;
  std::vector<RecordedEvent> events_;
};

bool valid_event_name(std::string_view name);

// The service the game uses: a LocalAnalytics unless another was installed. Making sure
// the current engine polls it. reset_run_state() drops it.
AnalyticsService& service();
void install_service(const std::shared_ptr<AnalyticsService>& service);
std::shared_ptr<AnalyticsService> installed_service();

class AnalyticsSystem : public EngineSystem {
 public:
  void on_poll(Engine&) override;
};
void ensure_analytics_system(Engine& engine);

}  // namespace hs::analytics
