// The random numbers of the weather and the spray: the standard generator (0..32767) as a
// fraction 0..1, so that a run with a fixed seed repeats.
#pragma once

#include <cstdlib>

inline double RandomFraction() {
  return (std::rand() % 32768) / 32767.0;
}

// Uniform between lo and hi.
inline double RandomBetween(double lo, double hi) {
  return lo + RandomFraction() * (hi - lo);
}
