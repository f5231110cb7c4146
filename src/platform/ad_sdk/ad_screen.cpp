#include "platform/ad_sdk/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/log.h"

namespace hs {
namespace {

constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;
// The ad panel and the controls over it, in reference units.
constexpr float kPanelWidth = 960, kPanelHeight = 540;
constexpr float kMargin = 16;
constexpr float kCloseSize = 56;
constexpr float kCountdownWidth = 300, kCountdownHeight = 44;

// A banner's reference size: the networks' standard sizes, or the width the game asked for.
Vec2 banner_size(const ads::BannerInfo& b) {
  const bool rectangle = b.kind == ads::AdKind::rectangle;
  const float w = b.width > 0 ? b.width : (rectangle ? 300.f : 320.f);
  const float h = b.height > 0 ? b.height : (rectangle ? 250.f : 50.f);
  return {w, h};
}

std::shared_ptr<ads::AdBackend> shown_backend() {
  auto b = ads::installed_backend();
  return b && b->full_screen() ? b : nullptr;
}

}  // namespace

float ad_scale(const Screen& s) {
  // The canvases' blend of the width and height ratios, in log space (the geometric mean).
  return std::sqrt(static_cast<float>(s.width) / kReferenceWidth *
                   (static_cast<float>(s.height) / kReferenceHeight));
}

Rect banner_rect(const ads::BannerInfo& banner, const Screen& s) {
  const float k = ad_scale(s);
  const Vec2 size = banner_size(banner);
  const float w = size.x * k, h = size.y * k;
  const float sw = static_cast<float>(s.width), sh = static_cast<float>(s.height);
  const float left = 0, center = (sw - w) / 2, right = sw - w;
  const float top = 0, middle = (sh - h) / 2, bottom = sh - h;
  using P = ads::ScreenPosition;
  switch (banner.position) {
    case P::top:
      return {center, top, w, h};
    case P::bottom:
      return {center, bottom, w, h};
    case P::top_left:
      return {left, top, w, h};
    case P::top_right:
      return {right, top, w, h};
    case P::bottom_left:
      return {left, bottom, w, h};
    case P::bottom_right:
      return {right, bottom, w, h};
    case P::center:
      return {center, middle, w, h};
  }
  return {center, top, w, h};
}

FullScreenAdLayout full_screen_ad_layout(const Screen& s) {
  const float k = ad_scale(s);
  const float sw = static_cast<float>(s.width), sh = static_cast<float>(s.height);
  FullScreenAdLayout l;
  l.screen = {0, 0, sw, sh};
  // The panel keeps its shape and leaves room above it for the controls.
  const float room_w = std::max(sw - 2 * kMargin * k, 1.f);
  const float room_h = std::max(sh - 2 * (kCloseSize + 2 * kMargin) * k, 1.f);
  const float fit = std::min({room_w / kPanelWidth, room_h / kPanelHeight, k});
  const float pw = kPanelWidth * fit, ph = kPanelHeight * fit;
  l.panel = {(sw - pw) / 2, (sh - ph) / 2, pw, ph};
  const float close = kCloseSize * k, margin = kMargin * k;
  l.close_button = {sw - margin - close, margin, close, close};
  l.countdown = {margin, margin, kCountdownWidth * k, kCountdownHeight * k};
  return l;
}

std::string reward_countdown_text(const ads::FullScreenAd& ad, double seconds_left) {
  if (!ad.rewarded) return {};
  if (seconds_left <= 0) return "Reward earned";
  const int whole = static_cast<int>(std::ceil(seconds_left - 1e-9));
  return "Reward in " + std::to_string(whole) + " s";
}

std::optional<Rect> full_screen_close_button() {
  if (!shown_backend()) return std::nullopt;
  return full_screen_ad_layout().close_button;
}

std::optional<ads::BannerInfo> banner_at(Vec2 p, const Screen& s) {
  const auto backend = ads::installed_backend();
  if (!backend || backend->full_screen()) return std::nullopt;
  const std::vector<ads::BannerInfo> banners = backend->banners();
  // Drawn in creation order, so the last one under the point is the one on top.
  for (auto it = banners.rbegin(); it != banners.rend(); ++it)
    if (it->visible && banner_rect(*it, s).contains(p)) return *it;
  return std::nullopt;
}

// --- AdScreenSystem --------------------------------------------------------------------

AdScreenSystem::AdScreenSystem(Engine& engine) {
  // The cover and the claim look the system up each frame rather than holding on to it: the
  // engine may free its systems in any order at shut-down.
  Input& in = install_input(engine);
  in.set_cover([&engine](const Input& frame) {
    AdScreenSystem* self = engine.system<AdScreenSystem>();
    return self != nullptr && self->take_input(frame);
  });
  in.set_pointer_claim([&engine](Vec2 p) {
    const AdScreenSystem* self = engine.system<AdScreenSystem>();
    return self != nullptr && self->claims(p);
  });
}

void AdScreenSystem::on_render(Engine&) {
  audio::set_covered_by_ad(shown_backend() != nullptr);
}

void AdScreenSystem::take_banner_taps(const Input& in) {
  for (const PointerEvent& e : in.claimed_pointer_events()) {
    const std::optional<ads::BannerInfo> here = banner_at(e.position);
    const std::uint64_t id = here ? here->id : 0;
    if (e.down) {
      pressed_banner_ = id;
      continue;
    }
    // As with the game's buttons, a tap counts where it was both pressed and released.
    if (std::exchange(pressed_banner_, 0) != id || id == 0) continue;
    const auto backend = ads::installed_backend();
    if (backend && backend->click_banner(id)) {
      log_info("ads: tap on the " + std::string(ads::network_token(here->network)) + " " +
               std::string(ads::kind_name(here->kind)));
    }
  }
}

AdScreenSystem::Target AdScreenSystem::target_at(Vec2 p) const {
  const FullScreenAdLayout l = full_screen_ad_layout();
  if (l.close_button.contains(p)) return Target::close;
  if (l.panel.contains(p)) return Target::body;
  return Target::none;
}

bool AdScreenSystem::take_input(const Input& in) {
  take_banner_taps(in);
  const auto backend = shown_backend();
  if (!backend) {
    pressed_ = Target::none;
    return false;
  }
  // The player's part in the transcript, so a run's log tells who ended the ad and how.
  const std::string what = std::string(ads::network_token(backend->full_screen()->network)) + " " +
                           std::string(ads::kind_name(backend->full_screen()->kind));
  if (in.get_key_down(Key::escape)) {
    log_info("ads: back closes the " + what);
    pressed_ = Target::none;
    backend->close_full_screen();
    return true;
  }
  for (const PointerEvent& e : in.pointer_events()) {
    if (e.down) {
      pressed_ = target_at(e.position);
      continue;
    }
    // A tap counts where it was both pressed and released, as with the game's buttons.
    const Target released = target_at(e.position);
    const Target pressed = std::exchange(pressed_, Target::none);
    if (released != pressed || !backend->full_screen()) continue;
    if (released == Target::close) {
      log_info("ads: the close button closes the " + what);
      backend->close_full_screen();
    } else if (released == Target::body) {
      log_info("ads: tap on the " + what);
      backend->click_full_screen();
    }
  }
  return true;
}

AdScreenSystem& install_ad_screen(Engine& engine) {
  install_input(engine);
  if (AdScreenSystem* existing = engine.system<AdScreenSystem>()) return *existing;
  return engine.add_system(std::make_unique<AdScreenSystem>(engine));
}

}  // namespace hs
