// Terrain: heightfield samples, height lookups and the active terrain.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"

namespace hs {

// Finds the lowest and highest sample in one pass, or sets both to 0 when there are none. bounds()
// reads the stored pair, so it reflects the heights as of the last call here.
void TerrainData::update_range() {
  if (heights.empty()) {
    min_height = max_height = 0;
    return;
  }
  auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  min_height = *lo;
  max_height = *hi;
}

float TerrainData::height_at_local(float x, float z) const {
  // With fewer than 2 samples a side there is no cell to interpolate in, and the sample index
  // limit below would turn negative.
  if (resolution < 2 || heights.size() < static_cast<size_t>(resolution) * resolution) return 0;
  const float last = static_cast<float>(resolution - 1);
  const float fx = clamp(x / cell_x(), 0.0f, last), fz = clamp(z / cell_z(), 0.0f, last);
  // Stopping one short keeps ix + 1 inside the grid at the far edge: with resolution 5, fx = 4
  // gives ix = 3 and tx = 1.
  const int ix = std::min(static_cast<int>(fx), resolution - 2);
  const int iz = std::min(static_cast<int>(fz), resolution - 2);
  const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
  const float h00 = sample(ix, iz), h10 = sample(ix + 1, iz);
  const float h01 = sample(ix, iz + 1), h11 = sample(ix + 1, iz + 1);
  // Two triangles per cell split along the (x+1, z)–(x, z+1) diagonal, as the collider is.
  if (tx + tz <= 1.0f) return h00 + tx * (h10 - h00) + tz * (h01 - h00);
  // The far triangle is measured back from h11. Both formulas agree on the diagonal: tx = 1, tz =
  // 0 gives h10 either way.
  return h11 + (1.0f - tx) * (h01 - h11) + (1.0f - tz) * (h10 - h11);
}

Terrain::Terrain(TerrainData data)
    : Terrain(std::make_shared<const TerrainData>(std::move(data))) {}

// Null data becomes an empty TerrainData, so the methods below can dereference data_ without a
// check.
Terrain::Terrain(std::shared_ptr<const TerrainData> data)
    : data_(data ? std::move(data) : std::make_shared<const TerrainData>()) {}

// Searches from the back, so the terrain enabled last wins.
Terrain* Terrain::active() {
  for (auto it = enabled_.rbegin(); it != enabled_.rend(); ++it)
    if (Terrain* t = it->get(); t && t->is_active_and_enabled()) return t;
  return nullptr;
}

// Removing any earlier entry first keeps this terrain listed once and moves it to the end, where
// active() looks first.
void Terrain::on_enable() {
  on_disable();
  enabled_.emplace_back(this);
  if (auto* c = get_component<TerrainCollider>()) c->terrain_changed();
}

void Terrain::on_disable() {
  // Drops this terrain and any that went away without saying so.
  std::erase_if(enabled_, [this](const Ref<Terrain>& r) { return !r || r.get() == this; });
}

Vec3 Terrain::origin() const {
  return transform().position();
}

// Only the object's position counts here; its rotation and scale are not applied.
float Terrain::sample_height(Vec3 world) const {
  const Vec3 o = origin();
  return o.y + data_->height_at_local(world.x - o.x, world.z - o.z);
}

Bounds Terrain::bounds() const {
  const Vec3 o = origin();
  return Bounds::from_min_max(o + Vec3{0, data_->min_height, 0},
                              o + Vec3{data_->size.x, data_->max_height, data_->size.z});
}

}  // namespace hs
