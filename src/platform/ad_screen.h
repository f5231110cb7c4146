#pragma once
// Where the sandbox networks' ads sit on screen, and the player's input while a full-screen
// ad is up. The desktop renderer draws from these rects, the built-in player clicks them,
// and tests check them headless.
//
// Sizes are the networks' reference units (a 320 x 50 banner, a 300 x 250 rectangle) scaled
// like the game's canvases (1280 x 720, width and height blended half and half), so an ad
// covers the same share of the screen as the UI around it.
#include <optional>
#include <string>

#include "platform/ad_sdk.h"
#include "platform/draw_types.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/screen.h"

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

// While a full-screen ad is up it has the screen: a tap (press and release) on the close
// button closes it, a tap on the ad clicks it, escape (the back key) closes it; nothing the
// player does in the meantime reaches the game. It works through Input's cover, so it takes
// the frame before the UI and the rifle read it, wherever it was installed.
class AdScreenSystem final : public EngineSystem {
 public:
  explicit AdScreenSystem(Engine& engine);
  // Input's cover: true while an ad covers the screen.
  bool take_input(const Input& in);

 private:
  enum class Target { none, close, body };
  Target target_at(Vec2 p) const;
  Target pressed_ = Target::none;
};

// Installs the ad screen (and input) once.
AdScreenSystem& install_ad_screen(Engine& engine);

}  // namespace hs
