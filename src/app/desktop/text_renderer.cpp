#include "app/desktop/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace hs::desktop {

const Texture& TextRenderer::texture_for(int atlas_size) {
  auto found = textures_.find(atlas_size);
  if (found != textures_.end()) return found->second;
  const GlyphAtlas& atlas = font_.atlas(atlas_size);
  return textures_
      .emplace(atlas_size, Texture::from_coverage(atlas.width, atlas.height, atlas.coverage))
      .first->second;
}

bool outlined(Color colour) {
  return 0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b >= kOutlineFromLightness;
}

float outline_width(int pixel_size) {
  return std::max(1.0f, std::round(static_cast<float>(pixel_size) / 18.0f));
}

TextLayout TextRenderer::draw(UiPass& ui, std::string_view text, const TextStyle& style,
                              const Rect& box, Color colour) {
  TextLayout layout = layout_text(font_, text, style, box);
  // One batch per atlas size; mixed sizes only occur with size tags.
  std::map<int, std::vector<TexturedQuad>> batches;
  for (const PlacedGlyph& g : layout.glyphs) batches[g.atlas_size].push_back({g.rect, g.uv});
  // Light text gets a dark rim, so it reads on snow and sky as on the dark panels: the
  // glyphs drawn dark a little way off in eight directions, then the text over them.
  if (outlined(colour)) {
    const Color rim{0, 0, 0, colour.a * kOutlineAlpha};
    const float w = outline_width(style.size);
    std::vector<TexturedQuad> moved;
    for (const auto& [size, quads] : batches) {
      for (const auto& [dx, dy] : {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1},
                                  {0, 1}, {1, 1}}) {
        moved = quads;
        for (TexturedQuad& q : moved) {
          q.rect.x += static_cast<float>(dx) * w;
          q.rect.y += static_cast<float>(dy) * w;
        }
        ui.draw_quads(moved, texture_for(size), rim);
      }
    }
  }
  for (const auto& [size, quads] : batches) ui.draw_quads(quads, texture_for(size), colour);
  return layout;
}

}  // namespace hs::desktop
