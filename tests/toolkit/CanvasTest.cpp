/*
 * Tests for tk::Canvas drawing, as its pixels show after each call. A fresh canvas reads white,
 * lines leave their end pixel unpainted and move the pen there, and anything outside the canvas
 * reads as 0 and is not written. Pie and Arc run counter-clockwise from the direction of their
 * first point to that of their second; two points in one direction give the whole ellipse. A whole
 * white ellipse with the same pen wipes any arc drawn over the same rectangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "toolkit/Canvas.h"

namespace {

TEST(Canvas, LineLeavesItsEndPointAndMovesThePen) {
  tk::Canvas c(10, 10);
  c.Pen.Color = 0x123456;
  c.MoveTo(1, 1);
  c.LineTo(5, 1);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(c.GetPixel(x, 1), 0x123456u) << x;
  // (5,1) stays white: LineTo paints from the pen up to, but not including, the target.
  EXPECT_EQ(c.GetPixel(5, 1), tk::clWhite);
  c.LineTo(5, 4);
  // The second line starts at the pen, (5,1), so it paints the pixel the first one left.
  EXPECT_EQ(c.GetPixel(5, 1), 0x123456u);
  EXPECT_EQ(c.GetPixel(5, 4), tk::clWhite);
  EXPECT_EQ(c.PenX(), 5);
}

TEST(Canvas, OutsideTheCanvasReadsBlackAndWritesNothing) {
  tk::Canvas c(4, 4);
  c.SetPixel(-1, 0, 0x111111);
  c.SetPixel(4, 0, 0x111111);
  // Reading outside gives 0 (black), not the white of the background.
  EXPECT_EQ(c.GetPixel(-1, 0), 0u);
  c.Pixels(2, 3) = 0xABCDEF;
  EXPECT_EQ(static_cast<tk::Color>(c.Pixels(2, 3)), 0xABCDEFu);
  c.Pen.Color = 0x0F0F0F;
  c.MoveTo(-20, -20);
  // Only the stretch from (0,0) to (3,3) lies on the 4x4 canvas. It is drawn, and the rest is
  // skipped.
  c.LineTo(30, 30);  // clipped, no crash
  EXPECT_EQ(c.GetPixel(1, 1), 0x0F0F0Fu);
}

TEST(Canvas, ResizeKeepsTheOverlap) {
  tk::Canvas c(4, 4);
  c.SetPixel(1, 1, 0x010203);
  // The 8x2 canvas keeps the 4x2 overlap, which holds (1,1). Pixels that are new, such as (7,1),
  // read white.
  c.Resize(8, 2);
  EXPECT_EQ(c.GetPixel(1, 1), 0x010203u);
  EXPECT_EQ(c.GetPixel(7, 1), tk::clWhite);
}

TEST(Canvas, PieGoesCounterClockwiseFromTheFirstPoint) {
  tk::Canvas c(41, 41);
  c.Brush.Color = 0x0000FF;
  c.Pen.Color = 0x0000FF;
  // From the bottom point counter-clockwise to the right point: the lower-right quarter.
  c.Pie(0, 0, 40, 40, 20, 40, 40, 20);
  EXPECT_EQ(c.GetPixel(30, 30), 0x0000FFu);
  EXPECT_EQ(c.GetPixel(10, 10), tk::clWhite);
  EXPECT_EQ(c.GetPixel(10, 30), tk::clWhite);
  EXPECT_EQ(c.GetPixel(30, 10), tk::clWhite);
  // The other way round: three quarters.
  tk::Canvas d(41, 41);
  d.Brush.Color = d.Pen.Color = 0x00FF00;
  d.Pie(0, 0, 40, 40, 40, 20, 20, 40);
  EXPECT_EQ(d.GetPixel(30, 30), tk::clWhite);
  EXPECT_EQ(d.GetPixel(10, 10), 0x00FF00u);
  EXPECT_EQ(d.GetPixel(10, 30), 0x00FF00u);
  EXPECT_EQ(d.GetPixel(30, 10), 0x00FF00u);
}

TEST(Canvas, ArcWithCoincidingPointsIsTheWholeEllipse) {
  tk::Canvas c(41, 41);
  c.Pen.Color = 0x008000;
  // Both points lie up and to the right of the centre (20,20), so the arc closes on itself.
  c.Arc(0, 0, 40, 40, 40, 0, 40, 0);
  EXPECT_EQ(c.GetPixel(20, 0), 0x008000u);
  EXPECT_EQ(c.GetPixel(0, 20), 0x008000u);
  EXPECT_EQ(c.GetPixel(20, 40), 0x008000u);
  EXPECT_EQ(c.GetPixel(20, 20), tk::clWhite);
  tk::Canvas d(41, 41);
  d.Pen.Color = 0x008000;
  d.Arc(0, 0, 40, 40, 20, 0, 40, 20);  // top to right, counter-clockwise: the long way
  EXPECT_EQ(d.GetPixel(0, 20), 0x008000u);
  EXPECT_EQ(d.GetPixel(20, 40), 0x008000u);
  // (34,6) lies on the short quarter at 45 degrees: 20 + 20·cos 45° ≈ 34.1 and 20 − 14.1 ≈ 5.9.
  // The long way round skips it.
  EXPECT_NE(d.GetPixel(34, 6), 0x008000u);
}

// The whole ellipse drawn with a pen covers every pixel that an arc over the same rectangle drew
// with a pen of the same width: the colour wheel wipes its old arcs with a white ring.
TEST(Canvas, TheWholeEllipseCoversEveryArcOfTheSameRectangleAndPen) {
  struct Box {
    int x1, y1, x2, y2;
  } boxes[] = {{7, 7, 83, 83}, {0, 0, 40, 40}, {3, 10, 60, 31}, {2, 2, 9, 9}};
  constexpr tk::Color Green = 0x008000;
  // Gives a point 100 pixels from the box centre at the given angle. That is beyond every box, so
  // only its direction counts.
  auto radial = [](const Box& b, int degrees, int& x, int& y) {
    const double a = degrees * 3.141592653589793 / 180;
    x = static_cast<int>(std::lround((b.x1 + b.x2) / 2.0 + 100 * std::cos(a)));
    y = static_cast<int>(std::lround((b.y1 + b.y2) / 2.0 + 100 * std::sin(a)));
  };
  // 4 boxes, 3 widths, 16 starts (0 to 345 by 23) and 13 ends (1 to 349 by 29): 2496 arcs.
  for (const Box& b : boxes)
    for (int width : {1, 2, 3})
      for (int from = 0; from < 360; from += 23)
        for (int to = 1; to < 360; to += 29) {
          tk::Canvas c(90, 90);
          int x3, y3, x4, y4;
          radial(b, from, x3, y3);
          radial(b, to, x4, y4);
          c.Pen.Width = width;
          c.Pen.Color = Green;
          c.Arc(b.x1, b.y1, b.x2, b.y2, x3, y3, x4, y4);
          // The arc must have drawn something, or the zero count below would prove nothing.
          ASSERT_NE(std::count(c.Data(), c.Data() + 90 * 90, Green), 0);
          c.Pen.Color = tk::clWhite;
          // Coinciding points give the whole ellipse, drawn in white with the same width.
          c.Arc(b.x1, b.y1, b.x2, b.y2, b.x2, 0, b.x2, 0);
          EXPECT_EQ(std::count(c.Data(), c.Data() + 90 * 90, Green), 0)
              << "box " << b.x1 << "," << b.y1 << "-" << b.x2 << "," << b.y2 << " pen " << width << " from "
              << from << " to " << to;
        }
}

}  // namespace
