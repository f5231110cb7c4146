/*
 * Turns canvas items and overlay commands into coloured or textured quads on a UiPass and into
 * text drawn through a TextRenderer. Canvas items are told apart by the runtime type of their
 * graphic, overlay commands by their kind, and both paths share the anchor helpers and the solid
 * quad style. Nothing is sorted or kept from one call to the next, so the order of the items and
 * commands is the order in which quads and text are submitted. Images look their texture up by
 * name in the picture library, raw images by their pixel buffer and revision.
 */
#include "app/desktop/ui_renderer.h"

#include <algorithm>
#include <cmath>

namespace hs::desktop {
namespace {

// The overlay's own look: dark translucent boxes, lighter when hovered or held.
constexpr Color kBoxColour{0.1f, 0.1f, 0.1f, 0.7f};
constexpr Color kButtonColour{0.25f, 0.25f, 0.25f, 0.85f};
constexpr Color kButtonHover{0.35f, 0.35f, 0.35f, 0.9f};
constexpr Color kButtonActive{0.5f, 0.5f, 0.5f, 0.95f};
constexpr Color kSliderTrack{0.2f, 0.2f, 0.2f, 0.8f};
constexpr Color kSliderThumb{0.85f, 0.85f, 0.85f, 1.0f};
constexpr float kOverlayPadding = 4;

QuadStyle solid(Color c) {
  QuadStyle style;
  style.colour = c;
  return style;
}

// The rect inside `rect` that shows a picture of `w` x `h` without stretching it.
Rect fit_aspect(const Rect& rect, int w, int h) {
  // An empty picture or rect comes back unchanged; going on would divide by zero or produce a
  // meaningless scale.
  if (w <= 0 || h <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
  const auto pw = static_cast<float>(w), ph = static_cast<float>(h);
  // The smaller ratio lets both sides fit. A 200 x 100 picture in a 100 x 100 rect scales by
  // min(0.5, 1) = 0.5 to 100 x 50, and the spare 50 in height is split into 25 on either side.
  const float scale = std::min(rect.width / pw, rect.height / ph);
  const float fw = pw * scale, fh = ph * scale;
  return {rect.x + (rect.width - fw) / 2, rect.y + (rect.height - fh) / 2, fw, fh};
}

// Sizes stop at zero instead of turning negative: a rect 6 wide inset by 4 gets width 0, though
// its origin still moves by 4.
Rect inset(const Rect& r, float by) {
  return {r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by), std::max(0.0f, r.height - 2 * by)};
}

// The z rotation of a graphic's object, as a spinning loading icon turns it.
float screen_rotation(const Component& c) {
  float z = c.transform().rotation().euler_angles().z;
  // Brings angles above 180 to their negative equivalent, so 350 becomes -10 while 180 stays as it
  // is.
  if (z > 180) z -= 360;
  return z;
}

}  // namespace

// The left anchors, and any value not listed, take the default.
HAlign horizontal_of(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::upper_center:
    case TextAnchor::middle_center:
    case TextAnchor::lower_center:
      return HAlign::centre;
    case TextAnchor::upper_right:
    case TextAnchor::middle_right:
    case TextAnchor::lower_right:
      return HAlign::right;
    default:
      return HAlign::left;
  }
}

// The upper anchors take the default here, as the left ones do in horizontal_of.
VAlign vertical_of(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::middle_left:
    case TextAnchor::middle_center:
    case TextAnchor::middle_right:
      return VAlign::middle;
    case TextAnchor::lower_left:
    case TextAnchor::lower_center:
    case TextAnchor::lower_right:
      return VAlign::bottom;
    default:
      return VAlign::top;
  }
}

void UiRenderer::draw_canvases(const std::vector<UiDrawItem>& items) {
  for (const UiDrawItem& item : items) {
    // An item with a fully transparent colour is dropped whole. That includes an image's outline,
    // although the outline is coloured from the item's tint and not from this colour.
    if (item.graphic == nullptr || item.color.a <= 0) continue;
    // The casts are tried in turn and the first match draws; a graphic of another type is passed
    // over without drawing.
    if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
      draw_text(*text, item);
    } else if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
      draw_image(*image, item);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
      draw_raw_image(*raw, item);
    }
  }
}

void UiRenderer::draw_image(const Image& image, const UiDrawItem& item) {
  QuadStyle style;
  style.colour = item.color;
  style.texture = pictures_.named(image.sprite);
  // The four values are u0, v0, u1, v1, so this runs v from 1 down to 0 and turns a rendered
  // picture's rows upside down.
  if (pictures_.is_rendered(style.texture)) style.uv = {0, 1, 1, 0};
  style.rotation_degrees = screen_rotation(image);
  if (image.type == ImageType::filled) {
    style.fill = {image.fill_method, image.fill_amount(), image.fill_origin, image.fill_clockwise};
  }
  Rect rect = item.screen_rect;
  // Fitting needs the texture's size, so an image without one fills its whole rect with plain
  // colour. The shadow, shine and outline below all use the fitted rect and therefore hug the
  // visible picture.
  if (image.preserve_aspect && style.texture != nullptr) {
    rect = fit_aspect(rect, style.texture->width(), style.texture->height());
  }
  // Shadow and outline widths are multiplied by the canvas scale so that they grow with the rest
  // of the canvas; an item without a canvas counts as scale 1.
  const float scale = item.canvas != nullptr ? item.canvas->scale_factor() : 1.0f;
  // Submitted before the picture so that it lies beneath. A shadow of 3 at scale 2 moves the quad
  // by 6 in x and y, and its opacity follows the item's alpha so that both fade together.
  if (image.shadow > 0) {
    const float by = image.shadow * scale;
    pass_.draw_quad({rect.x + by, rect.y + by, rect.width, rect.height},
                    solid(Color(0, 0, 0, 0.35f * item.color.a)));
  }
  pass_.draw_quad(rect, style);
  // A white quad over the first 45% of the height, submitted after the picture so that it
  // brightens it.
  if (image.shine > 0) {
    pass_.draw_quad({rect.x, rect.y, rect.width, rect.height * 0.45f},
                    solid(Color(1, 1, 1, image.shine * item.color.a)));
  }
  if (image.outline_width > 0 && image.outline.a > 0) {
    // The width is at least one pixel, or a thin outline on a scaled-down canvas would vanish: 1
    // at scale 0.5 gives 0.5 and is raised to 1.
    draw_frame(rect, std::max(1.0f, image.outline_width * scale), image.outline * item.tint);
  }
}

