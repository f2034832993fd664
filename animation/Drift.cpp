#include "animation/Drift.h"

#include <cmath>

#include "engine/Numbers.h"

float Drifted(float coef, float step, float weight) {
  // A weight of 0 holds the coefficient still even when the step is not finite (a typed 1e39
  // reads as an infinite step, and infinity times 0 would make every resting coefficient NaN).
  if (weight == 0 && !std::isfinite(step)) return coef;
  return static_cast<float>(coef + static_cast<engine::Extended>(step) * weight);
}

void DriftTick(float (&coef)[12], const float (&weights)[12], float step) {
  for (int i = 0; i < 12; ++i) coef[i] = Drifted(coef[i], step, weights[i]);
}
