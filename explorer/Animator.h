#pragma once
// The explorer's animation: the window's two, tick for tick. In Scale mode every tick zooms
// the view about its centre by the factor, turning back beyond the window's smallest and
// largest scale; in Coeff mode every tick moves each coefficient by the step times its weight.
// Ticks follow the clock at `Speed` a second, however fast the pictures are drawn: a picture
// that takes long is followed by the state of the ticks that fell due meanwhile.

#include "themes/PictureState.h"

namespace explorer {

enum class AnimationMode { Scale, Coeff };

class Animator {
 public:
  static constexpr double LeastSpeed = 1;
  static constexpr double MostSpeed = 1000;
  static constexpr double DefaultSpeed = 50;
  // After a stall (a dialog, a suspended machine) the animation goes on from where it was
  // rather than racing through what it missed.
  static constexpr int MostTicksAtOnce = 50;

  AnimationMode Mode() const { return mode_; }
  void SetMode(AnimationMode mode) { mode_ = mode; }
  bool Running() const { return running_; }
  // Starts (at `seconds` on the clock) or stops.
  void Run(bool run, double seconds);
  double Speed() const { return speed_; }
  void SetSpeed(double ticksPerSecond, double seconds);
  float ZoomFactor() const { return zoomFactor_; }

  // "Back": Scale mode zooms the other way, Coeff mode drifts the other way (the state's step
  // changes sign and goes through the step field's six decimals, as the window's does).
  void Reverse(picture::State& state);
  // One tick of the current mode on `state`.
  void Tick(picture::State& state);
  // The ticks due by `seconds` applied to `state`; how many.
  int Advance(double seconds, picture::State& state);

 private:
  AnimationMode mode_ = AnimationMode::Scale;
  bool running_ = false;
  double speed_ = DefaultSpeed;
  float zoomFactor_ = 0.9f;
  double origin_ = 0;  // the clock's time of tick 0 of this run at this speed
  long long ticks_ = 0;  // ticks taken since origin_
};

}  // namespace explorer
