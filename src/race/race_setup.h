// What a race is raced on and under: the value a race is set up from, the same for the
// game, its tools and its tests.
#pragma once

#include <string>

struct RaceSetup {
  std::string course;     // GROUP/DIR in the course catalogue
  int light = 0;          // 0 sunny, 1 cloudy, 2 evening, 3 night
  int snow = 0;           // 0 none .. 3 a lot; only the picture
  int wind = 0;           // 0 none .. 3 blustery; it pushes the rider
  bool mirrored = false;  // the course raced mirrored left-right
  std::string character;  // folder name; "" for the first of the list
  // Seeds the race's own random streams (the wind, the sizes of generated trees) and, each
  // from a number of its own, the streams of the pictures' effects.
  unsigned seed = 1;
};
