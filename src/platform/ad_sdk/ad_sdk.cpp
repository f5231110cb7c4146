// The shared machinery of the ad backends: the ad objects handed to the adapters, the event
// queue, the full-screen slot, banners and the call record.
#include "platform/ad_sdk/ad_sdk.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"

namespace hs::ads {

// The token starts the lines of the call record and is also the key of the sandbox settings, so a
// new spelling has to be made in the settings parser as well.
std::string_view network_token(Network n) {
  switch (n) {
    case Network::first:
      return "admob";
    case Network::second:
      return "fb";
    case Network::third:
      return "unityad";
  }
  return "?";
}

std::string_view kind_name(AdKind k) {
  switch (k) {
    case AdKind::interstitial:
      return "interstitial";
    case AdKind::rewarded:
      return "rewarded";
    case AdKind::rewarded_interstitial:
      return "rewarded_interstitial";
    case AdKind::banner:
      return "banner";
    case AdKind::rectangle:
      return "rectangle";
  }
  return "?";
}

std::string_view position_name(ScreenPosition p) {
  switch (p) {
    case ScreenPosition::top:
      return "top";
    case ScreenPosition::bottom:
      return "bottom";
    case ScreenPosition::top_left:
      return "top_left";
    case ScreenPosition::top_right:
      return "top_right";
    case ScreenPosition::bottom_left:
      return "bottom_left";
    case ScreenPosition::bottom_right:
      return "bottom_right";
    case ScreenPosition::center:
      return "center";
  }
  return "?";
}

std::string_view show_result_name(ShowResult r) {
  switch (r) {
    case ShowResult::failed:
      return "Failed";
    case ShowResult::skipped:
      return "Skipped";
    case ShowResult::finished:
      return "Finished";
  }
  return "?";
}

// ============================================================================================
// Ad objects
// ============================================================================================

namespace detail {

// A load goes from loading to loaded or failed, and a full-screen show from loaded through showing
// to used. Placements of the third network return to idle instead, since the same object is loaded
// again. A used or failed ad may be loaded again; destroyed ends the ad's life for its adapter.
enum class UnitState { idle, loading, loaded, failed, showing, used, destroyed };

// What the backend knows of every ad object; the concrete ad classes turn its hooks into
// their own SDK's events.
struct Unit : std::enable_shared_from_this<Unit> {
  Unit(AdBackend& b, Network n, AdKind k, std::string id)
      : backend(&b), network(n), kind(k), unit_id(std::move(id)) {}
  virtual ~Unit() = default;

  AdBackend* backend;  // null once the backend is gone: the ad then does nothing
  Network network;
  AdKind kind;
  std::string unit_id;
  std::string owner;
  UnitState state = UnitState::idle;
  // Banners and rectangles.
  ScreenPosition position = ScreenPosition::top;
  float width = 0;
  float height = 0;
  bool visible = false;
  std::uint64_t banner_id = 0;
  bool shows_when_loaded = false;  // first-network banners appear as soon as they load

  bool rewarded() const {
    return kind == AdKind::rewarded || kind == AdKind::rewarded_interstitial;
  }
  // Tested before the backend pointer is used, so an ad that outlives its backend turns calls into
  // no-ops instead of following a null pointer.
  bool gone() const { return state == UnitState::destroyed || backend == nullptr; }
  // Builds the text of the call record, such as "fb.rewarded.show ID". The id comes last, so
  // count_calls() can match on network, kind and verb without knowing it.
  std::string tag(std::string_view verb) const {
    return std::string(network_token(network)) + "." + std::string(kind_name(kind)) + "." +
           std::string(verb) + " " + unit_id;
  }

  // The hooks do nothing by default, so a concrete ad overrides just the events its SDK reports.
  // The backend calls them from poll(), after it has updated the state.
  virtual void deliver_loaded() {}
  virtual void deliver_failed(const std::string& /*error*/) {}
  virtual void deliver_opened() {}
  virtual void deliver_closed(bool /*watched_enough*/) {}
  virtual void deliver_clicked() {}

