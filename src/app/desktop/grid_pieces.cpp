/*
 * Cuts a square vertex grid into smaller meshes, each with its own bounding box. Vertices are
 * copied and the indices made afresh from the grid layout; the source's own indices are not read.
 */
#include "app/desktop/grid_pieces.h"

#include <algorithm>
#include <cstdint>

namespace hs::desktop {
namespace {

// Cell columns [x0, x1) and rows [z0, z1) of a grid `row` vertices wide, with their
// vertices, each cell split along the same diagonal as make_heightfield's.
GridPiece grid_piece(const MeshGeometry& grid, int row, int x0, int x1, int z0, int z1) {
  GridPiece piece;
  // Inverted bounds, so the first vertex sets both corners.
  piece.low = {1e30f, 1e30f, 1e30f};
  piece.high = {-1e30f, -1e30f, -1e30f};
  // Both ends are included: n cells need n + 1 vertices, and the last line is copied again into
  // the next piece.
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const Vertex& v = grid.vertices[static_cast<std::size_t>(z) * row + x];
      piece.mesh.vertices.push_back(v);
      piece.low = {std::min(piece.low.x, v.position.x), std::min(piece.low.y, v.position.y),
                   std::min(piece.low.z, v.position.z)};
      piece.high = {std::max(piece.high.x, v.position.x), std::max(piece.high.y, v.position.y),
                    std::max(piece.high.z, v.position.z)};
    }
  const auto width = static_cast<std::uint32_t>(x1 - x0 + 1);
  for (std::uint32_t iz = 0; iz < static_cast<std::uint32_t>(z1 - z0); ++iz)
    for (std::uint32_t ix = 0; ix + 1 < width; ++ix) {
      // Indices count within the piece: with width 3, row 1 and column 0 give a = 3 and the
      // triangles 3, 6, 4 and 4, 6, 7.
      const std::uint32_t a = iz * width + ix;
      piece.mesh.indices.insert(piece.mesh.indices.end(),
                                {a, a + width, a + 1, a + 1, a + width, a + width + 1});
    }
  return piece;
}

}  // namespace

std::vector<GridPiece> split_grid(const MeshGeometry& grid, int row_length, int piece_cells) {
  std::vector<GridPiece> pieces;
  const int cells = row_length - 1;
  if (cells < 1 || grid.vertices.size() < static_cast<std::size_t>(row_length) * row_length)
    return pieces;
  // A step of zero or less would never end the loops.
  piece_cells = std::max(piece_cells, 1);
  // The last pieces may be smaller: 9 cells cut by 4 give 0-4, 4-8 and 8-9.
  for (int z0 = 0; z0 < cells; z0 += piece_cells)
    for (int x0 = 0; x0 < cells; x0 += piece_cells)
      pieces.push_back(grid_piece(grid, row_length, x0, std::min(x0 + piece_cells, cells), z0,
                                  std::min(z0 + piece_cells, cells)));
  return pieces;
}

}  // namespace hs::desktop
