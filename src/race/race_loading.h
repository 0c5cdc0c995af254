// Loading a race: the course of a setup, its scenery and the character, in the one order
// the game, its tools and its tests use.
#pragma once

#include <string>

#include "data/settings.h"
#include "race/race_session.h"
#include "race/race_setup.h"

// What loading a race takes from the game's options; the setup says the rest.
struct RaceOptions {
  std::string charactersDir;  // the data folder's characters
  // The objects grown afresh from the course's "trees.png", as they always are on a course
  // without an "items.lst"; their sizes 1..5 and the variation among them 1..5.
  bool regrowTrees = false;
  int treeSize = 3, treeVariation = 3;
  bool scenery = true;  // the location's sky and light; off where nothing is drawn
  CameraLens lens;
};

// The options as `settings` holds them (the characters folder, the field of view and the
// distance seen ahead); no trees regrown.
RaceOptions MakeRaceOptions(const CSettings& settings);

// Loads the race of `setup` into `race`: the course from the catalogue (mirrored as the
// setup says, objects grown from trees.png drawn from the setup's seed), the scenery of
// the course's location under the setup's light, then the character; `race.setup` becomes
// `setup`, its lens the options'. The race is not started (StartRace). "" when the race can be run,
// or what could not be loaded.
std::string LoadRace(RaceSession& race, const RaceSetup& setup, const RaceOptions& options);
