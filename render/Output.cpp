#include "render/Output.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "full/Bitmap.h"
#include "full/FileReplacement.h"
#include "render/PngFile.h"

namespace render {

void MakeFolders(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot make the folder \"" + folder.string() + "\": " + error.message());
}

void WritePicture(TMainForm& window, const PictureSize& size, const std::string& path, PictureType type,
                  const std::function<void(double)>& progress, const PixelRect& part) {
  MakeFolders(path);
  if (type == PictureType::Png) {
    PngFile file;
    file.Open(path, PartOf(size, part).width, PartOf(size, part).height);
    RenderPicture(window, size, file, progress, part);
    file.Finish();
    return;
  }
  {
    // A file that cannot be made is told before the render, not after it.
    FileReplacement probe;
    if (!probe.Open(path)) throw std::runtime_error("cannot write \"" + path + "\": " + probe.Error());
  }
  CanvasSink picture(PartOf(size, part).width, PartOf(size, part).height);
  RenderPicture(window, size, picture, progress, part);
  std::string error;
  if (!SaveBitmap(picture.Picture, path, &error)) throw std::runtime_error(error);
}

}  // namespace render
