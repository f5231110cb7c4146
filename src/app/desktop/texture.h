#pragma once
// GL textures: full-colour pictures (house ads, UI images) and single-channel coverage
// maps (glyph atlases, sampled as white with the coverage in alpha).
#include <epoxy/gl.h>

#include <cstdint>
#include <span>

#include "platform/render/picture.h"

namespace hs::desktop {

class Texture {
 public:
  Texture() = default;
  static Texture from_picture(const Picture& picture);
  static Texture from_coverage(int width, int height, std::span<const std::uint8_t> coverage);
  // Takes over a texture made elsewhere (a picture rendered by the GPU).
  static Texture adopt(GLuint id, int width, int height);
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  void bind(int unit = 0) const;
  // Tiles instead of stretching its edge texels (ground detail, clouds).
  void set_repeat() const;
  // Samples the full-size picture only, even where it is drawn smaller: for soft pictures,
  // where blending two mipmap levels per pixel costs more than it shows.
  void set_without_mipmaps() const;
  bool empty() const { return id_ == 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  GLuint id() const { return id_; }

 private:
  void release();

  GLuint id_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace hs::desktop