  void load() {
    if (gone()) return;
    // shared_from_this() needs the ad to be owned by a shared pointer already, so units have to be
    // created with make_shared and not on the stack.
    backend->start_load(shared_from_this());
  }
  // A second call finds the ad gone and records nothing. Events already queued for the ad are
  // dropped by poll(), but an ad on screen keeps the full-screen slot until it is closed.
  void destroy(std::string_view verb) {
    if (gone()) return;
    backend->record(tag(verb));
    state = UnitState::destroyed;
    visible = false;
  }
  void set_owner(const std::string& o) {
    if (gone()) return;
    owner = o;
    backend->record(tag("register") + " " + o);
  }
  bool show_full_screen() {
    if (gone()) return false;
    // The call is recorded before the backend decides, so the record counts refused shows as well.
    backend->record(tag("show"));
    return backend->open_full_screen(shared_from_this());
  }
};

class FirstInterstitial final : public FirstInterstitialAd, public Unit {
 public:
  using Unit::Unit;
  void load(const AdRequest&) override { Unit::load(); }
  bool is_loaded() const override { return state == UnitState::loaded; }
  void show() override { show_full_screen(); }
  void destroy() override { Unit::destroy("destroy"); }
  void deliver_loaded() override { FirstInterstitialAd::loaded.raise(); }
  void deliver_failed(const std::string& e) override { failed_to_load.raise(AdError{e}); }
  void deliver_opened() override { opening.raise(); }
  void deliver_closed(bool) override { FirstInterstitialAd::closed.raise(); }
};

class FirstRewarded final : public FirstRewardedAd, public Unit {
 public:
  using Unit::Unit;
  void load(const AdRequest&) override { Unit::load(); }
  bool is_loaded() const override { return state == UnitState::loaded; }
  void show() override { show_full_screen(); }
  void destroy() override { Unit::destroy("destroy"); }
  void deliver_loaded() override { FirstRewardedAd::loaded.raise(); }
  void deliver_failed(const std::string& e) override { failed_to_load.raise(AdError{e}); }
  void deliver_opened() override { opening.raise(); }
  void deliver_closed(bool watched) override {
    // The reward goes out ahead of the closed event, so a handler that acts on the close already
    // knows whether the player earned it.
    if (watched) user_earned_reward.raise(Reward{});
    FirstRewardedAd::closed.raise();
  }
};

class FirstRewardedInterstitial final : public FirstRewardedInterstitialAd, public Unit {
 public:
  using Unit::Unit;
  RewardedInterstitialLoaded on_load_done;
  std::function<void(const Reward&)> on_reward;

