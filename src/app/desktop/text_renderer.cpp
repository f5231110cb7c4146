#include "app/desktop/text_renderer.h"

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

TextLayout TextRenderer::draw(UiPass& ui, std::string_view text, const TextStyle& style,
                              const Rect& box, Color colour) {
  TextLayout layout = layout_text(font_, text, style, box);
  // One batch per atlas size; mixed sizes only occur with size tags.
  std::map<int, std::vector<TexturedQuad>> batches;
  for (const PlacedGlyph& g : layout.glyphs) batches[g.atlas_size].push_back({g.rect, g.uv});
  for (const auto& [size, quads] : batches) ui.draw_quads(quads, texture_for(size), colour);
  return layout;
}

}  // namespace hs::desktop
