#pragma once
// The explorer's view: the square of side Scale about the centre, kept square and fitting the
// picture's shorter side, so a circle of the plane stays round at any window size. The moves a
// user makes on it (zoom about a point, drag, box, recentre) as transforms of the picture's
// state; positions are in the picture's device pixels and may fall between pixels.

#include "engine/Map.h"
#include "themes/PictureState.h"

namespace explorer {

// The sides of the view's square the moves keep to: far below the smallest the float centre
// cannot move by a pixel any more; far beyond the largest every point escapes at once.
inline constexpr float LeastScale = 1e-7f;
inline constexpr float MostScale = 1000.0f;

struct PlanePoint {
  engine::Extended x;
  engine::Extended y;
};

class View {
 public:
  View(int width, int height) : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The plane's extent across and down the picture of a state.
  engine::ViewSpans Spans(const picture::State& s) const;
  // Plane units per pixel, the same across and down.
  engine::Extended Unit(const picture::State& s) const;
  // The plane point at a position, in extended precision.
  PlanePoint At(const picture::State& s, double x, double y) const;
  // The start point of pixel (px, py), exactly as the render takes it.
  engine::Point StartPoint(const picture::State& s, int px, int py) const;

  // The scale times `factor` (kept within LeastScale .. MostScale), the plane point under
  // (x, y) staying under it.
  picture::State ZoomedAbout(picture::State s, double x, double y, double factor) const;
  // Moved with the pointer by (dx, dy) pixels: the picture follows the drag.
  picture::State Panned(picture::State s, double dx, double dy) const;
  // The rectangle between two corners filling the picture, its centre the new centre. A box
  // narrower or shorter than MinBox pixels changes nothing.
  static constexpr double MinBox = 4;
  picture::State Boxed(picture::State s, double x0, double y0, double x1, double y1) const;
  // Pixel (px, py)'s start point as the new centre, the scale kept.
  picture::State Recentred(picture::State s, int px, int py) const;

 private:
  int width_;
  int height_;
};

}  // namespace explorer
