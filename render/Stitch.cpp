/*
 * Joins separately rendered PNG files into one picture or one video. Both joins first pass every
 * input through Problems, which gathers FileProblem's findings and throws before any output is
 * opened. The message names at most four files and counts the rest. StitchTiles then opens one row
 * of tiles at a time and copies their pixel rows side by side into one row of the output.
 * StitchFrames hands the frame files to FeedVideo in FrameOrder's order. Each file is opened again
 * when it is used and its size is compared once more.
 */
#include "render/Stitch.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "full/PngFile.h"
#include "render/AnimationVideo.h"
#include "render/FileNames.h"
#include "render/PngRead.h"
#include "render/Video.h"

namespace render {

namespace {

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// What is wrong with a file that should be a width x height PNG picture, or "".
std::string FileProblem(const std::string& path, int width, int height) {
  // With the error_code form, a path that cannot be examined counts as missing instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return "is missing";
  PngRead file;
  try {
    file.Open(path);
  } catch (const std::runtime_error&) {
    // A read failure of something that is not a regular file, a folder for instance, is reported
    // as "is not a file".
    return std::filesystem::is_regular_file(path, ec) ? "is not a PNG file that can be read" : "is not a file";
  }
  if (file.Width() != width || file.Height() != height)
    return "is " + SizeText(file.Width(), file.Height()) + ", not " + SizeText(width, height);
  return "";
}

// The problems of the files to be joined: the first few named, then how many more.
class Problems {
 public:
  void Check(const std::string& what, const std::string& path, int width, int height) {
    const std::string problem = FileProblem(path, width, height);
    if (problem.empty()) return;
    // count_ keeps counting past Named so Refuse can say how many more there were: with six bad
    // tiles, four are named, followed by "and 2 more".
    if (++count_ <= Named) text_ += (count_ > 1 ? "; " : "") + what + " \"" + path + "\" " + problem;
  }
  // Throws, when there are any, saying that `whole` cannot be made.
  void Refuse(const std::string& whole) const {
    if (count_ == 0) return;
    std::string message = "cannot make " + whole + ": " + text_;
    if (count_ > Named) message += "; and " + std::to_string(count_ - Named) + " more";
    throw std::runtime_error(message);
  }

 private:
  static constexpr int Named = 4;
  int count_ = 0;
  std::string text_;
};

}  // namespace

void StitchTiles(const std::string& output, int width, int height, Grid grid,
                 const std::function<void(double)>& progress) {
  auto tilePath = [&](int k) { return WithSuffix(output, TileSuffix(grid, k)); };
  Problems problems;
  // Every tile is checked before the output is opened, so a bad tile leaves no output file behind.
  for (int k = 0; k < grid.Tiles(); ++k) {
    const PixelRect tile = TileOf(width, height, grid, k);
    problems.Check("tile " + std::to_string(k), tilePath(k), tile.width, tile.height);
  }
  problems.Refuse("\"" + output + "\", a " + SizeText(width, height) + " picture in " +
                  SizeText(grid.columns, grid.rows) + " tiles");

  PngFile file;
  file.Open(output, width, height);
  // One row of the whole picture; each tile's reader writes its part at its column's x offset.
  std::vector<tk::Color> row(static_cast<std::size_t>(width));
  // One reader per column, replaced at each row of tiles, so at most grid.columns tile files are
  // held open; replacing a reader destroys the previous row's reader.
  std::vector<std::unique_ptr<PngRead>> tiles(static_cast<std::size_t>(grid.columns));
  int rowsDone = 0;
  for (int tileRow = 0; tileRow < grid.rows; ++tileRow) {
    // The tiles of this row of tiles, open together.
    for (int c = 0; c < grid.columns; ++c) {
      const int k = tileRow * grid.columns + c;
      const PixelRect tile = TileOf(width, height, grid, k);
      tiles[c] = std::make_unique<PngRead>();
      tiles[c]->Open(tilePath(k));
      // Checked again: a tile may have been replaced since.
      if (tiles[c]->Width() != tile.width || tiles[c]->Height() != tile.height)
        throw std::runtime_error("cannot make \"" + output + "\": tile " + std::to_string(k) + " \"" + tilePath(k) +
                                 "\" changed while the tiles were joined");
    }
    // Every tile of a row of tiles has the same height, so the row's first tile gives it.
    const int rows = TileOf(width, height, grid, tileRow * grid.columns).height;
    for (int y = 0; y < rows; ++y) {
      // A column's x offset is the same in every row of tiles, so tile c of the top row gives it;
      // each reader fills the next row of its own tile.
      for (int c = 0; c < grid.columns; ++c) tiles[c]->Row(row.data() + TileOf(width, height, grid, c).x);
      file.Rows(rowsDone++, 1, row.data());
      // Reported every 64 rows: a 1000-row picture is reported 15 times, the last at 960 of 1000.
      if (progress && rowsDone % 64 == 0) progress(static_cast<double>(rowsDone) / height);
    }
  }
  file.Finish();
}

void StitchFrames(const Request& r, Progress& progress, std::ostream& out, std::ostream& notes) {
  const VideoCodec& codec = CodecOf(r.videoType);
  // An odd side is refused unless r.upscale makes it even. For example, 101x100 at upscale 1 would
  // become 102x100 and is refused, while at upscale 2 the size comes back unchanged and passes.
  if (VideoFrameSize(r.videoType, r.width, r.height, r.upscale) != std::pair(r.width, r.height))
    throw std::runtime_error(std::string(codec.name) + " in yuv420p wants even sides: " +
                             SizeText(r.width, r.height) + " frames cannot be joined into a " + codec.extension +
                             " video; render them at an even size");
  // k counts from 0, while the file names count from r.first.
  auto framePath = [&](int k) { return WithSuffix(r.output, FrameSuffix(r.first + k)); };
  Problems problems;
  for (int k = 0; k < r.frames; ++k) problems.Check("frame " + std::to_string(r.first + k), framePath(k), r.width, r.height);
  problems.Refuse("\"" + r.video + "\" of frames " + std::to_string(r.first) + " to " +
                  std::to_string(r.first + r.frames - 1));

  VideoFile video;
  OpenVideo(video, r, r.width, r.height, notes);
  // Entries are indexes from 0 into the frame files, and each entry is read afresh from its file
  // when its turn comes.
  const std::vector<int> order = FrameOrder(r.frames, r.loop);
  // Every frame file is read into this one canvas, whose pixels are the ones handed to FeedVideo.
  tk::Canvas frame(r.width, r.height);
  FeedVideo(video, order.size(), frame.Data(), progress, nullptr, [&](std::size_t i, const Share& share) {
    PngRead file;
    file.Open(framePath(order[i]));
    if (file.Width() != r.width || file.Height() != r.height)
      throw std::runtime_error("cannot make \"" + r.video + "\": frame " + std::to_string(r.first + order[i]) + " \"" +
                               framePath(order[i]) + "\" changed while the frames were joined");
    for (int y = 0; y < r.height; ++y) file.Row(frame.Data() + static_cast<std::size_t>(y) * r.width);
    share(1);
  });
  // The video is named only after FeedVideo has returned, and not at all with r.quiet.
  if (!r.quiet) out << r.video << '\n' << std::flush;
}

}  // namespace render
