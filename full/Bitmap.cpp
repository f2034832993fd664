/*
 * Writes and reads uncompressed 24-bit bitmaps: two headers, then bottom-up rows each padded to
 * four bytes. EncodeBitmap builds a whole file in memory. BitmapFile writes to disk in order: Open
 * writes the headers, Rows places each band, and Commit requires the row total to equal the
 * height. The first failure is kept, later calls return false, and SaveBitmap chains the three
 * steps. DecodeBitmap reads either row order.
 */
#include "full/Bitmap.h"

#include <limits>

namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t PixelOffset = FileHeaderSize + InfoHeaderSize;
// 96 dots per inch, the resolution a Windows desktop gives a bitmap it saves.
constexpr std::int32_t PixelsPerMetre = 3780;

// Three bytes a pixel, rounded up to four: width 5 gives 15, padded to 16.
std::uint64_t RowBytes(int width) { return (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4; }

std::uint64_t FileBytes(int width, int height) {
  // For example, width 5 and height 2 give 54 + 2 × 16 = 86 bytes.
  return PixelOffset + RowBytes(width) * static_cast<std::uint64_t>(height);
}

// Little-endian whatever the host is: the format fixes the byte order.
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The two headers before the pixels.
void PutHeaders(std::uint8_t* p, int width, int height) {
  const std::uint64_t total = FileBytes(width, height);
  const std::uint64_t stride = RowBytes(width);
  // BITMAPFILEHEADER
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, static_cast<std::uint32_t>(total));
  Put32(p + 6, 0);  // two reserved words
  Put32(p + 10, PixelOffset);
  // BITMAPINFOHEADER; a positive height means the rows run bottom-up.
  std::uint8_t* info = p + FileHeaderSize;
  Put32(info + 0, InfoHeaderSize);
  Put32(info + 4, static_cast<std::uint32_t>(width));
  Put32(info + 8, static_cast<std::uint32_t>(height));
  Put16(info + 12, 1);   // planes
  Put16(info + 14, 24);  // bits per pixel
  Put32(info + 16, 0);   // BI_RGB, no compression
  Put32(info + 20, static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(height)));
  Put32(info + 24, static_cast<std::uint32_t>(PixelsPerMetre));
  Put32(info + 28, static_cast<std::uint32_t>(PixelsPerMetre));
  Put32(info + 32, 0);  // colours used: none, there is no colour table
  Put32(info + 36, 0);  // important colours: all
}

// One row as the file holds it: blue, green, red for each pixel; the padding bytes stay as
// they are (0).
void PutRow(std::uint8_t* row, const tk::Color* source, int width) {
  for (int x = 0; x < width; ++x) {
    const tk::Color c = source[x];
    // The colour number's low byte is red and its third byte blue, so blue-green-red takes them
    // from high to low.
    row[3 * x + 0] = static_cast<std::uint8_t>(c >> 16);  // blue
    row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);   // green
    row[3 * x + 2] = static_cast<std::uint8_t>(c);        // red
  }
}

// The header's size fields are 32 bits wide.
bool Fits(int width, int height) {
  // Computed in 64 bits, so a size past the 32-bit maximum is caught rather than wrapped.
  return FileBytes(width, height) <= std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

std::vector<std::uint8_t> EncodeBitmap(const tk::Canvas& canvas) {
  const int width = canvas.Width();
  const int height = canvas.Height();
  if (!Fits(width, height)) return {};
  const std::size_t stride = static_cast<std::size_t>(RowBytes(width));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(FileBytes(width, height)), 0);
  PutHeaders(bytes.data(), width, height);
  // Canvas row y goes to file row height - 1 - y: with height 3, the top row is last in the file.
  for (int y = 0; y < height; ++y)
    PutRow(bytes.data() + PixelOffset + stride * static_cast<std::size_t>(height - 1 - y),
           canvas.Data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width);
  return bytes;
}

bool BitmapFile::Fail(const std::string& why) {
  // Only the first reason is kept, so a later failure cannot hide the cause.
  if (error_.empty()) error_ = why;
  file_.Abandon();
  return false;
}

