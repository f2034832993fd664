/*
 * Cuts a picture into a grid. TileOf gives each tile's pixel rectangle by integer division, and
 * LargestTile takes the bottom-right tile. TileSuffix names a tile's file, padding its number with
 * zeros to the width of the last tile's number.
 */
#include "render/Tiles.h"

#include <stdexcept>

namespace render {

PixelRect TileOf(int width, int height, Grid grid, int k) {
  // A picture narrower than its columns or shorter than its rows is refused, since integer
  // division would give tiles of no width or no height.
  if (grid.columns < 1 || grid.rows < 1 || k < 0 || k >= grid.Tiles() || width < grid.columns ||
      height < grid.rows)
    throw std::invalid_argument("no such tile");
  // For a 10 x 7 picture in 3 x 2 tiles, w = 3 and h = 3. Tile 5 sits at column 2 and row 1,
  // starts at (6, 3) and, being last in both directions, grows to 4 x 4.
  const int column = k % grid.columns, row = k / grid.columns;
  const int w = width / grid.columns, h = height / grid.rows;
  PixelRect tile{column * w, row * h, w, h};
  if (column == grid.columns - 1) tile.width = width - tile.x;
  if (row == grid.rows - 1) tile.height = height - tile.y;
  return tile;
}

PixelRect LargestTile(int width, int height, Grid grid) { return TileOf(width, height, grid, grid.Tiles() - 1); }

std::string TileSuffix(Grid grid, int k) {
  const std::size_t digits = std::to_string(grid.Tiles() - 1).size();
  std::string number = std::to_string(k);
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  std::string suffix = "-";
  suffix += std::to_string(grid.columns);
  suffix += 'x';
  suffix += std::to_string(grid.rows);
  suffix += '-';
  suffix += number;
  return suffix;
}

}  // namespace render
