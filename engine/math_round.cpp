/*
 * Converts floats through std::ceil and std::floor; RoundAway picks one by sign, and NaN gives 0.
 */
#include "math_round.h"

#include <cmath>

int32_t ZMRound::RoundAway(float x) {
  if (x > 0) return Ceil(x);
  if (x < 0) return Floor(x);
  return 0;
}

int32_t ZMRound::Ceil(float x) { return static_cast<int32_t>(std::ceil(x)); }

int32_t ZMRound::Floor(float x) { return static_cast<int32_t>(std::floor(x)); }