bool BitmapFile::Open(const std::string& path, int width, int height) {
  error_.clear();
  width_ = width;
  height_ = height;
  rowsWritten_ = 0;
  if (width < 0 || height < 0 || !Fits(width, height))
    return Fail("the picture is too large for a bitmap file");
  if (!file_.Open(path)) return Fail(file_.Error());
  std::uint8_t headers[PixelOffset] = {};
  PutHeaders(headers, width, height);
  if (!file_.Write(headers, sizeof headers)) return Fail(file_.Error());
  return true;
}

bool BitmapFile::Rows(int firstRow, int count, const tk::Color* pixels) {
  if (!error_.empty()) return false;
  if (count <= 0) return true;
  // Written as count > height - firstRow so that firstRow + count cannot overflow.
  if (firstRow < 0 || count > height_ - firstRow) return Fail("rows outside the picture");
  // The band's rows lie in the file one after the other, the band's last row first.
  const std::size_t stride = static_cast<std::size_t>(RowBytes(width_));
  band_.assign(stride * static_cast<std::size_t>(count), 0);
  for (int r = 0; r < count; ++r)
    PutRow(band_.data() + stride * static_cast<std::size_t>(count - 1 - r),
           pixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(width_), width_);
  // The band ends at file row height - firstRow - 1. With height 10, firstRow 2 and count 3 it
  // starts at file row 5. Picture row 2, placed 2 rows into the band, lands on file row 7.
  const std::uint64_t at = PixelOffset + stride * static_cast<std::uint64_t>(height_ - firstRow - count);
  if (!file_.WriteAt(at, band_.data(), band_.size())) return Fail(file_.Error());
  rowsWritten_ += count;
  return true;
}

bool BitmapFile::Commit() {
  if (!error_.empty()) return false;
  band_ = {};
  if (rowsWritten_ != height_) return Fail("the picture is not complete");
  if (!file_.Commit()) return Fail(file_.Error());
  return true;
}

bool SaveBitmap(const tk::Canvas& canvas, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "Cannot save the picture as \"" + path + "\": " + why + ".";
    return false;
  };
  if (path.empty()) return fail("no file name was given");
  BitmapFile file;
  // Stops at the first failing step; file.Error() then holds that step's reason.
  if (!file.Open(path, canvas.Width(), canvas.Height()) || !file.Rows(0, canvas.Height(), canvas.Data()) ||
      !file.Commit())
    return fail(file.Error());
  return true;
}

namespace {
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
}  // namespace

bool DecodeBitmap(const std::uint8_t* bytes, std::size_t size, tk::Canvas& canvas) {
  if (size < FileHeaderSize + InfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const std::uint8_t* info = bytes + FileHeaderSize;
  const std::int64_t width = static_cast<std::int32_t>(Get32(info + 4));
  // A positive height means bottom-up rows and a negative one top-down. Widening to 64 bits lets
  // the most negative value be negated.
  const std::int64_t rawHeight = static_cast<std::int32_t>(Get32(info + 8));
  const bool bottomUp = rawHeight > 0;
  const std::int64_t height = bottomUp ? rawHeight : -rawHeight;
  const std::uint32_t offset = Get32(bytes + 10);
  // Longer info headers pass. Bytes 14 and 15 hold the 16-bit bit count, which must be 24, and
  // compression must be none.
  if (Get32(info) < InfoHeaderSize || info[14] != 24 || info[15] != 0 || Get32(info + 16) != 0) return false;
  if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return false;
  const std::uint64_t stride = RowBytes(static_cast<int>(width));
  // Checking offset ≤ size first and then comparing with size - offset keeps the sum from
  // overflowing.
  if (offset > size || stride * static_cast<std::uint64_t>(height) > size - offset) return false;
  canvas.Resize(static_cast<int>(width), static_cast<int>(height));
  tk::Color* out = canvas.Data();
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes + offset + stride * static_cast<std::uint64_t>(bottomUp ? height - 1 - y : y);
    for (std::int64_t x = 0; x < width; ++x)
      out[y * width + x] = tk::RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  canvas.Touch();
  return true;
}
