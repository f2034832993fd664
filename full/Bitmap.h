#pragma once
// Saving a picture as a Windows bitmap: 24 bits per pixel, a BITMAPINFOHEADER, rows stored
// bottom-up and padded to four bytes, each pixel as blue, green, red. Files written here open
// in any Windows or Linux viewer and in the Windows program itself.

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/FileReplacement.h"

// The bytes of a bitmap file of the canvas. A colour value with bits above 0xFFFFFF (a direct
// colour beyond the colour range) is stored with its low 24 bits, as the display shows it.
std::vector<std::uint8_t> EncodeBitmap(const tk::Canvas& canvas);

// A bitmap file written a band of rows at a time, top row first, so that a picture larger than
// the memory needs never exists whole: each band goes straight to its place in the file (whose
// rows run bottom-up). The file replaces any file of that name only when it is whole (see
// FileReplacement): until Commit, or when anything fails, an old file of that name stays as it was.
class BitmapFile {
 public:
  // Starts the file. False, with Error() set, when it cannot be made.
  bool Open(const std::string& path, int width, int height);
  // The next `count` rows from `firstRow` on, each `width` colours; a colour's low 24 bits are
  // written, as the display shows them.
  bool Rows(int firstRow, int count, const tk::Color* pixels);
  // Gives the whole file its name.
  bool Commit();
  // Why it failed, in plain words with the system's reason.
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& why);

  FileReplacement file_;
  int width_ = 0;
  int height_ = 0;
  int rowsWritten_ = 0;
  std::vector<std::uint8_t> band_;
  std::string error_;
};

// Writes the canvas to path as a bitmap file, replacing any file of that name (a BitmapFile of
// the whole picture). On failure *error (when given) says what went wrong in plain words with
// the system's reason.
bool SaveBitmap(const tk::Canvas& canvas, const std::string& path, std::string* error = nullptr);

// Reads a 24-bit uncompressed bitmap file's bytes into the canvas (rows bottom-up or top-down).
// False, with the canvas untouched, for anything else or for bytes that are cut short.
bool DecodeBitmap(const std::uint8_t* bytes, std::size_t size, tk::Canvas& canvas);
