#include "render/Picture.h"

#include <stdexcept>

namespace render {

void RenderPicture(TMainForm& window, const PictureSize& size, RowSink& sink,
                   const std::function<void(double)>& progress, const PixelRect& part) {
  if (size.width <= 0 || size.height <= 0 || size.supersampling <= 0) throw std::invalid_argument("empty picture");
  // The palette first: for a picture other than the main one it depends on the main picture's
  // count alone, not on this picture's counts.
  if (!window.ReadyToPaint())
    throw std::runtime_error("the picture has fewer colours than \"Min Colors\" asks for");
  RenderBands(
      window.PictureJob(size.width, size.height), window.Colouring(), size, sink,
      [&](double share) {
        if (progress) progress(share);
        return true;
      },
      part);
}

}  // namespace render
