#pragma once
// The three ad networks' SDK surfaces, as the game's adapters use them, and the backend
// machinery that serves them: AdSandbox (the desktop program: simulated fill, latency,
// full-screen ads that stay up until closed, banners with positions); the tests script
// their own backend on the same base (tests/support/ad_fake.h).
//
// Sections: common types · first network · second network · third network · backends ·
//           sandbox settings · the installed backend
//
// Every event is queued and delivered from the backend's poll(), which the engine calls once
// per frame from its poll step, so callbacks always run on the main thread, in frame order,
// never inside the call that caused them. Events raised while a poll delivers wait for the
// next frame. An ad that was destroyed or disposed receives nothing more, except that a
// full-screen ad on show always reports its close (and a reward it earned), as the
// networks' own ads do when they are released while on screen.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/signal.h"

namespace hs::ads {

// ============================================================================================
// Common types
// ============================================================================================

// The SDKs' events are the engine's signals.
template <class... Args>
using Event = hs::Signal<Args...>;

enum class Network { first, second, third };
enum class AdKind { interstitial, rewarded, rewarded_interstitial, banner, rectangle };

// "admob", "fb", "unityad": the networks' tokens in configuration and sandbox settings.
std::string_view network_token(Network n);
std::string_view kind_name(AdKind k);

enum class ScreenPosition { top, bottom, top_left, top_right, bottom_left, bottom_right, center };
std::string_view position_name(ScreenPosition p);

struct AdError {
  std::string message;
  const std::string& get_message() const { return message; }
};

struct AdRequest {};  // the default request: no targeting, no extras

struct Reward {
  std::string type = "reward";
  double amount = 1.0;
};

// ============================================================================================
// First network: interstitial, rewarded ad, rewarded interstitial, banner views
// ============================================================================================

class FirstInterstitialAd {
 public:
  virtual ~FirstInterstitialAd() = default;
  Event<> loaded;
  Event<const AdError&> failed_to_load;
  Event<> opening;
  Event<> closed;
  virtual void load(const AdRequest& request = {}) = 0;
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
};

class FirstRewardedAd {
 public:
  virtual ~FirstRewardedAd() = default;
  Event<> loaded;
  Event<const AdError&> failed_to_load;
  Event<> opening;
  Event<> closed;
  Event<const Reward&> user_earned_reward;
  virtual void load(const AdRequest& request = {}) = 0;
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
};

class FirstRewardedInterstitialAd {
 public:
  virtual ~FirstRewardedInterstitialAd() = default;
  Event<const AdError&> failed_to_present;
  // The reward callback runs when the user has earned the reward.
  virtual void show(std::function<void(const Reward&)> on_user_earned_reward) = 0;
  virtual void destroy() = 0;
};

enum class BannerSize { banner, medium_rectangle };  // 320×50, 300×250

class FirstBannerView {
 public:
  virtual ~FirstBannerView() = default;
  Event<> loaded;
  Event<const AdError&> failed_to_load;
  Event<> opening;
  Event<> closed;
  // A banner that loads is displayed at once; hide() and show() only toggle it.
  virtual void load(const AdRequest& request = {}) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
};

using RewardedInterstitialLoaded =
    std::function<void(std::shared_ptr<FirstRewardedInterstitialAd> ad, const AdError* error)>;

class FirstNetworkSdk {
 public:
  virtual ~FirstNetworkSdk() = default;
  virtual void initialize(std::function<void()> on_complete) = 0;
  virtual std::shared_ptr<FirstInterstitialAd> create_interstitial(const std::string& unit_id) = 0;
  virtual std::shared_ptr<FirstRewardedAd> create_rewarded(const std::string& unit_id) = 0;
  // Exactly one of `ad` and `error` is set when `done` runs.
  virtual void load_rewarded_interstitial(const std::string& unit_id, const AdRequest& request,
                                          RewardedInterstitialLoaded done) = 0;
  virtual std::shared_ptr<FirstBannerView> create_banner_view(const std::string& unit_id,
                                                              BannerSize size,
                                                              ScreenPosition position) = 0;
};

// ============================================================================================
// Second network: interstitial, rewarded video, ad view
// ============================================================================================

class SecondInterstitialAd {
 public:
  virtual ~SecondInterstitialAd() = default;
  Event<> did_load;
  Event<const std::string&> did_fail;
  Event<> will_log_impression;
  Event<> did_click;
  Event<> did_close;
  // Ties the ad to the object that owns it (named in the record and on screen).
  virtual void register_owner(const std::string& owner) = 0;
  virtual void load() = 0;
  virtual bool is_loaded() const = 0;
  // False when there is nothing loaded to show.
  virtual bool show() = 0;
  virtual void dispose() = 0;
};

class SecondRewardedVideoAd {
 public:
  virtual ~SecondRewardedVideoAd() = default;
  Event<> did_load;
  Event<const std::string&> did_fail;
  Event<> will_log_impression;
  Event<> did_click;
  Event<> did_succeed;  // the reward was validated by the network's server
  Event<> complete;     // the video was watched to the end
  Event<> did_close;
  virtual void register_owner(const std::string& owner) = 0;
  virtual void load() = 0;
  virtual bool is_loaded() const = 0;
  virtual bool show() = 0;
  virtual void dispose() = 0;
};

enum class SecondAdSize { banner_height_50, rectangle_height_250 };

class SecondAdView {
 public:
  virtual ~SecondAdView() = default;
  Event<> did_load;
  Event<const std::string&> did_fail;
  Event<> will_log_impression;
  Event<> did_click;
  virtual void register_owner(const std::string& owner) = 0;
  virtual void load() = 0;
  // Puts a loaded view on screen; false when nothing is loaded.
  virtual bool show(ScreenPosition position, float width) = 0;
  virtual void dispose() = 0;
};

class SecondNetworkSdk {
 public:
  virtual ~SecondNetworkSdk() = default;
  virtual void initialize() = 0;
  virtual std::shared_ptr<SecondInterstitialAd> create_interstitial(
      const std::string& placement_id) = 0;
  virtual std::shared_ptr<SecondRewardedVideoAd> create_rewarded_video(
      const std::string& placement_id) = 0;
  virtual std::shared_ptr<SecondAdView> create_ad_view(const std::string& placement_id,
                                                       SecondAdSize size) = 0;
};

// ============================================================================================
// Third network: placements by name
// ============================================================================================

enum class ShowResult { failed, skipped, finished };
std::string_view show_result_name(ShowResult r);

struct ShowOptions {
  std::function<void(ShowResult)> result_callback;
};

class ThirdNetworkSdk {
 public:
  virtual ~ThirdNetworkSdk() = default;
  virtual bool is_supported() const = 0;
  virtual bool is_initialized() const = 0;
  virtual void initialize(const std::string& game_id, bool test_mode) = 0;
  virtual bool is_ready(const std::string& placement) = 0;
  virtual void show(const std::string& placement, ShowOptions options) = 0;
};

// ============================================================================================
// Backends
// ============================================================================================

namespace detail {
struct Unit;
}

// A full-screen ad on show, for the desktop renderer (picture, close button, countdown) and
// for the headless autoplay (which closes it).
struct FullScreenAd {
  Network network;
  AdKind kind;
  std::string unit_id;  // unit, placement or placement name
  std::string owner;
  bool rewarded = false;
  double opened_at = 0;     // backend clock (real seconds)
  double reward_after = 0;  // seconds of viewing that earn the reward (0: none)
};

struct BannerInfo {
  Network network;
  AdKind kind;  // banner or rectangle
  std::string unit_id;
  ScreenPosition position;
  float width = 0;  // in reference units
  float height = 0;
  bool visible = false;
  std::uint64_t id = 0;  // this banner view's own number, for click_banner()
};

// What a load comes to: filled, or failed with the network's error text.
struct LoadOutcome {
  bool filled = true;
  std::string error;
  static LoadOutcome fill() { return {}; }
  static LoadOutcome fail(std::string e) { return {false, std::move(e)}; }
};

// The machinery both backends share: ad objects, the event queue, the full-screen slot, the
// banners on screen and the record of calls. Backends decide only how loads and closes end.
class AdBackend {
 public:
  AdBackend();
  virtual ~AdBackend();
  AdBackend(const AdBackend&) = delete;
  AdBackend& operator=(const AdBackend&) = delete;

