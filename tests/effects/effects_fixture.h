// Courses for the spray and the track marks: type 0 (white) throws spray and claims to take
// marks, type 1 (blue) does both with the mark pictures 44..46, type 2 (grey) neither.
#pragma once

#include <algorithm>
#include <string>

#include "game/game_context.h"
#include "race/racer_body.h"
#include "support/race_fixture.h"
#include "world/course.h"

struct EffectsFixture : RaceFixture {
  EffectsFixture() {
    data.Write("terrains/terrains.lst",
               "*[col]255 255 255[friction]0.1[depth]0.02[part]1[trackmarks]1"
               "[starttex]44[tracktex]45[stoptex]46\n"
               "*[col]0 0 255[friction]0.1[depth]0.02[part]1[trackmarks]1"
               "[starttex]44[tracktex]45[stoptex]46\n"
               "*[col]128 128 128[friction]0.1[depth]0.02\n");
  }
  // A straight slope all of one colour; with `sideSlope` its right edge (x > 24) rises
  // 1.18 m per metre across.
  bool Load(const std::string& dir, Pixel surface, bool sideSlope = false) {
    AddSlope(
        dir, 380, false,
        [sideSlope](int column, int) {
          return Grey(sideSlope && column < 7 ? 40 + (7 - column) * 30 : 40);
        },
        [surface](int, int) { return surface; });
    ResetGameContext();
    return LoadNamed(dir, g_context.course_settings);
  }
};

// A rider at (x, z) on the surface (`above` metres over it), heading down the course at
// `speed` m/s.
inline RacerBody RiderAt(double x, double z, double above = -0.01, double speed = 10) {
  RacerBody b;
  b.position = {x, GetElevation(x, z) + above, z};
  b.velocity = {0, 0, -speed};
  b.forwardAxis = {0, 0, -1};
  b.upAxis = {0, 1, 0};
  return b;
}
