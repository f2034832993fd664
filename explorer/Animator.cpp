/*
 * Ties the animation to a clock. Run and SetSpeed fix the time of tick 0 and clear the tick count.
 * Advance applies through Tick the ticks that fell due since then. Each tick either zooms the
 * scale or drifts the coefficients by the step.
 */
#include "explorer/Animator.h"

#include <algorithm>
#include <cmath>

#include "animation/Drift.h"
#include "animation/Zoom.h"
#include "app/StartValues.h"

namespace explorer {

void Animator::Run(bool run, double seconds) {
  running_ = run;
  origin_ = seconds;
  ticks_ = 0;
}

void Animator::SetSpeed(double ticksPerSecond, double seconds) {
  speed_ = std::clamp(ticksPerSecond, LeastSpeed, MostSpeed);
  // The ticks from now on at the new speed.
  origin_ = seconds;
  ticks_ = 0;
}

void Animator::Reverse(picture::State& state) {
  if (mode_ == AnimationMode::Scale)
    zoomFactor_ = static_cast<float>(1.0L / zoomFactor_);
  else
    state.Step = picture::StepAsShown(-state.Step);
}

void Animator::Tick(picture::State& state) {
  if (mode_ == AnimationMode::Scale) {
    ZoomTick(state.Scale, zoomFactor_, start::MinScale, start::MaxScale);
  } else {
    float coef[12], weights[12];
    std::copy(state.Coef.begin(), state.Coef.end(), coef);
    std::copy(state.CoefStep.begin(), state.CoefStep.end(), weights);
    DriftTick(coef, weights, state.Step);
    // Only the coefficients are written back; the weights are only read.
    std::copy(std::begin(coef), std::end(coef), state.Coef.begin());
  }
}

int Animator::Advance(double seconds, picture::State& state) {
  if (!running_) return 0;
  // Ticks due since origin_: for example, 2.5 s at speed 50 gives floor(125) = 125.
  const long long due = static_cast<long long>(std::floor((seconds - origin_) * speed_));
  long long n = due - ticks_;
  if (n <= 0) return 0;
  // For example, with ticks_ at 10 and 200 due, ticks_ becomes 150 and 50 ticks run, so ticks_
  // ends at 200.
  if (n > MostTicksAtOnce) {
    // Skip what the stall missed: the clock starts again from here.
    ticks_ = due - MostTicksAtOnce;
    n = MostTicksAtOnce;
  }
  for (long long i = 0; i < n; ++i) Tick(state);
  ticks_ += n;
  return static_cast<int>(n);
}

}  // namespace explorer
