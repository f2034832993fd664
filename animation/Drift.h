#pragma once
// The Coeff animation's rule, one place for the window's timer and for the explorer.

// One coefficient after a tick: coef + step * weight, in extended precision, stored as a float.
float Drifted(float coef, float step, float weight);

// One tick of the drift: every coefficient moves by the common step times its own weight.
void DriftTick(float (&coef)[12], const float (&weights)[12], float step);
