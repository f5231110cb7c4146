/*
 * Paints the ads held by the installed backend as flat coloured quads with text. draw_ads goes
 * through the visible banners first and the full-screen ad last, so the latter covers them.
 * Rectangles come from the shared ad screen layout, while text sizes are worked out here as shares
 * of the box that holds the text. Nothing is kept between frames.
 */
#include "app/desktop/ad_renderer.h"

#include <algorithm>

#include "platform/ad_sdk/ad_screen.h"

namespace hs::desktop {
namespace {

// One colour per network, so a tester sees at a glance which network filled a slot.
Color network_colour(ads::Network n) {
  switch (n) {
    case ads::Network::first:
      return {0.16f, 0.45f, 0.85f, 1};
    case ads::Network::second:
      return {0.25f, 0.32f, 0.62f, 1};
    case ads::Network::third:
      return {0.15f, 0.55f, 0.38f, 1};
  }
  // Reached only by a value outside the three named networks, which gets a neutral grey.
  return {0.4f, 0.4f, 0.4f, 1};
}

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBackdrop{0, 0, 0, 0.7f};
constexpr Color kTagColour{0.98f, 0.75f, 0.18f, 1};
constexpr Color kTagText{0.1f, 0.1f, 0.1f, 1};

// The product is cut to a whole number, then raised to `smallest` so tiny boxes keep legible text:
// 18 * 0.7 gives 12, while 10 * 0.3 gives 3 and becomes 8.
int text_size(float height, float share, int smallest = 8) {
  return std::max(smallest, static_cast<int>(height * share));
}

TextStyle centred(int size) {
  TextStyle s;
  s.size = size;
  s.align_x = HAlign::centre;
  s.align_y = VAlign::middle;
  s.rich = false;  // unit identifiers are shown as they are
  return s;
}

void solid(UiPass& pass, const Rect& r, Color c) {
  QuadStyle style;
  style.colour = c;
  pass.draw_quad(r, style);
}

// The small "Ad" tag networks put in a corner of every ad.
void ad_tag(UiPass& pass, TextRenderer& text, const Rect& inside, float scale) {
  const float w = 28 * scale, h = 18 * scale;
  // Limited to the ad's own size, so the tag cannot spill over the edge of a very small ad.
  const Rect tag{inside.x, inside.y, std::min(w, inside.width), std::min(h, inside.height)};
  solid(pass, tag, kTagColour);
  text.draw(pass, "Ad", centred(text_size(tag.height, 0.7f)), tag, kTagText);
}

void draw_banner(UiPass& pass, TextRenderer& text, const ads::BannerInfo& b, float scale) {
  const Rect r = banner_rect(b);
  solid(pass, r, network_colour(b.network));
  const std::string label = sandbox_ad_label(b.network);
  // The label's line is capped so that a tall rectangle does not get giant text. At scale 1 a
  // 250-high ad has a 50-high line starting 100 below its top, with text of size 18.
  const float line = std::min(r.height, 50 * scale);
  const Rect text_box{r.x, r.y + (r.height - line) / 2, r.width, line};
  text.draw(pass, label, centred(text_size(line, 0.36f)), text_box, kWhite);
  ad_tag(pass, text, r, scale);
}

void draw_full_screen(UiPass& pass, TextRenderer& text, const ads::AdBackend& backend,
                      const ads::FullScreenAd& ad, float scale) {
  const FullScreenAdLayout l = full_screen_ad_layout();
  solid(pass, l.screen, kBackdrop);
  solid(pass, l.panel, network_colour(ad.network));
  const Rect& p = l.panel;
  // The panel is laid out in sixths of its height. For a 600-high panel a row is 100: the label
  // spans 100 to 200, the ad kind 230 to 350 and the unit identifier 380 to 480.
  const float row = p.height / 6;
  text.draw(pass, sandbox_ad_label(ad.network), centred(text_size(row, 0.5f)),
            {p.x, p.y + row, p.width, row}, kWhite);
  text.draw(pass, std::string(ads::kind_name(ad.kind)), centred(text_size(row, 0.7f)),
            {p.x, p.y + 2.3f * row, p.width, row * 1.2f}, kWhite);
  text.draw(pass, shorten_unit_id(ad.unit_id, 32), centred(text_size(row, 0.3f)),
            {p.x, p.y + 3.8f * row, p.width, row}, kWhite);
  ad_tag(pass, text, p, scale);

  // The close button: a dark disc-like square with a white X, always on top.
  const Rect& c = l.close_button;
  solid(pass, c, {0.1f, 0.1f, 0.1f, 0.9f});
  text.draw(pass, "X", centred(text_size(c.height, 0.6f)), c, kWhite);

  const std::string countdown = reward_countdown_text(ad, backend.reward_countdown());
  // An empty text means there is no countdown to show, so its dark box is left out as well.
  if (!countdown.empty()) {
    solid(pass, l.countdown, {0.1f, 0.1f, 0.1f, 0.8f});
    text.draw(pass, countdown, centred(text_size(l.countdown.height, 0.5f)), l.countdown,
              kWhite);
  }
}

}  // namespace

std::string_view network_label(ads::Network network) {
  switch (network) {
    case ads::Network::first:
      return "first network";
    case ads::Network::second:
      return "second network";
    case ads::Network::third:
      return "third network";
  }
  return "network";
}

std::string sandbox_ad_label(ads::Network network) {
  return "Sandbox ad \u00b7 " + std::string(network_label(network));
}

std::string shorten_unit_id(std::string_view id, std::size_t max_chars) {
  // Below 5 there is no useful room for two ends and an ellipsis, so the identifier is returned
  // whole.
  if (id.size() <= max_chars || max_chars < 5) return std::string(id);
  const std::string_view ellipsis = "\u2026";
  // One place goes to the ellipsis, and the start gets the odd character: a limit of 24 keeps 23,
  // split into 12 from the start and 11 from the end. The limit counts bytes of `id`.
  const std::size_t keep = max_chars - 1;
  const std::size_t head = (keep + 1) / 2, tail = keep - head;
  return std::string(id.substr(0, head)) + std::string(ellipsis) +
         std::string(id.substr(id.size() - tail));
}

void draw_ads(UiPass& pass, TextRenderer& text) {
  const auto backend = ads::installed_backend();
  if (!backend) return;
  const float scale = ad_scale();
  for (const ads::BannerInfo& b : backend->banners())
    if (b.visible) draw_banner(pass, text, b, scale);
  if (const auto& ad = backend->full_screen()) draw_full_screen(pass, text, *backend, *ad, scale);
}

}  // namespace hs::desktop