  void show(std::function<void(const Reward&)> reward) override {
    if (gone()) return;
    // The refusal is queued rather than raised here, so the caller hears of it from a later poll()
    // and not in the middle of its own show() call. A used ad gets its own message because it
    // needs a fresh load.
    if (state != UnitState::loaded) {
      backend->record(tag("show"));
      const std::string why =
          state == UnitState::used ? "The ad has already been shown." : "The ad is not ready.";
      backend->queue(shared_from_this(), 0, [why](Unit& u) {
        static_cast<FirstRewardedInterstitial&>(u).failed_to_present.raise(AdError{why});
      });
      return;
    }
    on_reward = std::move(reward);
    show_full_screen();
  }
  void destroy() override { Unit::destroy("destroy"); }
  void deliver_loaded() override {
    auto self = std::static_pointer_cast<FirstRewardedInterstitial>(shared_from_this());
    // Taking the callback out before calling it means a load is answered once and anything the
    // callback captured is released afterwards. Success passes the ad itself, and the receiver
    // must keep that pointer to own the ad; failure passes null and the error.
    if (auto done = std::exchange(on_load_done, nullptr)) done(self, nullptr);
  }
  void deliver_failed(const std::string& e) override {
    const AdError error{e};
    if (auto done = std::exchange(on_load_done, nullptr)) done(nullptr, &error);
  }
  void deliver_closed(bool watched) override {
    if (watched && on_reward) on_reward(Reward{});
  }
};

class FirstBanner final : public FirstBannerView, public Unit {
 public:
  using Unit::Unit;
  void load(const AdRequest&) override { Unit::load(); }
  void show() override {
    if (gone()) return;
    backend->record(tag("show"));
    // Showing a banner that has not loaded is recorded but changes nothing; when the load is
    // filled, the backend makes it visible through shows_when_loaded.
    if (state == UnitState::loaded) visible = true;
  }
  void hide() override {
    if (gone()) return;
    backend->record(tag("hide"));
    visible = false;
  }
  void destroy() override { Unit::destroy("destroy"); }
  void deliver_loaded() override { FirstBannerView::loaded.raise(); }
  void deliver_failed(const std::string& e) override { failed_to_load.raise(AdError{e}); }
  // A click on the banner raises opening and closed back to back, so a handler that pauses on the
  // first is released by the second.
  void deliver_clicked() override {
    opening.raise();
    FirstBannerView::closed.raise();
  }
};

class SecondInterstitial final : public SecondInterstitialAd, public Unit {
 public:
  using Unit::Unit;
  void register_owner(const std::string& o) override { set_owner(o); }
  void load() override { Unit::load(); }
  bool is_loaded() const override { return state == UnitState::loaded; }
  bool show() override { return show_full_screen(); }
  void dispose() override { Unit::destroy("dispose"); }
  void deliver_loaded() override { did_load.raise(); }
  void deliver_failed(const std::string& e) override { did_fail.raise(e); }
  void deliver_opened() override { will_log_impression.raise(); }
  void deliver_clicked() override { did_click.raise(); }
  void deliver_closed(bool) override { did_close.raise(); }
};

class SecondRewardedVideo final : public SecondRewardedVideoAd, public Unit {
 public:
  using Unit::Unit;
  void register_owner(const std::string& o) override { set_owner(o); }
  void load() override { Unit::load(); }
  bool is_loaded() const override { return state == UnitState::loaded; }
  bool show() override { return show_full_screen(); }
  void dispose() override { Unit::destroy("dispose"); }
  void deliver_loaded() override { did_load.raise(); }
  void deliver_failed(const std::string& e) override { did_fail.raise(e); }
  void deliver_opened() override { will_log_impression.raise(); }
  void deliver_clicked() override { did_click.raise(); }
  void deliver_closed(bool watched) override {
    if (watched) {
      // Both success events come before did_close, and an early close raises did_close alone.
      complete.raise();
      did_succeed.raise();
    }
    did_close.raise();
  }
};

class SecondView final : public SecondAdView, public Unit {
 public:
  using Unit::Unit;
  void register_owner(const std::string& o) override { set_owner(o); }
  void load() override { Unit::load(); }
  bool show(ScreenPosition p, float w) override {
    if (gone()) return false;
    backend->record(tag("show") + " position=" + std::string(position_name(p)) +
                    " width=" + std::to_string(static_cast<int>(w)));
    // An unloaded view refuses and keeps its old position and width. A loaded one takes new values
    // on repeated calls, so show() also moves a view that is already up.
    if (state != UnitState::loaded) return false;
    position = p;
    width = w;
    const bool first_time = !visible;
    visible = true;
    // The impression belongs to the change from hidden to visible; calling show() again just to
    // move the view does not log another.
    if (first_time) backend->queue(shared_from_this(), 0, [](Unit& u) { u.deliver_opened(); });
    return true;
  }
  void dispose() override { Unit::destroy("dispose"); }
  void deliver_loaded() override { did_load.raise(); }
  void deliver_failed(const std::string& e) override { did_fail.raise(e); }
  void deliver_opened() override { will_log_impression.raise(); }
  void deliver_clicked() override { did_click.raise(); }
};

// A named placement of the third network; the SDK keeps one per name and reloads it itself.
struct ThirdPlacement final : Unit {
  using Unit::Unit;
  ShowOptions options;
  void deliver_closed(bool watched) override {
    // The callback belongs to a single show, so it is taken out before it runs. An ad closed early
    // reports skipped, and one without a reward counts as finished however soon it is closed.
    auto callback = std::exchange(options.result_callback, nullptr);
    state = UnitState::idle;
    if (callback) callback(watched ? ShowResult::finished : ShowResult::skipped);
  }
};

}  // namespace detail

using detail::Unit;
using detail::UnitState;

// ============================================================================================
// Network surfaces: thin views of the backend, one per SDK.
// ============================================================================================

namespace {

// The backend tracks the ad through a weak pointer, so the returned pointer is what keeps it
// alive. The ad is only created here; loading is a separate call.
template <class T>
std::shared_ptr<T> make_unit(AdBackend& b, Network n, AdKind k, const std::string& id) {
  auto unit = std::make_shared<T>(b, n, k, id);
  b.track(unit);
  b.record(unit->tag("create"));
  return unit;
}

class FirstSurface final : public FirstNetworkSdk {
 public:
  explicit FirstSurface(AdBackend& b) : b_(b) {}
  void initialize(std::function<void()> on_complete) override {
    b_.record("admob.initialize");
    // Completion is queued even though there is nothing to wait for, so it arrives from poll(),
    // after the caller has finished its own set-up.
    if (on_complete) b_.queue_plain(0, std::move(on_complete));
  }
  std::shared_ptr<FirstInterstitialAd> create_interstitial(const std::string& id) override {
    return make_unit<detail::FirstInterstitial>(b_, Network::first, AdKind::interstitial, id);
  }
  std::shared_ptr<FirstRewardedAd> create_rewarded(const std::string& id) override {
    return make_unit<detail::FirstRewarded>(b_, Network::first, AdKind::rewarded, id);
  }
  void load_rewarded_interstitial(const std::string& id, const AdRequest&,
                                  RewardedInterstitialLoaded done) override {
    auto unit = make_unit<detail::FirstRewardedInterstitial>(b_, Network::first,
                                                             AdKind::rewarded_interstitial, id);
    unit->on_load_done = std::move(done);
    unit->load();  // the queued outcome holds the ad until the callback has it
  }
  std::shared_ptr<FirstBannerView> create_banner_view(const std::string& id, BannerSize size,
                                                      ScreenPosition position) override {
    const AdKind kind = size == BannerSize::banner ? AdKind::banner : AdKind::rectangle;
    // make_unit() is not used here because its record line has no position. The size is fixed at
    // creation, 320 x 50 or 300 x 250, while a view of the second network gets its width from
    // show().
    auto unit = std::make_shared<detail::FirstBanner>(b_, Network::first, kind, id);
    b_.track(unit);
    unit->position = position;
    unit->width = size == BannerSize::banner ? 320.f : 300.f;
    unit->height = size == BannerSize::banner ? 50.f : 250.f;
    unit->shows_when_loaded = true;
    b_.record(unit->tag("create") + " position=" + std::string(position_name(position)));
    b_.add_banner(unit);
    return unit;
  }

