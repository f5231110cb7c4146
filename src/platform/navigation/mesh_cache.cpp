/*
 * Packs a mesh's tiles into one block of bytes and unpacks it again, and keeps up to four tile
 * lists in memory by key. The block is the magic, the format, the key and the tile count, then
 * each tile as its size and bytes, and last an FNV sum of all that precedes it. Decoding checks
 * the sum before it reads any field, and gives back either the complete list or a reason.
 */
#include "platform/navigation/mesh_cache.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/core/run_state.h"

namespace hs::navigation {
namespace {

constexpr char kMagic[8] = {'H', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormat = 1;
constexpr std::size_t kKeptWorlds = 4;

struct Kept {
  std::uint64_t key;
  TileBlobs tiles;
};
RunValue<std::vector<Kept>> g_kept{std::vector<Kept>{}};

// Grows and copies rather than inserting a byte range: g++ 12 at -O3 reports that insert as
// reading past the value (-Warray-bounds), which it does not.
template <class T>
void put(std::vector<std::uint8_t>& out, T value) {
  const std::size_t at = out.size();
  out.resize(at + sizeof value);
  std::memcpy(out.data() + at, &value, sizeof value);
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  template <class T>
  bool get(T& value) {
    // Subtracting instead of adding to at_ means a huge size cannot wrap around and pass; at_
    // never exceeds the span's size, so the difference is valid.
    if (bytes_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool get_bytes(std::size_t size, std::vector<std::uint8_t>& out) {
    if (bytes_.size() - at_ < size) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return true;
  }
  std::size_t left() const { return bytes_.size() - at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

void Fnv64::add(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    // The XOR comes before the multiply in FNV-1a; swapping them would change every key and
    // checksum already stored.
    hash_ ^= p[i];
    hash_ *= 1099511628211ull;
  }
}

std::vector<std::uint8_t> encode_tiles(std::uint64_t key, const TileBlobs& tiles) {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  put(out, kFormat);
  put(out, key);
  put(out, static_cast<std::uint32_t>(tiles.size()));
  for (const auto& tile : tiles) {
    put(out, static_cast<std::uint32_t>(tile.size()));
    out.insert(out.end(), tile.begin(), tile.end());
  }
  Fnv64 sum;
  sum.add(out.data(), out.size());
  put(out, sum.value());
  return out;
}

std::optional<TileBlobs> decode_tiles(std::uint64_t key, std::span<const std::uint8_t> bytes,
                                      std::string& why) {
  constexpr std::size_t kSum = sizeof(std::uint64_t);
  // At least 16 bytes are needed, 8 of magic and 8 of sum, which also keeps the size subtractions
  // below from wrapping.
  if (bytes.size() < sizeof kMagic + kSum || std::memcmp(bytes.data(), kMagic, sizeof kMagic)) {
    why = "not a navigation mesh";
    return std::nullopt;
  }
  Fnv64 sum;
  sum.add(bytes.data(), bytes.size() - kSum);
  std::uint64_t stored_sum = 0;
  std::memcpy(&stored_sum, bytes.data() + bytes.size() - kSum, kSum);
  if (stored_sum != sum.value()) {
    why = "its checksum does not match: the file was cut short or changed";
    return std::nullopt;
  }
  Reader in(bytes.first(bytes.size() - kSum).subspan(sizeof kMagic));
  std::uint32_t format = 0, count = 0;
  std::uint64_t stored_key = 0;
  if (!in.get(format) || format != kFormat) {
    why = "another format";
    return std::nullopt;
  }
  if (!in.get(stored_key) || stored_key != key) {
    why = "another world's mesh";
    return std::nullopt;
  }
  // Each tile needs at least its four-byte size, so 40 bytes left can hold 10 tiles at most.
  // Checking this first keeps a bad count from causing a huge allocation.
  if (!in.get(count) || count > in.left() / sizeof(std::uint32_t)) {
    why = "a tile count the file cannot hold";
    return std::nullopt;
  }
  TileBlobs tiles(count);
  for (auto& tile : tiles) {
    std::uint32_t size = 0;
    if (!in.get(size) || !in.get_bytes(size, tile)) {
      why = "a tile runs past the end";
      return std::nullopt;
    }
  }
  if (in.left() != 0) {
    why = "bytes after the last tile";
    return std::nullopt;
  }
  return tiles;
}

void remember_tiles(std::uint64_t key, const TileBlobs& tiles) {
  std::vector<Kept>& kept = g_kept.ref();
  // Dropping the old entry first keeps keys unique and moves a repeated key to the back, so the
  // front is the one stored longest ago.
  std::erase_if(kept, [key](const Kept& k) { return k.key == key; });
  if (kept.size() >= kKeptWorlds) kept.erase(kept.begin());
  kept.push_back({key, tiles});
}

// The pointer leads into the kept list, so use or copy the tiles before the next remember_tiles,
// which may move or erase them.
const TileBlobs* remembered_tiles(std::uint64_t key) {
  for (const Kept& k : g_kept.get())
    if (k.key == key) return &k.tiles;
  return nullptr;
}

std::string key_text(std::uint64_t key) {
  // Sixteen hex digits and the terminator; padding keeps the length fixed, so 255 becomes
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(key));
  return text;
}

}  // namespace hs::navigation
