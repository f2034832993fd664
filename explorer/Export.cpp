/*
 * Renders the state into a PNG file band by band through RenderBands, coloured with the window's
 * main-picture palette. The band height lets progress report at least every sixty-fourth of the
 * rows, and caps each band at about two million sub-pixels.
 */
#include "explorer/Export.h"

#include <algorithm>

#include "full/PictureBands.h"
#include "full/PngFile.h"

namespace explorer {

bool ExportPng(const picture::State& state, int width, int height, int supersampling, const std::string& path,
               const std::function<bool(double)>& progress) {
  const picture::Colouring colouring(state, picture::MainPictureColours(state));
  PngFile file;
  file.Open(path, width, height);
  // Bands of a 64th of the picture at most, so that the progress moves.
  const long long subPixels = static_cast<long long>(width) * supersampling * supersampling;
  // Example: width 1000, supersampling 2, height 1000 gives 4000 sub-pixels a row, (1000+63)/64 =
  // 16 and 2097152/4000 = 524, so 16 rows a band. The outer max keeps one row when a single row
  // alone passes the cap.
  const int bandRows = static_cast<int>(std::max(1LL, std::min((height + 63LL) / 64, (2LL << 20) / subPixels)));
  const PictureSize size{width, height, supersampling, bandRows, true};
  if (!RenderBands(picture::Job(state, 1, 1, true), colouring.Rules(), size, file, progress)) return false;
  // Reached only after every band was written; a stopped render has already returned false.
  file.Finish();
  return true;
}

}  // namespace explorer