 private:
  AdBackend& b_;
};

class SecondSurface final : public SecondNetworkSdk {
 public:
  explicit SecondSurface(AdBackend& b) : b_(b) {}
  void initialize() override { b_.record("fb.initialize"); }
  std::shared_ptr<SecondInterstitialAd> create_interstitial(const std::string& id) override {
    return make_unit<detail::SecondInterstitial>(b_, Network::second, AdKind::interstitial, id);
  }
  std::shared_ptr<SecondRewardedVideoAd> create_rewarded_video(const std::string& id) override {
    return make_unit<detail::SecondRewardedVideo>(b_, Network::second, AdKind::rewarded, id);
  }
  std::shared_ptr<SecondAdView> create_ad_view(const std::string& id, SecondAdSize size) override {
    const AdKind kind = size == SecondAdSize::banner_height_50 ? AdKind::banner : AdKind::rectangle;
    auto unit = make_unit<detail::SecondView>(b_, Network::second, kind, id);
    // The width stays 0 until show() supplies one, and the screen layout reads 0 as the standard
    // width for the kind.
    unit->height = size == SecondAdSize::banner_height_50 ? 50.f : 250.f;
    b_.add_banner(unit);
    return unit;
  }

 private:
  AdBackend& b_;
};

// This network hands out no ad objects. Callers name a placement, and the backend keeps the ad
// behind that name and reloads it.
class ThirdSurface final : public ThirdNetworkSdk {
 public:
  explicit ThirdSurface(AdBackend& b) : b_(b) {}
  bool is_supported() const override { return true; }
  bool is_initialized() const override { return b_.third_initialized(); }
  void initialize(const std::string& game_id, bool test_mode) override {
    b_.initialize_third(game_id, test_mode);
  }
  bool is_ready(const std::string& placement) override { return b_.third_ready(placement); }
  void show(const std::string& placement, ShowOptions options) override {
    b_.show_third(placement, std::move(options));
  }