// The first two bars span the full width and the side bars are shortened by `width` at both ends,
// so no corner is painted twice, which would show in a translucent colour. A frame 40 high and 2
// wide has side bars 36 long.
void UiRenderer::draw_frame(const Rect& r, float width, Color colour) {
  const QuadStyle style = solid(colour);
  pass_.draw_quad({r.x, r.y, r.width, width}, style);
  pass_.draw_quad({r.x, r.y + r.height - width, r.width, width}, style);
  pass_.draw_quad({r.x, r.y + width, width, r.height - 2 * width}, style);
  pass_.draw_quad({r.x + r.width - width, r.y + width, width, r.height - 2 * width}, style);
}

void UiRenderer::draw_raw_image(const RawImage& image, const UiDrawItem& item) {
  QuadStyle style;
  style.colour = item.color;
  style.texture = pictures_.buffer(image.texture(), image.revision());
  // The uv rect counts rows from the bottom of the picture; textures from the top.
  const Rect& uv = image.uv_rect;
  // For example, a uv rect with y 0.5 and height 0.5, the upper half counted from the bottom,
  // becomes v from 0 to 0.5.
  style.uv = {uv.x, 1 - (uv.y + uv.height), uv.x + uv.width, 1 - uv.y};
  style.rotation_degrees = screen_rotation(image);
  pass_.draw_quad(item.screen_rect, style);
}

void UiRenderer::draw_text(const Text& text, const UiDrawItem& item) {
  if (text.text.empty()) return;
  const float scale = item.canvas != nullptr ? item.canvas->scale_factor() : 1.0f;
  TextStyle style;
  // Rounded to a whole size and kept at 1 or more: 14 at scale 1.5 gives 21, while 1 at scale 0.3
  // would round to 0.
  style.size =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(text.font_size) * scale)));
  style.align_x = horizontal_of(text.alignment);
  style.align_y = vertical_of(text.alignment);
  style.rich = text.rich_text;
  // UI texts wrap inside their rect, as a label sized for its words expects.
  style.wrap = true;
  text_.draw(pass_, text.text, style, item.screen_rect, item.color);
}

void UiRenderer::draw_overlay(const Overlay& overlay) {
  for (const OverlayCommand& command : overlay.commands()) draw_command(command);
}

void UiRenderer::draw_command(const OverlayCommand& c) {
  TextStyle style;
  // A size of zero or less means the overlay's default. Unlike canvas text, overlay text is not
  // multiplied by a canvas scale.
  style.size = c.style.font_size > 0 ? c.style.font_size : Overlay::kDefaultFontSize;
  style.align_x = horizontal_of(c.style.alignment);
  style.align_y = vertical_of(c.style.alignment);
  style.wrap = c.style.word_wrap;
  switch (c.kind) {
    case OverlayCommandKind::label:
      text_.draw(pass_, c.text, style, c.rect, c.style.color);
      break;
    case OverlayCommandKind::box:
      pass_.draw_quad(c.rect, solid(kBoxColour));
      text_.draw(pass_, c.text, style, inset(c.rect, kOverlayPadding), c.style.color);
      break;
    case OverlayCommandKind::button:
      // Held wins over hovered, since a button being pressed is usually under the pointer too.
      pass_.draw_quad(c.rect, solid(c.active    ? kButtonActive
                                    : c.hovered ? kButtonHover
                                                : kButtonColour));
      text_.draw(pass_, c.text, style, inset(c.rect, kOverlayPadding), c.style.color);
      break;
    case OverlayCommandKind::slider: {
      // A quarter of the slider's height but at least 4, centred: a slider 20 high gets a track of
      // 5 that starts 7.5 in.
      const float track_h = std::max(4.0f, c.rect.height / 4);
      pass_.draw_quad({c.rect.x, c.rect.y + (c.rect.height - track_h) / 2, c.rect.width, track_h},
                      solid(kSliderTrack));
      const float span = c.max - c.min;
      // A range of zero length would divide by zero, so its thumb rests at the start. Values
      // outside the range are held at the ends.
      const float t = span != 0 ? std::clamp((c.value - c.min) / span, 0.0f, 1.0f) : 0.0f;
      const float thumb_w = std::max(8.0f, c.rect.height * 0.6f);
      // The thumb travels the width less its own width, which keeps it inside the track. With
      // width 200, height 20 and t 0.25 the thumb is 12 wide and starts at 0.25 * 188 = 47.
      pass_.draw_quad({c.rect.x + t * (c.rect.width - thumb_w), c.rect.y, thumb_w, c.rect.height},
                      solid(c.active ? kButtonActive : kSliderThumb));
      break;
    }
  }
}

}  // namespace hs::desktop
