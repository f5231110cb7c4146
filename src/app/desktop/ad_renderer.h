#pragma once
// Draws the sandbox networks' ads over the game: visible banners and rectangles, and the
// full-screen ad (dimmed game, the ad panel, its close button and the rewarded countdown).
// Places come from platform/ad_screen.h, so what is drawn is what the player can tap.
#include <string>
#include <string_view>

#include "app/desktop/text_renderer.h"
#include "app/desktop/ui_pass.h"
#include "platform/ad_sdk/ad_sdk.h"

namespace hs::desktop {

// Draws what the installed ad backend has on screen; nothing when no backend is installed.
// Call between UiPass::begin() and end(), after the canvases.
void draw_ads(UiPass& pass, TextRenderer& text);

// "first network", "second network", "third network".
std::string_view network_label(ads::Network network);
// "Sandbox ad · first network": the line every sandbox ad carries.
std::string sandbox_ad_label(ads::Network network);
// A unit identifier cut to `max_chars` with an ellipsis in the middle, so its start and end
// (the publisher and the unit) both stay readable.
std::string shorten_unit_id(std::string_view id, std::size_t max_chars = 24);

}  // namespace hs::desktop