  FirstNetworkSdk& first();
  SecondNetworkSdk& second();
  ThirdNetworkSdk& third();

  // Delivers every queued event that is due at `now` (real seconds) and was queued before
  // this call began.
  void poll(double now);
  double now() const { return now_; }
  std::size_t queued_events() const { return queue_.size(); }

  // Full-screen slot.
  const std::optional<FullScreenAd>& full_screen() const { return full_screen_; }
  // Seconds still to watch before the reward is earned (0 when none is due).
  double reward_countdown() const;
  // The user taps the ad.
  void click_full_screen();
  // The user closes the ad: a rewarded ad pays only if watched for its full countdown.
  void close_full_screen();

  // Banners and rectangles that are loaded, in creation order (visible or hidden).
  std::vector<BannerInfo> banners() const;
  // The user taps a banner or rectangle on screen: its network's click event follows on the
  // next poll (the first network's banner views report it as opening and closed, as when the
  // ad's page is shown and left; the second network's ad views as did_click). False, and
  // nothing happens, when that banner is gone, not loaded or hidden.
  bool click_banner(std::uint64_t id);

  // Every SDK call in order, e.g. "admob.interstitial.load ca-…", "unityad.show video".
  const std::vector<std::string>& calls() const { return calls_; }
  int count_calls(std::string_view prefix) const;

