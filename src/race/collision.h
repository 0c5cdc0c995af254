// Tree collisions and herring pickup, run after every accepted integration step.
#pragma once

#include <vector>

#include "character/character_model.h"
#include "math/vec_math.h"
#include "race/racer_body.h"

// The last tree test of a race. A test within about 0.3 m of it gives the same answer
// without testing (and is no new hit); a new race starts with a fresh one.
struct CollisionCache {
  Vec3 lastTested{-999, -999, -999};
  bool lastResult = false;
  Vec3 lastHit{-999, -999, -999};
  // Working space of the tests, kept so that a race does not allocate once it has grown:
  // a tree's shape placed in the world, and that shape in a sphere's own frame.
  std::vector<Vec3> placed, local;

  // A new race: no test remembered; the working space grows to the largest shape of the
  // course's object types, so that no test of the race allocates.
  void Forget();
};

// True when the character's spheres at p touch a collidable object; its position is set,
// and `newHit` (when given) tells whether the tree was found by this test rather than
// remembered from the last one.
bool CheckTreeCollision(CollisionCache& cache, const RacerBody& body, CCharacterModel& model,
                        const Vec3& p, Vec3& objectPosition, bool* newHit = nullptr);
// Deflects and slows the velocity after a hit; true for a new hit.
bool TreeCollisionResponse(CollisionCache& cache, const RacerBody& body, CCharacterModel& model,
                           const Vec3& p, Vec3& v);
// Collects every available item within reach of p; the number taken.
int CollectItems(const Vec3& p);
bool ModelHitsPolyhedron(const CCharacterModel& model, const Polyhedron& polyhedron);
bool PolygonHitsUnitSphere(const std::vector<Vec3>& vertices, const std::vector<int>& polygon);
