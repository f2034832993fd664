#pragma once
// A picture at any size, counted and coloured a band of rows at a time so that memory grows
// with its width, not with its area: the one way quadrivia-render and the explorer make their
// pictures, frames and files.

#include <functional>

#include "engine/Colouring.h"
#include "engine/Render.h"
#include "toolkit/Canvas.h"

// Where the rows of a picture go, top to bottom, as they are finished. Throws on failure.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // `count` rows of the picture's width, from `firstRow` on.
  virtual void Rows(int firstRow, int count, const tk::Color* pixels) = 0;
};

// A rectangle of a picture's pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct PictureSize {
  int width = 0;
  int height = 0;
  int supersampling = 1;
  int bandRows = 0;  // picture rows counted at a time; 0 chooses about two million sub-pixels
  bool keepAspect = false;  // the view's square kept square (engine::SpansOf), not stretched
};

// Renders the picture of `view` (its coefficients, iteration limit and view; its own size and
// band are not read) at `size` into `sink`, each count coloured by `colouring`.
//
// With supersampling N the picture is counted as the N-times wider and taller picture of the
// same view: sub-pixel (i, j) of pixel (px, py) is its pixel (N px + i, N py + j), so the
// sub-pixels spread evenly over the pixel's area and sub-pixel (0, 0) is the pixel's own
// point. The pixel gets the rounded channel averages of its N x N colours; a pixel whose
// sub-pixels all have one colour keeps that colour exactly.
//
// `progress`, when given, hears the share of the rows done after each band, and stops the
// picture by returning false; RenderBands then returns false, the picture unfinished.
//
// `part`, when not empty, is a part of the picture rendered alone as a picture of its own size
// (a tile of a poster): the sink gets its rows, numbered from 0, each the part's width, and its
// pixels are exactly those of the whole picture there.
//
// Throws std::invalid_argument for an empty size or a part outside the picture.
bool RenderBands(const engine::RenderJob& view, const engine::PictureColouring& colouring, const PictureSize& size,
                 RowSink& sink, const std::function<bool(double)>& progress = {}, const PixelRect& part = {});

// The part of a picture of `size` to render: `part`, or the whole picture when it is empty.
PixelRect PartOf(const PictureSize& size, const PixelRect& part);

// A sink that keeps the whole picture.
class CanvasSink : public RowSink {
 public:
  CanvasSink(int width, int height) : Picture(width, height) {}
  void Rows(int firstRow, int count, const tk::Color* pixels) override;

  tk::Canvas Picture;
};
