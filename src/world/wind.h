// The wind that drifts the flakes and pushes the rider.
#pragma once

#include "math/vec_math.h"

struct WindState {
  bool on = false;
  Vec3 velocity;  // metres per second
};

const WindState& CurrentWind();
void SetWind(const WindState& wind);
