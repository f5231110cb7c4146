#pragma once
// Pictures the game draws itself: a camera naming a target picture draws into one of these
// instead of the window, and UI images show it by that name (the menus' pictures of each
// ground, drawn from the same meshes as the hunt, so they follow any new model).
#include <epoxy/gl.h>

#include <map>
#include <string>

#include "app/desktop/texture.h"

namespace hs::desktop {

class RenderTargets {
 public:
  RenderTargets() = default;
  RenderTargets(const RenderTargets&) = delete;
  RenderTargets& operator=(const RenderTargets&) = delete;
  ~RenderTargets();

  // Draws from here on into the picture `name` of `width` x `height` pixels (made or resized
  // as needed), until end(). False when the GPU cannot give one; then nothing is bound.
  bool begin(const std::string& name, int width, int height);
  // Back to the framebuffer and viewport begin() found.
  void end();
  // The picture drawn under that name, or null.
  const Texture* find(const std::string& name) const;

 private:
  struct Target {
    GLuint framebuffer = 0;
    GLuint depth = 0;
    Texture colour;
  };
  static bool make(Target& target, int width, int height);
  static void release(Target& target);

  std::map<std::string, Target, std::less<>> targets_;
  GLint previous_ = 0;
  GLint viewport_[4] = {0, 0, 0, 0};
};

}  // namespace hs::desktop
