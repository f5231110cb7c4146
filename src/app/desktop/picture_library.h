#pragma once
// Textures for the pictures the scene names (material textures, UI sprites) and for the
// picture buffers raw images show (house ads). Named pictures are PNG or JPEG assets,
// loaded on first use; a missing one is reported once and the colour is drawn alone.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/desktop/texture.h"

namespace hs::desktop {

class PictureLibrary {
 public:
  // Null when there is no such picture. Names are looked up among the assets as given,
  // then with ".png" and ".jpg" added.
  const Texture* named(const std::string& name);
  // The texture showing `picture`, uploaded again when `revision` changes.
  const Texture* buffer(const std::shared_ptr<Picture>& picture, std::uint64_t revision);
  // A picture the renderer drew this frame under `name`; it wins over an asset of that name.
  // Null forgets it.
  void set_rendered(const std::string& name, const Texture* texture);
  // Drawn pictures have their first row at the bottom; assets at the top.
  bool is_rendered(const Texture* texture) const;
  // Drops textures of picture buffers nobody holds any more.
  void collect_garbage();

 private:
  struct BufferTexture {
    std::weak_ptr<Picture> picture;
    std::uint64_t revision = 0;
    Texture texture;
  };

  std::map<std::string, const Texture*, std::less<>> rendered_;
  std::map<std::string, Texture, std::less<>> named_;  // empty texture: known missing
  std::map<const Picture*, BufferTexture> buffers_;
};

}  // namespace hs::desktop
