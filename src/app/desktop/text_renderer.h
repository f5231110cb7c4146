#pragma once
// Draws laid-out text through the UI pass, uploading each glyph atlas as a texture the
// first time its size is drawn.
#include <map>
#include <string_view>

#include "app/desktop/text_layout.h"
#include "app/desktop/texture.h"
#include "app/desktop/ui_pass.h"

namespace hs::desktop {

// Text at least this light (0..1, by eye; pure red is 0.3) is drawn with a dark outline:
// everything but dark text on light buttons.
inline constexpr float kOutlineFromLightness = 0.25f;
inline constexpr float kOutlineAlpha = 0.85f;
bool outlined(Color colour);
// The outline's width in pixels for text of `pixel_size`.
float outline_width(int pixel_size);

class TextRenderer {
 public:
  explicit TextRenderer(Font& font) : font_(font) {}

  // Draws `text` aligned in `box` and returns its layout.
  TextLayout draw(UiPass& ui, std::string_view text, const TextStyle& style, const Rect& box,
                  Color colour);
  Font& font() { return font_; }

 private:
  const Texture& texture_for(int atlas_size);

  Font& font_;
  std::map<int, Texture> textures_;
};

}  // namespace hs::desktop
