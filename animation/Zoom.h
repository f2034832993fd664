#pragma once
// The Scale animation's rule, one place for the timer and for whoever needs to know where
// the zoom goes next (quadrivia-render's seamless loops).

#include <optional>

// One tick: the scale times the factor, stored as a float; beyond `minScale` or `maxScale`
// (a scale that is not a number counts as below) the factor becomes its reciprocal. The
// scale that crossed a turning point stays as it is; the next tick moves it back.
void ZoomTick(float& scale, float& factor, float minScale, float maxScale);

// The number of ticks of one period of the zoom from (scale, factor): the animation turns
// at both ends and moves in its first direction again, and the period ends at the first
// tick that brings the scale back to its first value, to within half a tick's step. The
// float products never come back exactly: from the start values (9.9, factor 0.9) the zoom
// turns after 153 ticks in and 154 out, and tick 308 shows 9.900032, so the period is 308.
// A scale that no step brings inside the turning points (0, a negative one, one far
// beyond) alternates between two values: period 2. Nothing when no period ends within
// `most` ticks.
std::optional<int> ZoomPeriod(float scale, float factor, float minScale, float maxScale, int most);
