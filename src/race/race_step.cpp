/*
 * Runs one racing frame on the global game context: stunts, then the controls or the steering
 * after the finish, then the physics step, then the race time unless the race is finished.
 */
#include "race/race_step.h"

#include "game/game_context.h"
#include "race/physics.h"
#include "world/course.h"

void SimulateRaceFrame(RacerBody& body, CCharacterModel& model, RacingControls& controls,
                       float dt) {
  const bool high = body.position.y > GetElevation(body.position.x, body.position.z) + 0.3;
  AdvanceStunts(body, controls, high, dt);
  if (g_context.finished) {
    SteerAfterFinish(body, dt);
  } else {
    UpdateControls(body, controls, dt);
  }
  StepSimulation(body, model, dt);
  if (!g_context.finished) g_context.race_time += dt;
}
