/*
 * Finds or makes the texture for a picture. Names resolve first to textures the renderer
 * registered, which are borrowed pointers, then to a cache of loaded assets. Picture buffers have
 * their own cache, keyed by address and checked against a weak reference and a revision.
 */
#include "app/desktop/picture_library.h"

#include "platform/core/log.h"
#include "platform/services/files.h"

namespace hs::desktop {
namespace {

Texture load_named(const std::string& name) {
  for (const std::string& candidate : {name, name + ".png", name + ".jpg"}) {
    const PathResult path = asset_file(candidate);
    if (!path) continue;
    const BytesResult bytes = read_bytes(path.value);
    if (!bytes) {
      // A file that exists but cannot be read or decoded ends the search; the remaining suffixes
      // are not tried.
      log_warning("renderer: cannot read picture " + candidate + ": " + bytes.error);
      return {};
    }
    const PictureResult decoded = decode_picture(bytes.value);
    if (!decoded.ok()) {
      log_warning("renderer: picture " + candidate + ": " + decoded.error);
      return {};
    }
    return Texture::from_picture(decoded.picture);
  }
  log_warning("renderer: no picture named \"" + name + "\", drawing its colour");
  return {};
}

}  // namespace

void PictureLibrary::set_rendered(const std::string& name, const Texture* texture) {
  if (texture == nullptr) {
    rendered_.erase(name);
    return;
  }
  rendered_[name] = texture;
}

bool PictureLibrary::is_rendered(const Texture* texture) const {
  for (const auto& [name, t] : rendered_)
    if (t == texture) return true;
  return false;
}

const Texture* PictureLibrary::named(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto drawn = rendered_.find(name); drawn != rendered_.end()) return drawn->second;
  auto found = named_.find(name);
  // A failed load is cached as an empty texture, so the files are not searched and the warning not
  // logged again. Map entries do not move, so pointers handed out earlier survive later inserts.
  if (found == named_.end()) found = named_.emplace(name, load_named(name)).first;
  return found->second.empty() ? nullptr : &found->second;
}

const Texture* PictureLibrary::buffer(const std::shared_ptr<Picture>& picture,
                                      std::uint64_t revision) {
  if (!picture || picture->empty()) return nullptr;
  BufferTexture& entry = buffers_[picture.get()];
  // A new picture at a freed one's address must not show the old texture.
  if (entry.picture.lock() != picture || entry.revision != revision || entry.texture.empty()) {
    entry.picture = picture;
    entry.revision = revision;
    entry.texture = Texture::from_picture(*picture);
  }
  return entry.texture.empty() ? nullptr : &entry.texture;
}

void PictureLibrary::collect_garbage() {
  // The weak references do not keep pictures alive, so an entry expires once its last outside
  // owner lets go.
  std::erase_if(buffers_, [](const auto& item) { return item.second.picture.expired(); });
}

}  // namespace hs::desktop
