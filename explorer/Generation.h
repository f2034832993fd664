#pragma once
// "New" as the window makes it, from the same generator and by the same rules: each attempt
// gives one term of the map new random coefficients and weights (DrawNewTerm); with "Auto" the
// attempts go on until the window's main picture of the map shows at least Min Colors counts.

#include <functional>

#include "engine/Random.h"
#include "themes/PictureState.h"

namespace explorer {

// One attempt from `state`: DrawNewTerm on `random`, the window's step bars' weights.
picture::State NewAttempt(picture::State state, engine::Random& random);

struct Generated {
  picture::State state;  // the last attempt's picture
  int attempts = 0;
  int realColors = 0;    // its main picture's largest escaping count
  bool enough = false;   // it reached Min Colors
};

// Attempts from `from` until one reaches `minColors` (with `autoRetry`) or after one attempt
// (without). `keepGoing` is asked after every attempt that falls short and ends the run when
// it says no (the user unchecked "Auto" or gave up): a limit no picture can reach would
// otherwise retry for ever.
Generated GenerateNew(const picture::State& from, bool autoRetry, int minColors, engine::Random& random,
                      const std::function<bool(const Generated&)>& keepGoing);

}  // namespace explorer
