#pragma once
// Grid meshes (terrain heightfields) cut into square pieces, so a renderer can leave out
// what the camera does not see piece by piece.
#include <vector>

#include "app/desktop/primitives.h"

namespace hs::desktop {

// A piece of a grid mesh and the box round it.
struct GridPiece {
  MeshGeometry mesh;
  Vec3 low, high;
};

// Cuts a grid of `row_length` x `row_length` vertices (make_heightfield's layout) into
// square pieces of at most `piece_cells` cells a side, neighbours sharing their edge
// vertices, so each piece can be culled on its own and the surface stays closed. The
// cells split along the same diagonal as in the whole grid.
std::vector<GridPiece> split_grid(const MeshGeometry& grid, int row_length, int piece_cells);

}  // namespace hs::desktop
