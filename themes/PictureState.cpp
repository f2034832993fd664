/*
 * Converts a picture between its forms: the start state, a theme record read or written by the
 * catalogue, a render job, and the palette and colouring rules for its counts. Loaded starts from
 * StartState, so any value the record does not overwrite keeps its start value, and Record is its
 * counterpart for Save. Colouring keeps its rules pointing at its own wheel's palette, which is
 * why its copy re-points it after copying the wheel.
 */
#include "themes/PictureState.h"

#include <algorithm>
#include <vector>

#include "app/Main.h"
#include "app/StartValues.h"
#include "engine/NumberText.h"

namespace picture {

State StartState() {
  State s;
  std::copy(std::begin(start::Coef), std::end(start::Coef), s.Coef.begin());
  s.CoefStep.fill(0);
  s.CoefStep[0] = 1;
  s.Step = start::StepUnit;
  s.Scale = start::Scale;
  s.CentreX = start::CentreX;
  s.CentreY = start::CentreY;
  s.MaxIter = start::MaxIter;
  s.UsePalette = start::UsePalette;
  s.PaletteFactor = start::PaletteFactor;
  s.HueStart = start::HueStart;
  s.HueEnd = start::HueEnd;
  s.Reverse = false;
  s.Square = false;
  s.FullRange = start::FullRange;
  return s;
}

catalog::ThemeRecord StartRecord() {
  // What the window's Load puts in its record before reading: its own state's values, the
  // direction and the two switches at 0.
  const State s = StartState();
  catalog::ThemeRecord r;
  r.Coef = s.Coef;
  r.CoefStep = s.CoefStep;
  r.Scale = s.Scale;
  // The start factor is stored as it stands, without SignFactor, so its sign carries no colouring
  // mode here.
  r.SignedFactor = s.PaletteFactor;
  r.Step = s.Step;
  r.StartAngle = s.HueStart;
  r.EndAngle = s.HueEnd;
  r.MaxIter = s.MaxIter;
  r.CentreX = s.CentreX;
  r.CentreY = s.CentreY;
  return r;
}

State Loaded(const catalog::ThemeRecord& r) {
  State s = StartState();
  s.Coef = r.Coef;
  s.CoefStep = r.CoefStep;
  s.Scale = r.Scale;
  s.HueStart = r.StartAngle;
  s.HueEnd = r.EndAngle;
  s.MaxIter = TMainForm::KeptIterationLimit(r.MaxIter);
  s.CentreX = r.CentreX;
  s.CentreY = r.CentreY;
  s.UsePalette = r.UsesPalette();
  s.PaletteFactor = r.FactorMagnitude();
  // A direct-colour theme leaves Reverse, Square and FullRange at the start state's values,
  // whatever the record holds.
  if (s.UsePalette) {
    s.Reverse = r.Reversed();
    s.Square = r.SquareDistribution();
    s.FullRange = r.FullRangeOn();
  }
  // Done last and through the window's own text round trip, so a loaded step equals what the step
  // field would show.
  s.Step = StepAsShown(r.Step);
  return s;
}

float StepAsShown(float step) {
  // StepFromText is handed `step` to fill from the six-decimal text; whatever it leaves there is
  // returned.
  TMainForm::StepFromText(engine::NumberToText(step, start::Precision), step);
  return step;
}

catalog::ThemeRecord Record(const State& s, const std::string& name) {
  // A realColors of 0 is enough: only the wheel's two angles are read from this colouring, not its
  // palette.
  const Colouring colouring(s, 0);
  catalog::ThemeRecord r;
  r.Name = name;
  r.Coef = s.Coef;
  r.CoefStep = s.CoefStep;
  r.Scale = s.Scale;
  r.SignedFactor = catalog::ThemeRecord::SignFactor(s.PaletteFactor, s.UsePalette);
  r.Step = s.Step;
  r.StartAngle = colouring.StartAngle();
  r.EndAngle = colouring.EndAngle();
  r.Direction = catalog::ThemeRecord::Flag(s.Reverse);
  r.MaxIter = s.MaxIter;
  r.Distribution = s.Square ? 1 : 0;
  r.FullRange = catalog::ThemeRecord::Flag(s.FullRange);
  r.CentreX = s.CentreX;
  r.CentreY = s.CentreY;
  return r;
}

engine::RenderJob Job(const State& s, int width, int height, bool keepAspect) {
  engine::RenderJob job{};
  std::copy(s.Coef.begin(), s.Coef.end(), job.coef);
  job.maxIter = s.MaxIter;
  job.width = width;
  job.height = height;
  job.scale = s.Scale;
  job.centreX = s.CentreX;
  job.centreY = s.CentreY;
  job.keepAspect = keepAspect;
  return job;
}

int MainPictureColours(const State& s) {
  // One count per pixel of the 160 x 120 main picture; only RenderCounts' return value is kept.
  std::vector<int> counts(static_cast<std::size_t>(MainWidth) * MainHeight);
  return engine::RenderCounts(Job(s, MainWidth, MainHeight, false), counts.data());
}

void Colouring::Build(const State& s, int realColors) {
  // As the window sets its wheel up: for the iteration limit, or with full range for the main
  // picture's count; the palette then follows the handles.
  wheel_.Reverse = s.Reverse;
  // With full range the palette has one entry per count of the main picture, otherwise one per
  // iteration.
  wheel_.SetUp(s.FullRange ? realColors : s.MaxIter, s.HueStart, s.HueEnd);
  wheel_.Update();
  rules_ = engine::PictureColouring{};
  rules_.usePalette = s.UsePalette;
  rules_.square = s.Square;
  // The square remap follows MaxIter even when the palette follows realColors.
  rules_.remap = engine::SquareRemap(s.MaxIter);
  rules_.palette = wheel_.Colors;
  rules_.colorSpan = start::ColorSpan;
  rules_.paletteFactor = s.PaletteFactor;
}

Colouring& Colouring::operator=(const Colouring& other) {
  if (this == &other) return *this;
  wheel_ = other.wheel_;
  rules_ = other.rules_;
  // Copying the wheel alone would leave the copied rules reading the other object's palette.
  rules_.palette = wheel_.Colors;
  return *this;
}

}  // namespace picture
