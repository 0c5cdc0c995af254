#pragma once

#include "character/character_model.h"
#include "race/controls.h"
#include "race/racer_body.h"

// The simulation part of one racing frame, the same for the racing screen and the
// headless runner: tricks, controls (or the steering after the finish), the physics step,
// and the race clock, which stops at the finish.
void SimulateRaceFrame(RacerBody& body, CCharacterModel& model, RacingControls& controls, float dt);
