#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animation/Zoom.h"
#include "app/StartValues.h"

namespace {

constexpr float Min = start::MinScale, Max = start::MaxScale, In = start::ZoomFactor;

TEST(ZoomPeriod, OneZoomInAndOutFromTheStartValuesIs308Ticks) {
  EXPECT_EQ(ZoomPeriod(start::Scale, In, Min, Max, 1000000), 308);
  // Tick 308 is where the zoom comes back: within half a step of 9.9, moving in again.
  float scale = start::Scale, factor = In;
  for (int t = 0; t < 308; ++t) ZoomTick(scale, factor, Min, Max);
  EXPECT_NEAR(scale, 9.900032f, 1e-6f);
  EXPECT_EQ(factor, In);
}

TEST(ZoomPeriod, FromAnyScaleAndDirection) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float scale, factor;
    int period;
  } cases[] = {
      // Beyond the turning points one step does not bring back: the scale alternates.
      {100.0f, In, 2}, {0.0f, In, 2}, {-5.0f, In, 2}, {nan, In, 2}, {inf, In, 2}, {1e-9f, 1.1111112f, 2},
      // A factor of 1 never moves.
      {5.0f, 1.0f, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ZoomPeriod(c.scale, c.factor, Min, Max, 1000), c.period) << c.scale;

  // Inside, from either direction and any point of the way, one period comes back to the
  // first scale moving the first way.
  for (float first : {9.9f, 3.0f, 0.001f, 2e-6f})
    for (float factor : {In, 1.1111112f}) {
      const auto period = ZoomPeriod(first, factor, Min, Max, 1000);
      ASSERT_TRUE(period) << first;
      EXPECT_GE(*period, 306) << first;
      EXPECT_LE(*period, 309) << first;
      float scale = first, f = factor;
      for (int t = 0; t < *period; ++t) ZoomTick(scale, f, Min, Max);
      EXPECT_EQ(f, factor) << first;
      EXPECT_LT(std::abs(std::log(scale / first)), std::abs(std::log(factor)) / 2) << first;
    }
  EXPECT_FALSE(ZoomPeriod(9.9f, In, Min, Max, 307));
}

}  // namespace
