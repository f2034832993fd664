/*
 * Writes the window's picture to a PNG or BMP file, making the folders on its path first. PNG goes
 * straight to the PNG file, passed to RenderPicture as the sink; BMP goes through a small sink
 * that forwards each band's rows to the bitmap file and turns any failed write, open or commit
 * into a std::runtime_error naming the path and the file's own error text.
 */
#include "render/Output.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "full/Bitmap.h"
#include "full/PngFile.h"

namespace render {

namespace {

// The rows of a picture straight into a bitmap file.
class BitmapSink : public RowSink {
 public:
  BitmapSink(BitmapFile& file, const std::string& path) : file_(file), path_(path) {}
  void Rows(int firstRow, int count, const tk::Color* pixels) override {
    if (!file_.Rows(firstRow, count, pixels)) Fail();
  }
  [[noreturn]] void Fail() const {
    throw std::runtime_error("cannot write \"" + path_ + "\": " + file_.Error());
  }

 private:
  BitmapFile& file_;
  // Held by reference, so the string must outlive the sink.
  const std::string& path_;
};

}  // namespace

void MakeFolders(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as "quadrivia.png" has no folder, so there is nothing to make.
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot make the folder \"" + folder.string() + "\": " + error.message());
}

void WritePicture(TMainForm& window, const PictureSize& size, const std::string& path, PictureType type,
                  const std::function<void(double)>& progress, const PixelRect& part) {
  MakeFolders(path);
  // The file is sized to the rectangle actually rendered, so its dimensions match the rows that
  // arrive.
  const PixelRect made = PartOf(size, part);
  if (type == PictureType::Png) {
    PngFile file;
    file.Open(path, made.width, made.height);
    RenderPicture(window, size, file, progress, part);
    file.Finish();
    return;
  }
  BitmapFile file;
  BitmapSink sink(file, path);
  if (!file.Open(path, made.width, made.height)) sink.Fail();
  RenderPicture(window, size, sink, progress, part);
  if (!file.Commit()) sink.Fail();
}

}  // namespace render