  // Used by the ad objects and the network surfaces.
  void record(std::string call);
  // Runs `fn` on the ad at the first poll `delay` seconds from now, unless it is gone.
  void queue(const std::shared_ptr<detail::Unit>& unit, double delay,
             std::function<void(detail::Unit&)> fn);
  void queue_plain(double delay, std::function<void()> fn);
  void start_load(const std::shared_ptr<detail::Unit>& unit);
  bool open_full_screen(const std::shared_ptr<detail::Unit>& unit);
  void add_banner(const std::shared_ptr<detail::Unit>& unit);
  void track(const std::shared_ptr<detail::Unit>& unit);
  void initialize_third(const std::string& game_id, bool test_mode);
  bool third_initialized() const { return third_initialized_; }
  bool third_ready(const std::string& placement);
  void show_third(const std::string& placement, ShowOptions options);

 protected:
  // How a load of `unit_id` ends.
  virtual LoadOutcome decide_load(Network network, AdKind kind, const std::string& unit_id) = 0;
  // How long a load takes (seconds).
  virtual double load_delay(Network network, AdKind kind) = 0;
  // Seconds of viewing a rewarded ad needs.
  virtual double reward_seconds() const = 0;
  // Called after an ad opened full-screen (the fake closes it by script).
  virtual void after_open() {}
  // Whether a third-network game identifier is accepted.
  virtual bool accept_game_id(const std::string& game_id) const = 0;
  // Ends the full-screen ad; `watched_enough` decides the reward, Finished or Skipped.
  void finish_full_screen(bool watched_enough);

 private:
  struct Pending {
    double due;
    std::uint64_t seq;
    std::weak_ptr<detail::Unit> unit;
    std::function<void(detail::Unit&)> fn;  // for an ad
    std::function<void()> plain;            // or not tied to one
  };
  struct Surfaces;
  void load_third_placement(const std::string& placement);

