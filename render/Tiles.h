#pragma once
// A picture cut into a grid of tiles, each rendered alone (on another machine, perhaps) and
// joined again by the stitch: which pixels each tile holds and the name of its file.

#include <string>

#include "render/Picture.h"

namespace render {

// The most tiles across or down: the stitch keeps one row of tiles open at a time.
inline constexpr int MostGridSide = 256;

struct Grid {
  int columns = 1;
  int rows = 1;

  int Tiles() const { return columns * rows; }
};

// Tile k of a width x height picture, counted from 0 row by row from the top left. Every
// tile of a column has the same width, width / columns, and every tile of a row the same
// height; the last column and the last row take what the division leaves over.
PixelRect TileOf(int width, int height, Grid grid, int k);

// The largest tile of the grid: one of the last column and the last row.
PixelRect LargestTile(int width, int height, Grid grid);

// The suffix of tile k's file: the grid and k in as many digits as the last tile's number
// has: "-4x4-07" for tile 7 of 4 x 4.
std::string TileSuffix(Grid grid, int k);

}  // namespace render
