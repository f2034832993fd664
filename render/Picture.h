#pragma once
// The main window's picture at any size, rendered a band of rows at a time so that memory
// grows with the picture's width, not with its area.

#include <functional>

#include "app/Main.h"
#include "full/PictureBands.h"

namespace render {

using ::CanvasSink;
using ::PartOf;
using ::PictureSize;
using ::PixelRect;
using ::RowSink;

// Renders the window's current picture at `size` into `sink` by the rules of a full-screen
// render (RenderTo on an image other than Image1): the view's square spans the whole
// picture (or, with keepAspect, fits its shorter side), and the palette is the one the last
// render of the main picture left, spread over its RealColors with full range. So at a size
// within the count buffer the pixels are exactly those RenderTo paints. Supersampling and
// `part` as RenderBands has them.
//
// `progress`, when given, hears the share of the rows done after each band.
void RenderPicture(TMainForm& window, const PictureSize& size, RowSink& sink,
                   const std::function<void(double)>& progress = {}, const PixelRect& part = {});

}  // namespace render
