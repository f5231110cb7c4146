/*
 * Owns GL texture names: an object deletes its texture when destroyed or assigned over, and a move
 * hands the name on and leaves 0 behind. The factories that take pixels return an empty texture,
 * id 0, when the data does not match the stated size. Uploads and setters bind to the active
 * texture unit and leave that binding changed. Creating, changing and deleting textures needs a
 * current GL context.
 */
#include "app/desktop/texture.h"

#include <utility>

namespace hs::desktop {
namespace {

GLuint create() {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Rows of odd widths are tightly packed in our buffers.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return id;
}

}  // namespace

Texture Texture::from_picture(const Picture& picture) {
  Texture t;
  // The buffer must hold exactly 4 bytes a pixel, as glTexImage2D reads that many whatever its
  // real length; 2 x 3 needs 24. The cast widens the product before it can overflow int.
  if (picture.empty() ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    return t;
  }
  t.id_ = create();
  t.width_ = picture.width;
  t.height_ = picture.height;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, picture.rgba.data());
  // Pictures are often drawn smaller than they are (ad thumbnails): mipmaps keep them clean.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  return t;
}

// Ownership passes here: the caller must not delete the id afterwards, nor adopt it twice.
Texture Texture::adopt(GLuint id, int width, int height) {
  Texture t;
  t.id_ = id;
  t.width_ = width;
  t.height_ = height;
  return t;
}

void Texture::set_repeat() const {
  if (id_ == 0) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void Texture::set_without_mipmaps() const {
  if (id_ == 0) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

Texture Texture::from_coverage(int width, int height, std::span<const std::uint8_t> coverage) {
  Texture t;
  if (width <= 0 || height <= 0 || coverage.size() != static_cast<std::size_t>(width) * height) {
    return t;
  }
  t.id_ = create();
  t.width_ = width;
  t.height_ = height;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE,
               coverage.data());
  // One shader serves both kinds: coverage reads as white with the coverage as alpha.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  return t;
}

Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    // The old texture goes first; overwriting id_ would leak it.
    release();
    id_ = std::exchange(other.id_, 0);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

Texture::~Texture() {
  release();
}

void Texture::release() {
  if (id_ != 0) glDeleteTextures(1, &id_);
  id_ = 0;
  width_ = height_ = 0;
}

void Texture::bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace hs::desktop
