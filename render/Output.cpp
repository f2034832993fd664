#include "render/Output.h"

#include <stdexcept>

#include "full/Bitmap.h"
#include "render/PngFile.h"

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
  const std::string& path_;
};

}  // namespace

void WritePicture(TMainForm& window, const PictureSize& size, const std::string& path, PictureType type,
                  const std::function<void(double)>& progress) {
  if (type == PictureType::Png) {
    PngFile file;
    file.Open(path, size.width, size.height);
    RenderPicture(window, size, file, progress);
    file.Finish();
    return;
  }
  BitmapFile file;
  BitmapSink sink(file, path);
  if (!file.Open(path, size.width, size.height)) sink.Fail();
  RenderPicture(window, size, sink, progress);
  if (!file.Commit()) sink.Fail();
}

}  // namespace render
