#pragma once
// Where the sandbox networks' ads sit on screen, and the player's taps on them: on a
// full-screen ad, and on the banners and rectangles over the game. The desktop renderer
// draws from these rects, the built-in player clicks them, and tests check them headless.
//
// Sizes are the networks' reference units (a 320 x 50 banner, a 300 x 250 rectangle) scaled
// like the game's canvases (1280 x 720, width and height blended half and half), so an ad
// covers the same share of the screen as the UI around it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ad_sdk/ad_sdk.h"
#include "platform/render/draw_types.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/core/screen.h"

namespace hs {

// Window pixels per reference unit at this screen size.
float ad_scale(const Screen& s = screen());

// The window-pixel rect (origin top left) of a banner or rectangle, placed by its position.
Rect banner_rect(const ads::BannerInfo& banner, const Screen& s = screen());

struct FullScreenAdLayout {
  Rect screen;        // the dimmed backdrop: the whole window
  Rect panel;         // the ad itself; a tap here is a click on the ad
  Rect close_button;  // top right of the window
  Rect countdown;     // top left: the rewarded countdown
};
FullScreenAdLayout full_screen_ad_layout(const Screen& s = screen());

// "Reward in N s" (whole seconds, rounded up) while a reward is still to be earned, "Reward
// earned" once it is, empty for an ad without a reward.
std::string reward_countdown_text(const ads::FullScreenAd& ad, double seconds_left);

// The close button of the full-screen ad the installed backend shows, if one is up.
std::optional<Rect> full_screen_close_button();

// The banner or rectangle a tap at `p` (window pixels) would land on: the top-most visible
// one there (the last drawn), none where there is none or a full-screen ad covers them.
std::optional<ads::BannerInfo> banner_at(Vec2 p, const Screen& s = screen());

// While a full-screen ad is up it has the screen: a tap (press and release) on the close
// button closes it, a tap on the ad clicks it, escape (the back key) closes it; nothing the
// player does in the meantime reaches the game. It works through Input's cover, so it takes
// the frame before the UI and the rifle read it, wherever it was installed.
//
// Banners and rectangles lie over the game too, but only over their own rects: through
// Input's pointer claim a press that starts on a visible one is the ad's, with its drag and
// its release, and a tap (pressed and released on the same banner) clicks it. Presses
// anywhere else, hidden banners and banners still loading are the game's as ever.
class AdScreenSystem final : public EngineSystem {
 public:
  explicit AdScreenSystem(Engine& engine);
  // Input's cover: true while an ad covers the screen.
  bool take_input(const Input& in);
  // Input's pointer claim: whether a press starting at `p` is an ad's.
  bool claims(Vec2 p) const { return banner_at(p).has_value(); }
  // A full-screen ad has the sound too: the game's is held while one is up.
  void on_render(Engine& engine) override;

 private:
  enum class Target { none, close, body };
  Target target_at(Vec2 p) const;
  void take_banner_taps(const Input& in);
  Target pressed_ = Target::none;
  std::uint64_t pressed_banner_ = 0;  // the banner a claimed press started on (0: none)
};

// Installs the ad screen (and input) once.
AdScreenSystem& install_ad_screen(Engine& engine);

}  // namespace hs
