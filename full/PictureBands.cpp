/*
 * Renders a picture one band of rows at a time. For each band, engine::RenderCounts fills a count
 * buffer for a window of the N-times larger picture. Each count is looked up in a colour table
 * built once, each N x N block of sub-pixels is averaged into one pixel, and the band goes to the
 * RowSink with rows numbered from the part's top. The count and pixel buffers are sized once for a
 * full band and reused for every band, so memory follows the band and not the picture.
 */
#include "full/PictureBands.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// Sub-pixels counted per band: enough rows for the threads to share, 8 MB of counts.
constexpr std::int64_t BandSubPixels = std::int64_t{1} << 21;

// The rounded channel averages of `n` colours given as channel sums.
tk::Color Average(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t n) {
  // Adding n / 2 before the division rounds to nearest: with n = 4, a sum of 5 gives 1 and a sum
  // of 6 gives 2.
  return tk::RGB(static_cast<int>((red + n / 2) / n), static_cast<int>((green + n / 2) / n),
                 static_cast<int>((blue + n / 2) / n));
}

}  // namespace

PixelRect PartOf(const PictureSize& size, const PixelRect& part) {
  // Zero or negative width or height means the whole picture; a part with both positive is
  // returned unchecked, for RenderBands to check.
  return part.width > 0 && part.height > 0 ? part : PixelRect{0, 0, size.width, size.height};
}

bool RenderBands(const engine::RenderJob& view, const engine::PictureColouring& colouring, const PictureSize& size,
                 RowSink& sink, const std::function<bool(double)>& progress, const PixelRect& wanted) {
  const int n = size.supersampling;
  const PixelRect part = PartOf(size, wanted);
  if (size.width <= 0 || size.height <= 0 || n <= 0) throw std::invalid_argument("empty picture");
  // The bounds are written as width > size.width - x, after x >= 0 is known, so no sum of two ints
  // is formed.
  if (part.x < 0 || part.y < 0 || part.width > size.width - part.x || part.height > size.height - part.y)
    throw std::invalid_argument("a part outside the picture");

  // Every count is 0 .. maxIter: its colour is looked up once.
  const int maxIter = std::max(view.maxIter, 0);
  // With a negative maxIter clamped to 0 the table still has one entry, and the clamp in the
  // lambda keeps every lookup inside the table.
  std::vector<tk::Color> colourOf(static_cast<std::size_t>(maxIter) + 1);
  for (int c = 0; c <= maxIter; ++c) colourOf[c] = colouring.Pixel(c);
  auto colour = [&](int count) { return colourOf[std::clamp(count, 0, maxIter)]; };

  // The sub-pixels of the whole picture, counted only in the part's window of them.
  engine::RenderJob job = view;
  // Counting in the whole picture's sub-pixel coordinates, limited to the part's columns and rows,
  // is what makes a tile's pixels equal the whole picture's there.
  job.width = size.width * n;
  job.height = size.height * n;
  job.keepAspect = size.keepAspect;
  job.firstColumn = part.x * n;
  job.columns = part.width * n;

  const std::int64_t subWidth = job.columns;
  // For a part 1000 pixels wide at n = 2: subWidth 2000, 2^21 / 4000 = 524 rows, that is 1048
  // sub-rows of 2000 counts. The clamp gives at least one row for a very wide picture and no more
  // rows than the part has.
  const std::int64_t chosen = size.bandRows > 0 ? size.bandRows : BandSubPixels / (subWidth * n);
  const int bandRows = static_cast<int>(std::clamp<std::int64_t>(chosen, 1, part.height));
  std::vector<int> counts(static_cast<std::size_t>(bandRows) * n * subWidth);
  std::vector<tk::Color> pixels(static_cast<std::size_t>(bandRows) * part.width);
  const std::uint32_t samples = static_cast<std::uint32_t>(n) * n;

  for (int first = 0; first < part.height; first += bandRows) {
    // The last band may be shorter; the buffers stay at full-band size.
    const int rows = std::min(bandRows, part.height - first);
    job.firstRow = (part.y + first) * n;
    job.rows = rows * n;
    engine::RenderCounts(job, counts.data());
    // With n = 1, subWidth equals part.width, so counts lie row by row exactly like pixels.
    if (n == 1) {
      const std::size_t total = static_cast<std::size_t>(rows) * part.width;
      for (std::size_t i = 0; i < total; ++i) pixels[i] = colour(counts[i]);
    } else {
      for (int row = 0; row < rows; ++row)
        for (int x = 0; x < part.width; ++x) {
          std::uint32_t red = 0, green = 0, blue = 0;
          for (int j = 0; j < n; ++j) {
            // For n = 2, pixel (3, 1), j = 1: sub-row 1 * 2 + 1 = 3, starting at column 6.
            const int* sub = counts.data() + (static_cast<std::int64_t>(row) * n + j) * subWidth +
                             static_cast<std::int64_t>(x) * n;
            // The channels the display shows: a direct colour beyond the range keeps its low 24 bits.
            for (int i = 0; i < n; ++i) {
              const tk::Color c = colour(sub[i]);
              red += c & 0xFF;
              green += (c >> 8) & 0xFF;
              blue += (c >> 16) & 0xFF;
            }
          }
          pixels[static_cast<std::size_t>(row) * part.width + x] = Average(red, green, blue, samples);
        }
    }
    sink.Rows(first, rows, pixels.data());
    // After a stop, the result is still true when the band just written was the last one.
    if (progress && !progress(static_cast<double>(first + rows) / part.height)) return first + rows == part.height;
  }
  return true;
}

void CanvasSink::Rows(int firstRow, int count, const tk::Color* pixels) {
  const std::size_t width = static_cast<std::size_t>(Picture.Width());
  // The canvas is taken to be as wide as the rows it gets; band rows land at firstRow * width.
  std::copy(pixels, pixels + width * count, Picture.Data() + width * firstRow);
  Picture.Touch();
}
