// Objects standing on a course: collidable trees and non-colliding items (herring,
// markers), their types from "object_types.lst" and each course's "items.lst".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/sp_list.h"
#include "math/random_stream.h"
#include "math/vec_math.h"
#include "render/picture_parts.h"
#include "render/texture.h"

struct ObjectType {
  std::string name;
  std::string texture;                      // file name in the objects folder
  std::unique_ptr<CTexture> textureObject;  // loaded on first use in a course
  // The part of the picture that can show, found when the texture loads; a billboard
  // covers only it. The whole picture until then, and when the texture has no pixels.
  std::vector<OutlineEdge> outline = WholePictureOutline();
  bool snap = true;   // its items are collectable (else drawn, never collected)
  bool coll = false;  // collidable (trees)
  bool draw = true;
  bool reset = false;  // a reset marker
  bool usenorm = false;
  Vec3 norm{0, 1, 0};     // fixed facing when usenorm is set (unit)
  int loaded = 0;         // set to 1 when the type is read
  Polyhedron polyhedron;  // collision shape in unit size, for collidable types
};

struct TreeEntry {
  Vec3 pos;
  double height = 1, diam = 1;
  int type = 0;
};

// The states of an item: a herring waiting on the course, a herring taken in this race, and
// a marker or landmark that is drawn but never taken (its type has snap 0).
constexpr int kItemCollectable = 1;
constexpr int kItemCollected = 0;
constexpr int kItemNotCollectable = -1;

struct ItemEntry {
  Vec3 pos;
  double height = 1, diam = 1;
  int active = kItemCollectable;  // one of the item states above
  int type = 0;
};

struct CourseWorld;
struct CourseLoadSettings;

std::vector<ObjectType>& ObjectTypes();
int ObjectTypeIndex(const std::string& name);
// Reads "object_types.lst"; false (and the types kept) when it cannot be read.
bool LoadObjectTypes();
// Reads "items.lst" of the course folder into the course's tree and item lists.
bool LoadItems(CourseWorld& course);
// The state an item of `type` starts a race in: collectable for a snap type (and for a
// type number that names no type), not collectable otherwise.
int StartingItemState(int type);
// Every item back to its type's starting state: collected herring can be taken again,
// markers and landmarks stay not collectable.
void ResetItems(CourseWorld& course);
// Places objects from "trees.png". They live in memory with the loaded course: the data
// folder is never written.
bool GenerateItems(CourseWorld& course, const CourseLoadSettings& settings);
// The object type a "trees.png" pixel stands for, or -1.
int ClassifyTreePixel(int r, int g, int b);
struct ObjectSize {
  double height, diam;
};
// A tree's height and width for its type's base height, drawn from `random`.
ObjectSize RandomObjectSize(double base, int treeSize, int treeVariation, RandomStream& random);
// Draws the trees and the items not collected within the clip band around the camera.
void DrawObjects(const CourseWorld& course, const Vec3& camera);
// Releases the object types' textures (a new course loads its own).
void ReleaseObjectTextures();
