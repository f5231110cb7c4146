#pragma once
// The shapes rifles are made of: cross-sections lofted along the bore (stocks, receivers,
// handguards), profiles turned on a lathe (barrels, scopes, muzzle brakes) and round bars
// bent along a path (trigger guards, levers, bipod legs, fingers). Edges marked hard get
// their own vertices, so a step in a profile stays a crisp edge under the light.
#include <vector>

#include "app/modelgen/mesh_data.h"

namespace modelgen {

// A rounded-rectangle cross-section across the bore axis at `z`: `exponent` 2 is an
// ellipse, larger values square it off.
struct Section {
  float z = 0;
  float half_width = 0.02f;
  float top = 0.01f, bottom = -0.01f;
  float exponent = 3;
  Rgba colour{1, 1, 1, 1};
  bool hard = false;   // a crisp edge (and a clean change of colour) at this section
  float x = 0;         // shifts the section sideways
  bool grain = false;  // samples the wood grain (else the picture's plain corner)
};

// Lofts the sections (in order of z) into a closed solid.
void add_loft(MeshData& mesh, const std::vector<Section>& sections, int sides, const Skin& skin);

// One point of a lathe profile: radius `r` at `z` along the axis. Two points at the same z
// make a flat step with crisp edges.
struct ProfilePoint {
  float z = 0, r = 0;
  Rgba colour{1, 1, 1, 1};
};

// Turns a profile about an axis through `origin` along `axis` (the bore, or up for turrets).
// `flutes` cuts that many shallow grooves where the profile point's z lies in [from, to).
struct Lathe {
  Vec3 origin;
  Vec3 axis{0, 0, 1};
  int sides = 20;
  int flutes = 0;
  float flute_from = 0, flute_to = 0;
};
void add_lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, const Lathe& lathe,
               const Skin& skin);

// A round (or, with rx != ry, flat) bar of constant thickness bent along `path`.
void add_bar(MeshData& mesh, const std::vector<Vec3>& path, float rx, float ry, Rgba colour,
             const Skin& skin, Vec3 up_hint = {0, 1, 0}, int sides = 8);

// A bar whose radius changes along the path, one radius per point (fingers, arms).
void add_tapered_bar(MeshData& mesh, const std::vector<Vec3>& path, const std::vector<float>& radii,
                     Rgba colour, const Skin& skin, Vec3 up_hint = {0, 1, 0}, int sides = 10);

// A box whose corners are rounded by a loft of squared-off sections, along z.
void add_block(MeshData& mesh, Vec3 centre, Vec3 size, Rgba colour, const Skin& skin,
               float exponent = 6);

Rgba shade(Rgba colour, float factor);

}  // namespace modelgen

namespace modelgen {

// A rounded-rectangle bar swept along a path in the y-z plane (pistol grips, curved
// magazines): `half_width` across the rifle (x), `half_depth` across the path.
void add_sweep(MeshData& mesh, const std::vector<Vec3>& path, float half_width, float half_depth,
               float exponent, Rgba colour, const Skin& skin, bool grain = false);

}  // namespace modelgen
