#pragma once
// One attempt of "New": a term of the map drawn at random gets new coefficients in both
// equations and new drift weights, every other weight goes to rest. One place for the window's
// "New" and for the explorer's, so both take the same draws in the same order.

#include "engine/Random.h"

struct NewTerm {
  int term = 0;         // k: coefficients k (new x) and k + 6 (new y) are new
  float coef[2] = {};   // their values, -0.99 .. 1.00 in hundredths
  int draws[2] = {};    // the draws that place the step bars of k and k + 6
};

// Exactly five draws, in this order: the term, its x coefficient, its y coefficient, the two
// bars' positions.
NewTerm DrawNewTerm(engine::Random& random);

// The position a step bar of 0 .. max takes from a draw: never max itself (0 when max is 0).
int DrawnPosition(int draw, int max);

// The attempt on plain arrays, with step bars of 0 .. barMax: the two coefficients set, every
// weight at the bars' centre (0), then the two new bars' weights.
void ApplyNewTerm(const NewTerm& t, float (&coef)[12], float (&weights)[12], int barMax);
