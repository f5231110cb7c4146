#pragma once
// A scripted ad backend for tests, on the same base as the desktop sandbox.
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ad_sdk/ad_sdk.h"

namespace hs::ads {

// Scripted networks for tests. Loads end on the next poll with the next scripted outcome
// for that unit identifier (or placement), else with the default outcome; a shown ad closes
// on the next poll, watched to the end unless the script says otherwise.
class AdFake : public AdBackend {
 public:
  AdFake() = default;
  void script_load(const std::string& unit_id, LoadOutcome outcome);
  void script_loads(const std::string& unit_id, std::vector<LoadOutcome> outcomes);
  void set_default_load(LoadOutcome outcome) { default_load_ = std::move(outcome); }
  // The next showing of a full-screen ad: true watches it to the end, false closes early.
  void script_show(bool watched_to_end) { show_script_.push_back(watched_to_end); }
  // When off, shown ads stay up until the test calls close_full_screen().
  void set_auto_close(bool on) { auto_close_ = on; }
  void set_accept_game_id(bool accept) { accept_game_id_ = accept; }

 protected:
  LoadOutcome decide_load(Network network, AdKind kind, const std::string& unit_id) override;
  double load_delay(Network, AdKind) override { return 0.0; }
  double reward_seconds() const override { return 0.0; }
  void after_open() override;
  bool accept_game_id(const std::string&) const override { return accept_game_id_; }

 private:
  std::map<std::string, std::deque<LoadOutcome>> load_script_;
  LoadOutcome default_load_;
  std::deque<bool> show_script_;
  bool auto_close_ = true;
  bool accept_game_id_ = true;
};

inline void AdFake::script_load(const std::string& unit_id, LoadOutcome outcome) {
  load_script_[unit_id].push_back(std::move(outcome));
}

inline void AdFake::script_loads(const std::string& unit_id, std::vector<LoadOutcome> outcomes) {
  for (auto& o : outcomes) script_load(unit_id, std::move(o));
}

inline LoadOutcome AdFake::decide_load(Network, AdKind, const std::string& unit_id) {
  auto it = load_script_.find(unit_id);
  if (it == load_script_.end() || it->second.empty()) return default_load_;
  LoadOutcome next = std::move(it->second.front());
  it->second.pop_front();
  return next;
}

inline void AdFake::after_open() {
  if (!auto_close_) return;
  bool watched = true;
  if (!show_script_.empty()) {
    watched = show_script_.front();
    show_script_.pop_front();
  }
  queue_plain(0, [this, watched] { finish_full_screen(watched); });
}

}  // namespace hs::ads
