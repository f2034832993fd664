/*
 * Makes new maps: NewAttempt copies the state's coefficients and step weights into plain arrays,
 * lets ApplyNewTerm change a drawn term, and copies them back. GenerateNew chains attempts, each
 * from the last, until the count is reached or the caller stops.
 */
#include "explorer/Generation.h"

#include <algorithm>

#include "animation/NewTerm.h"
#include "coef/Coef.h"

namespace explorer {

picture::State NewAttempt(picture::State s, engine::Random& random) {
  float coef[12], weights[12];
  std::copy(s.Coef.begin(), s.Coef.end(), coef);
  std::copy(s.CoefStep.begin(), s.CoefStep.end(), weights);
  ApplyNewTerm(DrawNewTerm(random), coef, weights, TFormCoef::StepBarMax);
  std::copy(std::begin(coef), std::end(coef), s.Coef.begin());
  std::copy(std::begin(weights), std::end(weights), s.CoefStep.begin());
  return s;
}

Generated GenerateNew(const picture::State& from, bool autoRetry, int minColors, engine::Random& random,
                      const std::function<bool(const Generated&)>& keepGoing) {
  Generated g;
  g.state = from;
  for (;;) {
    // Each attempt builds on the previous attempt's state, not on `from`.
    g.state = NewAttempt(g.state, random);
    ++g.attempts;
    g.realColors = picture::MainPictureColours(g.state);
    g.enough = g.realColors >= minColors;
    if (!autoRetry || g.enough) return g;
    // Without a keepGoing function, only reaching minColors ends a run with autoRetry.
    if (keepGoing && !keepGoing(g)) return g;
  }
}

}  // namespace explorer
