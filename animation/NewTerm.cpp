/*
 * Draws one "New" attempt from a random source and applies it to plain coefficient and weight
 * arrays, the way the main window's On_New fills its step bars.
 */
#include "animation/NewTerm.h"

#include "coef/Coef.h"

namespace {

// -0.99 .. 1.00: 1 is possible, -1 is not.
float RandomCoefficient(engine::Random& random) { return static_cast<float>((100 - random.Next() % 200) * 0.01); }

}  // namespace

NewTerm DrawNewTerm(engine::Random& random) {
  NewTerm t;
  t.term = random.Next() % 6;
  t.coef[0] = RandomCoefficient(random);
  t.coef[1] = RandomCoefficient(random);
  t.draws[0] = random.Next();
  t.draws[1] = random.Next();
  return t;
}

// For example, a draw of 57 on a bar whose max is 40 gives position 17.
int DrawnPosition(int draw, int max) { return max > 0 ? draw % max : 0; }

void ApplyNewTerm(const NewTerm& t, float (&coef)[12], float (&weights)[12], int barMax) {
  coef[t.term] = t.coef[0];
  coef[t.term + 6] = t.coef[1];
  // Every weight goes to the centre position's weight first, so after the attempt only the two new
  // terms drift.
  for (float& w : weights) w = TFormCoef::Weight(TFormCoef::CentrePosition(barMax), barMax);
  weights[t.term] = TFormCoef::Weight(DrawnPosition(t.draws[0], barMax), barMax);
  weights[t.term + 6] = TFormCoef::Weight(DrawnPosition(t.draws[1], barMax), barMax);
}
