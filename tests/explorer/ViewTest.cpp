// The explorer's view: zoom about a point, drag, box and recentre, on a square kept square.
#include <gtest/gtest.h>

#include <cmath>

#include "explorer/View.h"

namespace {

using explorer::PlanePoint;
using explorer::View;

picture::State At(float scale, float cx, float cy) {
  picture::State s = picture::StartState();
  s.Scale = scale;
  s.CentreX = cx;
  s.CentreY = cy;
  return s;
}

// How far apart two plane points may lie after a move that rounds the centre to a float: an
// ulp or two of the centre's coordinates, and a millionth of a pixel.
double Slack(const View& v, const picture::State& s) {
  const double ulp = std::ldexp(1.0, std::ilogb(std::max({std::fabs(s.CentreX), std::fabs(s.CentreY), 1e-30f})) - 23);
  return 2 * ulp + static_cast<double>(v.Unit(s)) * 1e-6;
}

struct Sized {
  int w, h;
};
const Sized Sizes[] = {{1920, 1080}, {480, 900}, {640, 640}, {7, 3}};

TEST(View, TheSquareFitsTheShorterSideAndPixelsAreSquare) {
  for (const Sized z : Sizes) {
    SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h));
    const View v(z.w, z.h);
    const picture::State s = At(2.0f, 0.5f, -1.0f);
    // Plane units per pixel the same across and down: a circle stays round.
    const PlanePoint a = v.At(s, 0, 0), b = v.At(s, z.w, z.h);
    EXPECT_NEAR(static_cast<double>((b.x - a.x) / z.w), static_cast<double>((b.y - a.y) / z.h), 1e-15);
    // The shorter side spans the scale exactly, the longer more in proportion.
    const double shorter = z.w <= z.h ? static_cast<double>(b.x - a.x) : static_cast<double>(b.y - a.y);
    EXPECT_NEAR(shorter, 2.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(v.At(s, z.w / 2.0, z.h / 2.0).x), 0.5, 1e-15);
    // The start points of the pixels are the render's.
    engine::RenderJob job = picture::Job(s, z.w, z.h, true);
    for (auto [px, py] : {std::pair{0, 0}, std::pair{z.w - 1, z.h - 1}, std::pair{z.w / 3, z.h / 2}}) {
      EXPECT_EQ(v.StartPoint(s, px, py).x, job.Start(px, py).x);
      EXPECT_EQ(v.StartPoint(s, px, py).y, job.Start(px, py).y);
    }
  }
}

TEST(View, ZoomKeepsThePointUnderThePointer) {
  struct Case {
    double x, y, factor;
    float scale, cx, cy;
  } cases[] = {
      {100, 200, 0.8, 9.9f, 0, 0},        {1919.5, 0, 1.25, 9.9f, 0, 0},  {960, 540, 0.5, 1, 0.25f, -0.3f},
      {13.25, 1070, 0.1, 1e-3f, -1.5f, 0.7f}, {500, 500, 10, 1e-5f, 0.1f, 0.1f}, {0, 0, 0.8, 3, 100, -100},
  };
  const View v(1920, 1080);
  for (const Case& c : cases) {
    const picture::State before = At(c.scale, c.cx, c.cy);
    const picture::State after = v.ZoomedAbout(before, c.x, c.y, c.factor);
    EXPECT_EQ(after.Scale, static_cast<float>(static_cast<double>(c.scale) * c.factor));
    const PlanePoint p = v.At(before, c.x, c.y), q = v.At(after, c.x, c.y);
    EXPECT_NEAR(static_cast<double>(q.x), static_cast<double>(p.x), Slack(v, after)) << c.x << "," << c.y;
    EXPECT_NEAR(static_cast<double>(q.y), static_cast<double>(p.y), Slack(v, after)) << c.x << "," << c.y;
    // Only the view moves.
    EXPECT_EQ(after.Coef, before.Coef);
    EXPECT_EQ(after.MaxIter, before.MaxIter);
  }
}

