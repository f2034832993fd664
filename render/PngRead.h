#pragma once
// Reading a PNG file row by row, so that the tiles of a poster or the frames of an animation
// can be joined without holding more than a row of each.

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/Canvas.h"

// libpng's two structures, as its header names them.
struct png_struct_def;
struct png_info_def;

namespace render {

class PngRead {
 public:
  PngRead() = default;
  ~PngRead();
  PngRead(const PngRead&) = delete;
  PngRead& operator=(const PngRead&) = delete;

  // Opens the file and reads its header. Throws std::runtime_error saying why it cannot
  // ("cannot read "f.png": No such file or directory", "... not a PNG file").
  void Open(const std::string& path);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The next row as colour values (red + 256 green + 65536 blue), whatever the file's colour
  // type and depth. Throws std::runtime_error when the file ends early or is damaged.
  void Row(tk::Color* pixels);

 private:
  // libpng reports errors by a jump out of its call; these run one call each and say whether
  // it returned. Nothing with a destructor lives between the jump's two ends.
  bool ReadHeader();
  bool ReadRow(unsigned char* row);
  [[noreturn]] void Fail(const std::string& why);
  static void OnError(png_struct_def* png, const char* message);
  static void OnWarning(png_struct_def* png, const char* message);
  void Close();

  std::string path_;
  std::FILE* file_ = nullptr;
  png_struct_def* png_ = nullptr;
  png_info_def* info_ = nullptr;
  char error_[256] = {};
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned char> row_;
};

}  // namespace render
