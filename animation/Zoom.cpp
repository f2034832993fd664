/*
 * Moves the scale zoom one tick at a time and counts the ticks until it is back at its start and
 * moving in its first direction.
 */
#include "animation/Zoom.h"

#include <cmath>

#include "engine/Numbers.h"

void ZoomTick(float& scale, float& factor, float minScale, float maxScale) {
  scale = static_cast<float>(static_cast<engine::Extended>(scale) * factor);
  // The negated test is also true for a NaN scale, so a NaN scale flips the factor on every tick.
  if (!(scale >= minScale) || scale > maxScale) factor = static_cast<float>(1.0L / factor);
}

std::optional<int> ZoomPeriod(float scale, float factor, float minScale, float maxScale, int most) {
  const float firstScale = scale;
  const float firstFactor = factor;
  const double halfStep = std::abs(std::log(static_cast<double>(factor))) / 2;
  bool turned = false;
  for (int tick = 1; tick <= most; ++tick) {
    ZoomTick(scale, factor, minScale, maxScale);
    // While the factor differs from the first one, the zoom runs backwards, so no period can end
    // on such a tick.
    if (factor != firstFactor) {
      turned = true;
      continue;
    }
    // The very state of the start (a factor of 1, a scale of 0 or infinity) repeats exactly.
    if (scale == firstScale || (std::isnan(scale) && std::isnan(firstScale))) return tick;
    const double ratio = static_cast<double>(scale) / firstScale;
    // ratio > 0 keeps the logarithm defined: a zero scale, or one whose sign changed, never
    // matches here.
    if (turned && ratio > 0 && std::abs(std::log(ratio)) <= halfStep) return tick;
  }
  return std::nullopt;
}
