// Tree collisions and herring pickup, run after every accepted integration step.
#pragma once

#include <vector>

#include "character/character_model.h"
#include "math/vec_math.h"
#include "race/racer_body.h"

// True when the character's spheres at p touch a collidable object; its position is set.
bool CheckTreeCollision(const RacerBody& body, CCharacterModel& model, const Vec3& p,
                        Vec3& objectPosition);
// Deflects and slows the velocity after a hit.
void TreeCollisionResponse(const RacerBody& body, CCharacterModel& model, const Vec3& p, Vec3& v);
// Collects every available item within reach of p.
void CollectItems(const Vec3& p);
bool ModelHitsPolyhedron(const CCharacterModel& model, const Polyhedron& polyhedron);
bool PolygonHitsUnitSphere(const std::vector<Vec3>& vertices, const std::vector<int>& polygon);
// Forgets the last test (a new race on another course).
void ResetCollisionCache();
