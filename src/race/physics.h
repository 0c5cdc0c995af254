// The racing simulation: forces on the rider, one frame's step, and the finish.
#pragma once

#include "character/character_model.h"
#include "race/race_session.h"
#include "race/racer_body.h"

// The character model's root stands this far above the body's position, in metres.
inline constexpr double kModelRootHeight = 0.36;

// Places the body on the terrain at its x and z, sliding downhill at the start speed. The
// path travelled so far is kept: a reset goes on with the same race.
void PlaceAtStart(RacerBody& body);
// One frame: integrates dt seconds, keeps the body on the course, detects the finish and
// turns the body and the model to the terrain or the flight direction.
// The race's body, model, clock, finish and race-over request are read and written.
void StepSimulation(RaceSession& race, double dt);
// The total force on the race's body for a trial state; records what it evaluated on the
// body.
Vec3 NetForce(RaceSession& race, const Vec3& p, const Vec3& v);
// Keeps the body at least at its minimum speed; after the finish, asks to end the race
// once it has slowed below 3 m/s.
void ClampSpeed(RaceSession& race);
// Keeps the body in the play strip and below the start, detects the finish line and puts
// the model's root on the body.
void ConfineToCourse(RaceSession& race, double speed);
void AlignOrientation(CCharacterModel& model, RacerBody& body, const Vec3& n, double dist,
                      double dt);
// log10 of the air drag coefficient for log10 of the Reynolds number.
double DragCoefficientLog(double reynoldsLog);

// Integrates position and velocity over dt with the adaptive Runge-Kutta 2(3) method,
// running the tree and item checks after every accepted sub-step.
void SolveMotion(RaceSession& race, double dt);
