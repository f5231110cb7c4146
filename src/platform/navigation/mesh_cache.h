#pragma once
// Keeping built navigation meshes: the tiles of a mesh as one checked block of bytes (what
// a mesh store holds), and the meshes built in this run, in memory by world key.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hs::navigation {

// The tiles of a mesh in the order they are added; an empty entry is a tile with no
// walkable ground.
using TileBlobs = std::vector<std::vector<std::uint8_t>>;

// 64-bit FNV-1a: small, fast enough for a world's geometry, and the same on every run.
class Fnv64 {
 public:
  void add(const void* data, std::size_t size);
  template <class T>
  void add_value(const T& value) {
    add(&value, sizeof value);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 1469598103934665603ull;
};

std::vector<std::uint8_t> encode_tiles(std::uint64_t key, const TileBlobs& tiles);
// The tiles, or nullopt with the reason when the bytes are not a whole, unchanged mesh of
// this key (cut short, changed on disk, another world's or another version's).
std::optional<TileBlobs> decode_tiles(std::uint64_t key, std::span<const std::uint8_t> bytes,
                                      std::string& why);

// This run's meshes. A handful of worlds at most are kept: a run moves between the three
// environments of one hunting ground.
void remember_tiles(std::uint64_t key, const TileBlobs& tiles);
const TileBlobs* remembered_tiles(std::uint64_t key);

std::string key_text(std::uint64_t key);

}  // namespace hs::navigation
