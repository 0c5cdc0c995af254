// Objects standing on a course: collidable trees and non-colliding items (herring,
// markers), their types from "object_types.lst" and each course's "items.lst".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/sp_list.h"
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
  bool snap = true;   // initial `active` of its items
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

struct ItemEntry {
  Vec3 pos;
  double height = 1, diam = 1;
  int active = 1;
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
// Every item back to its type's starting state: collected herring can be taken again.
void ResetItems(CourseWorld& course);
// Places objects from "trees.png". They live in memory with the loaded course: the data
// folder is never written.
bool GenerateItems(CourseWorld& course, const CourseLoadSettings& settings);
// The object type a "trees.png" pixel stands for, or -1.
int ClassifyTreePixel(int r, int g, int b);
struct ObjectSize {
  double height, diam;
};
ObjectSize RandomObjectSize(double base, int treeSize, int treeVariation);
// Draws the trees and active items within the clip band around the camera.
void DrawObjects(const CourseWorld& course, const Vec3& camera);
// Releases the object types' textures (a new course loads its own).
void ReleaseObjectTextures();
