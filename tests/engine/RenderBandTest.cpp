#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartValues.h"
#include "engine/Render.h"

namespace {

// A band of rows counts exactly the rows of the whole picture, with each pixel's point of the
// whole picture, and reports the largest escaping count of its own rows.
TEST(RenderBand, EqualsTheRowsOfTheWholePicture) {
  engine::RenderJob job{};
  for (int i = 0; i < 12; ++i) job.coef[i] = start::Coef[i];
  job.maxIter = 200;
  job.width = 301;  // more than two tiles
  job.height = 37;
  job.scale = 2.5f;
  std::vector<int> whole(301 * 37);
  engine::RenderCountsReference(job, whole.data());
  for (auto [first, rows] : {std::pair{0, 37}, {0, 1}, {5, 9}, {36, 1}, {20, 17}}) {
    engine::RenderJob band = job;
    band.firstRow = first;
    band.rows = rows;
    std::vector<int> fast(301 * rows, -1), reference(301 * rows, -1);
    const int largest = engine::RenderCounts(band, fast.data());
    EXPECT_EQ(engine::RenderCountsReference(band, reference.data()), largest);
    const std::vector<int> expected(whole.begin() + first * 301, whole.begin() + (first + rows) * 301);
    EXPECT_EQ(fast, expected) << first << "+" << rows;
    EXPECT_EQ(reference, expected) << first << "+" << rows;
    int expectLargest = 0;
    for (int c : expected)
      if (c < 200 && c > expectLargest) expectLargest = c;
    EXPECT_EQ(largest, expectLargest);
  }
}

// A window of columns of a band (a tile of a poster) counts exactly those pixels of the whole
// picture, stored a window's width to a row, whether or not it starts or ends on a boundary
// of the threads' units of work.
TEST(RenderBand, AWindowOfColumnsEqualsThosePixelsOfTheWholePicture) {
  engine::RenderJob job{};
  for (int i = 0; i < 12; ++i) job.coef[i] = start::Coef[i];
  job.maxIter = 200;
  job.width = 301;
  job.height = 37;
  job.scale = 2.5f;
  std::vector<int> whole(301 * 37);
  engine::RenderCountsReference(job, whole.data());
  struct Window {
    int x, columns, y, rows;
  } windows[] = {{0, 0, 0, 0}, {0, 301, 0, 37}, {5, 1, 3, 1}, {127, 130, 2, 9}, {128, 128, 0, 0},
                 {300, 0, 36, 1}, {40, 200, 10, 20}};
  for (const Window& w : windows) {
    engine::RenderJob tile = job;
    tile.firstColumn = w.x;
    tile.columns = w.columns;
    tile.firstRow = w.y;
    tile.rows = w.rows;
    const int columns = tile.BandColumns(), rows = tile.BandRows();
    std::vector<int> fast(columns * rows, -1), reference(columns * rows, -1), expected;
    int expectLargest = 0;
    for (int y = w.y; y < w.y + rows; ++y)
      for (int x = w.x; x < w.x + columns; ++x) {
        const int c = whole[y * 301 + x];
        expected.push_back(c);
        if (c < 200 && c > expectLargest) expectLargest = c;
      }
    const std::string name = std::to_string(w.x) + "+" + std::to_string(columns) + ", " + std::to_string(w.y) + "+" +
                             std::to_string(rows);
    EXPECT_EQ(engine::RenderCounts(tile, fast.data()), expectLargest) << name;
    EXPECT_EQ(engine::RenderCountsReference(tile, reference.data()), expectLargest) << name;
    EXPECT_EQ(fast, expected) << name;
    EXPECT_EQ(reference, expected) << name;
  }
}

}  // namespace
