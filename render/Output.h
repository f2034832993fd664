#pragma once
// The window's picture written as a file, PNG or BMP (the bitmap the full-screen window saves),
// band by band as the rows are finished: memory follows the band, not the picture.

#include <functional>
#include <string>

#include "app/Main.h"
#include "render/Options.h"
#include "render/Picture.h"

namespace render {

// The folders on the way to the file `path`, made where missing. Throws std::runtime_error
// saying why one cannot be made.
void MakeFolders(const std::string& path);

// Renders the window's current picture at `size` (or its `part`, see RenderPicture) into
// `path`, written whole or not at all (an old file of that name stays as it was); the folders
// on its way are made when missing. Throws std::runtime_error saying why it failed.
void WritePicture(TMainForm& window, const PictureSize& size, const std::string& path, PictureType type,
                  const std::function<void(double)>& progress = {}, const PixelRect& part = {});

}  // namespace render