 private:
  AdBackend& b_;
};

// Placements every game of the third network has; they load as soon as it is initialised.
const char* const kDefaultThirdPlacements[] = {"video", "rewardedVideo"};

}  // namespace

// Each surface keeps a reference to the backend that owns it, so the three live and die with that
// backend, and pointers to them must not be kept after it is replaced.
struct AdBackend::Surfaces {
  explicit Surfaces(AdBackend& b) : first(b), second(b), third(b) {}
  FirstSurface first;
  SecondSurface second;
  ThirdSurface third;
};

// ============================================================================================
// AdBackend
// ============================================================================================

AdBackend::AdBackend() : surfaces_(std::make_unique<Surfaces>(*this)) {}
AdBackend::~AdBackend() {
  // Adapters may hold ads longer than the backend lives (a backend replaced mid-run).
  for (const auto& weak : units_)
    if (auto unit = weak.lock()) unit->backend = nullptr;
}

void AdBackend::track(const std::shared_ptr<Unit>& unit) {
  // Expired entries are swept only when the list length is a multiple of 64, so most calls just
  // append. If 10 of 64 ads are alive the list shrinks to 10 and then grows to 11; if all 64 are,
  // the next sweep comes at 128.
  if (units_.size() >= 64 && units_.size() % 64 == 0) {
    units_.erase(
        std::remove_if(units_.begin(), units_.end(), [](const auto& w) { return w.expired(); }),
        units_.end());
  }
  units_.push_back(unit);
}

FirstNetworkSdk& AdBackend::first() {
  return surfaces_->first;
}
SecondNetworkSdk& AdBackend::second() {
  return surfaces_->second;
}
ThirdNetworkSdk& AdBackend::third() {
  return surfaces_->third;
}

void AdBackend::record(std::string call) {
  calls_.push_back(std::move(call));
}

int AdBackend::count_calls(std::string_view prefix) const {
  return static_cast<int>(std::count_if(
      calls_.begin(), calls_.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// The entry refers to the ad weakly and does not keep it alive; if the ad has gone by then, the
// event is dropped. A negative delay counts as none, and the sequence number keeps events with
// equal times in the order they were queued.
void AdBackend::queue(const std::shared_ptr<Unit>& unit, double delay,
                      std::function<void(Unit&)> fn) {
  queue_.push_back({now_ + std::max(0.0, delay), next_seq_++, unit, std::move(fn), nullptr});
}

// For work tied to no ad: it runs at its time without the check for a destroyed ad that queue()
// entries go through.
void AdBackend::queue_plain(double delay, std::function<void()> fn) {
  queue_.push_back({now_ + std::max(0.0, delay), next_seq_++, {}, nullptr, std::move(fn)});
}

void AdBackend::poll(double now) {
  // The clock does not run backwards: a poll with an earlier time keeps the later one, so due
  // times and the reward countdown stay consistent.
  now_ = std::max(now_, now);
  const std::uint64_t limit = next_seq_;
  // Due entries are moved out before any callback runs. Callbacks often queue more events, which
  // would disturb a loop still walking the queue; what they add waits for the next poll, even with
  // no delay.
  std::vector<Pending> due;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->seq < limit && it->due <= now_) {
      due.push_back(std::move(*it));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  // Order goes by due time first. An event queued at 1.0 with a 0.5 s delay is due at 1.5, so one
  // queued later, at 1.2 with no delay, runs before it.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (Pending& p : due) {
    if (p.plain) {
      p.plain();
      continue;
    }
    // The locked pointer also holds the ad through its own callback, where the adapter may let go
    // of its last reference.
    const std::shared_ptr<Unit> unit = p.unit.lock();
    if (!unit || unit->gone()) continue;  // destroyed ads hear nothing more
    p.fn(*unit);
  }
}

void AdBackend::start_load(const std::shared_ptr<Unit>& unit) {
  record(unit->tag("load"));
  // An ad on screen keeps its state; changing it to loading here would upset the close that is
  // still to come.
  if (unit->state == UnitState::showing) return;
  unit->state = UnitState::loading;
  // The outcome is settled now and only delivered later, so random draws follow the order of load
  // calls, not the order in which the delays end.
  const LoadOutcome outcome = decide_load(unit->network, unit->kind, unit->unit_id);
  const double delay = load_delay(unit->network, unit->kind);
  // The ad is held until its outcome is delivered: a rewarded interstitial has no other owner
  // while it loads, and an abandoned load costs nothing but this short hold.
  queue_.push_back({now_ + std::max(0.0, delay), next_seq_++, unit,
                    [outcome, hold = unit](Unit& u) {
                      if (outcome.filled) {
                        u.state = UnitState::loaded;
                        if (u.shows_when_loaded) u.visible = true;
                        u.deliver_loaded();
                      } else {
                        u.state = UnitState::failed;
                        // A banner that was visible goes away when its reload fails. While the
                        // reload is still running, banners() leaves it out because it is not in
                        // the loaded state.
                        u.visible = false;
                        u.deliver_failed(outcome.error);
                      }
                    },
                    nullptr});
}

// There is one full-screen slot for all networks. A refused ad keeps its state, so one that was
// loaded can be shown once the slot is free.
bool AdBackend::open_full_screen(const std::shared_ptr<Unit>& unit) {
  if (unit->state != UnitState::loaded) {
    log_info("ads: " + unit->tag("show") + " ignored: nothing loaded");
    return false;
  }
  if (full_screen_) {
    log_info("ads: " + unit->tag("show") + " ignored: another ad is on screen");
    return false;
  }
  unit->state = UnitState::showing;
  full_screen_ = FullScreenAd{unit->network,
                              unit->kind,
                              unit->unit_id,
                              unit->owner,
                              unit->rewarded(),
                              now_,
                              unit->rewarded() ? reward_seconds() : 0.0};
  // The slot owns the ad while it is up, so an adapter dropping its pointer cannot take away an ad
  // the player is still looking at.
  full_screen_unit_ = unit;
  queue(unit, 0, [](Unit& u) { u.deliver_opened(); });
  // This runs with the slot filled and the opened event already queued, so even if the ad is
  // closed from here, its opened event comes before its closed one.
  after_open();
  return true;
}

double AdBackend::reward_countdown() const {
  if (!full_screen_ || !full_screen_->rewarded) return 0.0;
  // An ad opened at 10 s with a 5 s reward has 3 s left at 12 s and 0 from 15 s on. The time is
  // that of the last poll, so the countdown moves only as the backend is polled.
  return std::max(0.0, full_screen_->opened_at + full_screen_->reward_after - now_);
}

void AdBackend::click_full_screen() {
  if (const std::shared_ptr<Unit>& unit = full_screen_unit_) {
    record(unit->tag("click"));
    // A click leaves the ad on screen. The event is tied to the ad, so one destroyed while showing
    // does not hear it.
    queue(unit, 0, [](Unit& u) { u.deliver_clicked(); });
  }
}

void AdBackend::close_full_screen() {
  if (!full_screen_) return;
  // An ad without a reward has a countdown of 0 and so always closes as watched; a rewarded one
  // does so only once its time has run out.
  finish_full_screen(reward_countdown() <= 0.0);
}

void AdBackend::finish_full_screen(bool watched_enough) {
  if (!full_screen_) return;
  // The slot is freed at once, while the closed event waits for the next poll, so another loaded
  // ad can already be shown in between.
  full_screen_.reset();
  const std::shared_ptr<Unit> unit = std::exchange(full_screen_unit_, nullptr);
  if (!unit) return;
  record(unit->tag(watched_enough ? "close watched" : "close early"));
  const bool destroyed = unit->state == UnitState::destroyed;
  // A destroyed ad must stay destroyed; marking it used would let its adapter call it again.
  if (!destroyed) unit->state = UnitState::used;
  // The close reaches the ad whatever became of it while it was up; the queue holds it
  // until then.
  queue_plain(0, [unit, watched_enough] {
    if (unit->backend != nullptr) unit->deliver_closed(watched_enough);
  });
  // The third network fetches the placement's next ad by itself.
  if (unit->network == Network::third) {
    const std::string placement = unit->unit_id;
    // Queued after the close on purpose. The close sets the placement back to idle, and if the
    // reload ran first that would wipe out its loading state.
    queue(unit, 0, [this, placement](Unit&) { load_third_placement(placement); });
  }
}

void AdBackend::add_banner(const std::shared_ptr<Unit>& unit) {
  // Banners are kept in creation order, which is the order they are drawn in, and the id lets a
  // tap name a banner without holding the ad itself.
  unit->banner_id = next_banner_id_++;
  banner_units_.push_back(unit);
}

bool AdBackend::click_banner(std::uint64_t id) {
  for (const auto& weak : banner_units_) {
    const auto unit = weak.lock();
    if (!unit || unit->banner_id != id) continue;
    // The state is checked again because the caller works from a copy made by banners(), and the
    // banner may have been hidden or destroyed since.
    if (unit->gone() || unit->state != UnitState::loaded || !unit->visible) return false;
    record(unit->tag("click"));
    queue(unit, 0, [](Unit& u) { u.deliver_clicked(); });
    return true;
  }
  return false;
}

// Hidden banners are listed with visible set to false, so callers have to test that flag; those
// not loaded are left out altogether.
std::vector<BannerInfo> AdBackend::banners() const {
  std::vector<BannerInfo> out;
  for (const auto& weak : banner_units_) {
    const auto unit = weak.lock();
    if (!unit || unit->gone() || unit->state != UnitState::loaded) continue;
    out.push_back({unit->network, unit->kind, unit->unit_id, unit->position, unit->width,
                   unit->height, unit->visible, unit->banner_id});
  }
  return out;
}

// --- Third network ---------------------------------------------------------------------------

void AdBackend::initialize_third(const std::string& game_id, bool test_mode) {
  record("unityad.initialize " + game_id + (test_mode ? " test" : ""));
  // The same id again changes nothing, and that covers a rejected id too, so the warning below is
  // not repeated for it.
  if (third_initialized_ && game_id == third_game_id_) return;
  // Initialising again with another game drops the placements of the first one (an ad on
  // show stays until it is closed).
  for (auto it = third_placements_.begin(); it != third_placements_.end();) {
    if (it->second->state == UnitState::showing) {
      ++it;
      continue;
    }
    // Destroying the placement before erasing it makes poll() drop its pending load and retry
    // events, so they cannot bring back an ad of the previous game.
    it->second->destroy("reset");
    it = third_placements_.erase(it);
  }
  // Set even when the id is rejected: the network then reports itself initialised, but no
  // placement becomes ready.
  third_initialized_ = true;
  third_game_id_ = game_id;
  third_game_id_ok_ = accept_game_id(game_id);
  if (!third_game_id_ok_) {
    log_warning("ads: unityad game id \"" + game_id +
                "\" is not valid; no placement will be ready");
    return;
  }
  for (const char* placement : kDefaultThirdPlacements) load_third_placement(placement);
}

void AdBackend::load_third_placement(const std::string& placement) {
  if (!third_game_id_ok_) return;
  auto& slot = third_placements_[placement];
  if (!slot) {
    const AdKind kind =
        placement.find("eward") != std::string::npos ? AdKind::rewarded : AdKind::interstitial;
    slot = std::make_shared<detail::ThirdPlacement>(*this, Network::third, kind, placement);
    track(slot);
  }
  // A reload after a close and a retry may both ask for the same placement; this lets one load run
  // and makes the other request harmless.
  if (slot->state == UnitState::loading || slot->state == UnitState::loaded ||
      slot->state == UnitState::showing) {
    return;
  }
  start_load(slot);
  // A placement without fill tries again by itself, as the network's SDK does.
  const double retry = std::max(load_delay(Network::third, slot->kind), 0.0) * 2.0;
  // This check has the same delay as the load but is queued after it, so it sees the finished
  // state. With a delay of 1 s a failure is seen at 1 s and the next try starts 2 s later, at 3 s.
  queue(slot, load_delay(Network::third, slot->kind), [this, placement, retry](Unit& u) {
    if (u.state == UnitState::failed) {
      queue(u.shared_from_this(), retry,
            [this, placement](Unit&) { load_third_placement(placement); });
    }
  });
}

bool AdBackend::third_ready(const std::string& placement) {
  record("unityad.is_ready " + placement);
  // Before initialisation a question starts no load. Afterwards the first question about an
  // unknown name starts one and answers false, so callers have to ask again later.
  if (!third_initialized_) return false;
  const auto it = third_placements_.find(placement);
  if (it == third_placements_.end()) {
    load_third_placement(placement);  // first time this placement is asked for
    return false;
  }
  return it->second->state == UnitState::loaded;
}

void AdBackend::show_third(const std::string& placement, ShowOptions options) {
  record("unityad.show " + placement);
  const auto it = third_placements_.find(placement);
  if (!third_initialized_ || it == third_placements_.end() ||
      it->second->state != UnitState::loaded || full_screen_) {
    // A refused show still answers its callback, from a later poll(), so a caller waiting for the
    // result is not left hanging.
    if (options.result_callback) {
      queue_plain(0, [cb = std::move(options.result_callback)] { cb(ShowResult::failed); });
    }
    return;
  }
  // The cast holds because load_third_placement() fills this map with ThirdPlacement objects. The
  // options are stored only after the checks above, so a refused show cannot replace the callback
  // of the ad on screen.
  auto& unit = static_cast<detail::ThirdPlacement&>(*it->second);
  unit.options = std::move(options);
  open_full_screen(it->second);
}

}  // namespace hs::ads
