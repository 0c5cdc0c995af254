// The racing simulation: forces on the rider, one frame's step, and the finish.
#pragma once

#include "character/character_model.h"
#include "race/racer_body.h"

// Places the body on the terrain at its x and z, sliding downhill at the start speed.
void PlaceAtStart(RacerBody& body);
// One frame: integrates dt seconds, keeps the body on the course, detects the finish and
// turns the body and the model to the terrain or the flight direction.
void StepSimulation(RacerBody& body, CCharacterModel& model, double dt);
// The total force for a trial state; records what it evaluated on the body.
Vec3 NetForce(RacerBody& body, const Vec3& p, const Vec3& v);
void ClampSpeed(RacerBody& body);
void ConfineToCourse(RacerBody& body, CCharacterModel& model, double speed);
void AlignOrientation(CCharacterModel& model, RacerBody& body, const Vec3& n, double dist,
                      double dt);
// log10 of the air drag coefficient for log10 of the Reynolds number.
double DragCoefficientLog(double reynoldsLog);

// The simulation's request to end the race (the racing screen turns it into the race-over
// screen; the headless runner stops).
bool RaceOverRequested();
void ClearRaceOverRequest();

// Integrates position and velocity over dt with the adaptive Runge-Kutta 2(3) method,
// running the tree and item checks after every accepted sub-step.
void SolveMotion(RacerBody& body, CCharacterModel& model, double dt);
