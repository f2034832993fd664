/*
 * Maps between the picture's device pixels and the plane through engine::SpansOf, with the view
 * kept square and positions in extended precision. Each move works out the plane point it must
 * keep, changes the scale within LeastScale..MostScale where it zooms, and stores the centre back
 * as float.
 */
#include "explorer/View.h"

#include <algorithm>
#include <cmath>

namespace explorer {

using engine::Extended;

namespace {

float KeptScale(Extended scale) {
  // Written negated so a NaN, which fails every comparison, also becomes LeastScale.
  if (!(scale >= LeastScale)) return LeastScale;  // a NaN too
  if (scale > MostScale) return MostScale;
  return static_cast<float>(scale);
}

}  // namespace

engine::ViewSpans View::Spans(const picture::State& s) const { return engine::SpansOf(width_, height_, s.Scale, true); }

// Across over width; the square view makes it the same down over height.
Extended View::Unit(const picture::State& s) const { return Spans(s).across / width_; }

PlanePoint View::At(const picture::State& s, double x, double y) const {
  const engine::ViewSpans spans = Spans(s);
  // x / width - 0.5 is the share of the span from the centre: x = width lies half a span right of
  // CentreX.
  return {(static_cast<Extended>(x) / width_ - 0.5L) * spans.across + s.CentreX,
          (static_cast<Extended>(y) / height_ - 0.5L) * spans.down + s.CentreY};
}

engine::Point View::StartPoint(const picture::State& s, int px, int py) const {
  return engine::PixelToPlane(px, py, width_, height_, Spans(s), s.CentreX, s.CentreY);
}

picture::State View::ZoomedAbout(picture::State s, double x, double y, double factor) const {
  const PlanePoint p = At(s, x, y);
  s.Scale = KeptScale(static_cast<Extended>(s.Scale) * factor);
  const engine::ViewSpans spans = Spans(s);
  // At's formula solved for the centre with the new spans, so p stays under (x, y) at the new
  // scale.
  s.CentreX = static_cast<float>(p.x - (static_cast<Extended>(x) / width_ - 0.5L) * spans.across);
  s.CentreY = static_cast<float>(p.y - (static_cast<Extended>(y) / height_ - 0.5L) * spans.down);
  return s;
}

picture::State View::Panned(picture::State s, double dx, double dy) const {
  const Extended unit = Unit(s);
  // Subtracted: dragging right by dx moves the centre left, so the plane moves with the pointer.
  s.CentreX = static_cast<float>(s.CentreX - dx * unit);
  s.CentreY = static_cast<float>(s.CentreY - dy * unit);
  return s;
}

picture::State View::Boxed(picture::State s, double x0, double y0, double x1, double y1) const {
  const double w = std::fabs(x1 - x0), h = std::fabs(y1 - y0);
  // Negated so a NaN corner also leaves the state as it is.
  if (!(w >= MinBox && h >= MinBox)) return s;
  const PlanePoint centre = At(s, (x0 + x1) / 2, (y0 + y1) / 2);
  const Extended unit = Unit(s);
  // The box's side in the plane over the share of the square's side that fits across (or
  // down) the picture: the larger of the two, so the whole box shows.
  const Extended shorter = std::min(width_, height_);
  // Example: an 800x600 picture with unit 0.01 and a 400x100 box gives 400*0.01*600/800 = 3 and
  // 100*0.01*600/600 = 1, so scale 3.
  s.Scale = KeptScale(std::max(w * unit * shorter / width_, h * unit * shorter / height_));
  s.CentreX = static_cast<float>(centre.x);
  s.CentreY = static_cast<float>(centre.y);
  return s;
}

picture::State View::Recentred(picture::State s, int px, int py) const {
  // StartPoint rather than At, so the new centre is the very point that pixel renders from.
  const engine::Point p = StartPoint(s, px, py);
  s.CentreX = p.x;
  s.CentreY = p.y;
  return s;
}

}  // namespace explorer