TEST(View, ZoomStopsAtTheSmallestAndLargestScale) {
  const View v(800, 600);
  EXPECT_EQ(v.ZoomedAbout(At(2e-7f, 0, 0), 10, 10, 0.1).Scale, explorer::LeastScale);
  EXPECT_EQ(v.ZoomedAbout(At(500, 0, 0), 10, 10, 4).Scale, explorer::MostScale);
  EXPECT_EQ(v.ZoomedAbout(At(1, 0, 0), 10, 10, std::nan("")).Scale, explorer::LeastScale);
}

TEST(View, DragMovesThePictureWithThePointer) {
  const View v(1000, 700);
  const picture::State before = At(4, -0.5f, 0.25f);
  for (auto [dx, dy] : {std::pair{35.0, -12.0}, std::pair{-700.0, 300.5}, std::pair{0.0, 1.0}}) {
    const picture::State after = v.Panned(before, dx, dy);
    // What lay under (200, 300) lies under (200 + dx, 300 + dy).
    const PlanePoint p = v.At(before, 200, 300), q = v.At(after, 200 + dx, 300 + dy);
    EXPECT_NEAR(static_cast<double>(q.x), static_cast<double>(p.x), Slack(v, after));
    EXPECT_NEAR(static_cast<double>(q.y), static_cast<double>(p.y), Slack(v, after));
    EXPECT_EQ(after.Scale, before.Scale);
  }
}

TEST(View, ABoxFillsThePicture) {
  const View v(1200, 800);
  const picture::State before = At(3, 0.2f, -0.1f);
  struct Box {
    double x0, y0, x1, y1;
  } boxes[] = {{100, 100, 400, 200}, {900, 700, 800, 100}, {0, 0, 1200, 800}, {600, 400, 620, 410}};
  for (const Box& b : boxes) {
    const picture::State after = v.Boxed(before, b.x0, b.y0, b.x1, b.y1);
    // The box's corners lie inside the new picture, and it touches two opposite edges.
    const PlanePoint c0 = v.At(before, b.x0, b.y0), c1 = v.At(before, b.x1, b.y1);
    const PlanePoint lo = v.At(after, 0, 0), hi = v.At(after, v.Width(), v.Height());
    const double slack = 1e-6 * static_cast<double>(after.Scale);
    for (const PlanePoint& c : {c0, c1}) {
      EXPECT_GE(static_cast<double>(c.x), static_cast<double>(lo.x) - slack);
      EXPECT_LE(static_cast<double>(c.x), static_cast<double>(hi.x) + slack);
      EXPECT_GE(static_cast<double>(c.y), static_cast<double>(lo.y) - slack);
      EXPECT_LE(static_cast<double>(c.y), static_cast<double>(hi.y) + slack);
    }
    const double across = std::fabs(static_cast<double>(c1.x - c0.x)) / static_cast<double>(hi.x - lo.x);
    const double down = std::fabs(static_cast<double>(c1.y - c0.y)) / static_cast<double>(hi.y - lo.y);
    EXPECT_NEAR(std::max(across, down), 1.0, 1e-6);
  }
  // A click that barely moved is no box.
  EXPECT_EQ(v.Boxed(before, 10, 10, 12, 40), before);
}

TEST(View, RecentreTakesThePixelsOwnPoint) {
  const View v(300, 200);
  const picture::State before = At(9.9f, 0, 0);
  const picture::State after = v.Recentred(before, 250, 20);
  const engine::Point p = v.StartPoint(before, 250, 20);
  EXPECT_EQ(after.CentreX, p.x);
  EXPECT_EQ(after.CentreY, p.y);
  EXPECT_EQ(after.Scale, before.Scale);
  // The middle pixel is the centre itself.
  EXPECT_EQ(v.Recentred(before, 150, 100), before);
}

}  // namespace