  std::unique_ptr<Surfaces> surfaces_;
  double now_ = 0;
  std::uint64_t next_seq_ = 0;
  std::deque<Pending> queue_;
  std::optional<FullScreenAd> full_screen_;
  // Held while on screen: an ad on show reports its close even when its adapter has let go
  // of it or destroyed it meanwhile.
  std::shared_ptr<detail::Unit> full_screen_unit_;
  std::vector<std::weak_ptr<detail::Unit>> banner_units_;
  std::uint64_t next_banner_id_ = 1;
  std::vector<std::weak_ptr<detail::Unit>> units_;
  std::vector<std::string> calls_;
  bool third_initialized_ = false;
  bool third_game_id_ok_ = false;
  std::string third_game_id_;
  std::map<std::string, std::shared_ptr<detail::Unit>> third_placements_;
};

// ---------------------------------------------------------------------------------------------
// Sandbox settings: fill rate per network and kind, load latency, reward countdown.
//
// Text form (the `--ad-sandbox` option, or a file with one entry per line and # comments):
//   entries separated by commas or new lines, each `key=value`
//   fill=F                  fill rate of every network and kind (0..1; default 1)
//   NET=F                   every kind of one network: admob, fb, unityad
//   NET.KIND=F              one kind: interstitial, rewarded, rewarded_interstitial,
//                           banner, rectangle
//   latency=S               seconds a load takes (default 1)
//   NET.latency=S           one network's load time
//   reward_seconds=S        viewing time a rewarded ad needs (default 5)
// e.g. "admob.interstitial=0.5,fb.banner=0,latency=1.5"
struct SandboxSettings {
  double default_fill = 1.0;
  std::map<std::string, double> fill;  // "admob" or "admob.interstitial" → rate
  double latency = 1.0;
  std::map<std::string, double> network_latency;
  double reward_seconds = 5.0;

  double fill_rate(Network network, AdKind kind) const;
  double load_latency(Network network) const;
};

struct SandboxSettingsResult {
  bool ok = false;
  SandboxSettings settings;
  std::string error;
};
SandboxSettingsResult parse_sandbox_settings(std::string_view text);
SandboxSettingsResult load_sandbox_settings_file(const std::string& path);
// The value of `--ad-sandbox`: "@PATH" reads the settings from a file, anything else is the
// text form itself.
SandboxSettingsResult sandbox_settings_from_option(std::string_view value);

// The desktop program's networks. Fill is drawn from the game's seeded random source when a
// load starts, so a run with the same seed and the same inputs fills the same ads. Unit
// identifiers are checked for the networks' forms; an empty or malformed one fails to load.
class AdSandbox : public AdBackend {
 public:
  explicit AdSandbox(SandboxSettings settings = {});
  const SandboxSettings& settings() const { return settings_; }

 protected:
  LoadOutcome decide_load(Network network, AdKind kind, const std::string& unit_id) override;
  double load_delay(Network network, AdKind kind) override;
  double reward_seconds() const override { return settings_.reward_seconds; }
  bool accept_game_id(const std::string& game_id) const override;

 private:
  SandboxSettings settings_;
};

// Whether `id` has the form of the network's unit identifier; when not, why.
std::optional<std::string> unit_id_problem(Network network, const std::string& id);

// ============================================================================================
// The installed backend
// ============================================================================================

// The backend the game's adapters use; by default an AdSandbox with default settings,
// created on first use. reset_run_state() drops it.
AdBackend& backend();
void install_backend(std::shared_ptr<AdBackend> backend);
std::shared_ptr<AdBackend> installed_backend();

// The three surfaces of the installed backend; each makes sure the current engine polls it.
FirstNetworkSdk& first_network();
SecondNetworkSdk& second_network();
ThirdNetworkSdk& third_network();

// Polls the installed backend from the engine's poll step, on the engine's real clock.
class AdSystem : public EngineSystem {
 public:
  void on_poll(Engine& engine) override;
};
void ensure_ad_system(Engine& engine);

}  // namespace hs::ads
