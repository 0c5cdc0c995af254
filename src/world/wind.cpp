/*
 * Holds one file-local wind, replaced whole by SetWind and read through CurrentWind's reference.
 */
#include "world/wind.h"

namespace {

WindState wind;

}  // namespace

const WindState& CurrentWind() {
  return wind;
}

void SetWind(const WindState& w) {
  wind = w;
}
