// Terrain types, the course catalogue, the loaded course and the terrain queries.
//
// World axes: x across the course (0 .. width), y up, z down the course from 0 at the top
// edge to -length at the bottom. Lengths in metres, angles in degrees.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/sp_list.h"
#include "math/vec_math.h"
#include "render/texture.h"
#include "world/course_objects.h"
#include "world/terrain_tree.h"

struct TerrainType {
  std::string texture;                      // file name in the terrains folder
  std::unique_ptr<CTexture> textureObject;  // loaded when a course first uses the type
  std::string soundName;                    // the sliding sound on this surface
  int sound = -1;                           // index in the sound list
  Color4 col{255, 255, 255, 255};           // marks the type in "terrain.png"
  bool part = false;                        // throws snow spray
  bool trackmarks = false;                  // takes track marks
  bool shiny = false;
  double friction = 0.5;
  double depth = 0.01;  // metres the body sinks in
  int vol_type = 1;
  int starttex = -1, tracktex = -1, stoptex = -1;  // common texture ids of track marks
};

inline constexpr int kMaxDescriptionLines = 8;
// The largest course that is loaded: its elevation picture may have at most this many grid
// points (1024 x 1024, about 150 MiB of grid, vertices and quadtree), and its width and
// length may be at most this many metres. Shipped courses stay far below both.
inline constexpr std::int64_t kMaxCourseGridPoints = 1024 * 1024;
inline constexpr double kMaxCourseMetres = 10000;

struct CourseEntry {
  std::string name;
  std::string group;  // folder of the group the course belongs to
  std::string dir = "nodir";
  std::string author;
  std::vector<std::string> description;  // at most kMaxDescriptionLines lines
  std::unique_ptr<CTexture> preview;
  double width = 100, length = 1000;
  double play_width = 90, play_length = 900;  // play_length is the finish line
  double angle = 10;                          // overall slope, degrees
  double scale = 10;                          // elevation range of the image, metres
  double startx = 50, starty = 5;
  std::string env = "frv";
  int environment = 0;  // location index
  std::string themeName = "normal";
  int theme = -1;  // racing music theme index
  double finish_brake = 20;
  bool use_keyframe = false;
};

struct CourseGroup {
  std::string name;
  std::vector<CourseEntry> courses;
  ListIndex index;  // course dir -> position
};

struct TerrainVertex {
  Vec3 normal{0, 1, 0};
  double elevation = 0;
  std::uint8_t terrain = 0;
};

// One record per grid point at c + nx * r, as the terrain renderer draws it.
struct RenderVertex {
  float x, y, z, spare;
  float nx, ny, nz, one;
  std::uint8_t color[4];
};

// Race settings that decide how a course is loaded (kept in the game context).
struct CourseLoadSettings {
  bool mirrored = false;     // race the course mirrored left-right
  bool reloadItems = false;  // regenerate the objects from "trees.png"; cleared by loading
  int tree_size = 3;         // 1..5
  int tree_variation = 3;    // 1..5
  // Of the stream the object sizes of a course without an items list are drawn from: the
  // race's seed, so that the same seed grows the same trees.
  unsigned seed = 1;
};

struct CourseWorld {
  // Into the catalogue: set by LoadCourse, and found again (or nullptr) whenever the
  // catalogue is loaded again, so that it never outlives its record.
  const CourseEntry* entry = nullptr;
  std::string group, dir;  // which course this is: empty until one loads
  std::string folder;
  int nx = 0, ny = 0;
  double width = 0, length = 0;     // copies of the entry's, used by every query
  double play_width = 0;            // the strip raced in, centred across: a copy of the entry's
  double play_length = 0;           // the finish line, metres down: a copy of the entry's
  double cellX = 1, cellZ = 1;      // metres between grid points across and down
  double toGridX = 1, toGridZ = 1;  // grid points per metre
  std::vector<TerrainVertex> grid;
  std::vector<RenderVertex> renderVertices;
  Vec3 start;
  double elevationBase = 127;
  bool mirrorApplied = false;
  bool use_keyframe = false;
  double finish_brake = 20;
  std::vector<TreeEntry> trees;
  std::vector<ItemEntry> items;
  TerrainTree tree;
};

extern CourseWorld g_course;

// The catalogue.
std::vector<TerrainType>& TerrainTypes();
bool LoadTerrainTypes();
// Rebuilds every group from "groups.lst"; entries of the previous catalogue are gone.
bool LoadCourseGroups();
// Fills `group` from the "courses.lst" in `folder`; its entries take the group's name.
bool LoadCourseList(CourseGroup& group, const std::string& folder);
// How the menus name a group: the shipped groups in the player's language, any other by
// its folder name.
std::string CourseGroupTitle(const std::string& group);
std::map<std::string, CourseGroup>& CourseGroups();
CourseGroup* CurrentCourseGroup();
void SetCurrentCourseGroup(const std::string& name);
// The course "GROUP/DIR" of the catalogue, or nullptr; the current group stays as it is.
const CourseEntry* FindCourse(const std::string& groupAndDir);
// The key FindCourse finds `course` by: "GROUP/DIR". It outlives a reload of the catalogue,
// which a pointer into it does not.
std::string CourseKey(const CourseEntry& course);

// Loads `entry` as the current course (mirrored and with regenerated objects as the
// settings say; reloadItems is cleared). The course already loaded, known by its group and
// folder, is not read again.
bool LoadCourse(const CourseEntry& entry, CourseLoadSettings& settings);
// Points the loaded course's entry at its record in the catalogue as it is now, found by
// its group, name and folder; nullptr when the catalogue holds it no more. Called by
// LoadCourseGroups after it rebuilt the catalogue.
void FindLoadedCourseAgain();
void MirrorCourse();

// Terrain queries on the current course, at world x and z.
struct TriangleHit {
  int corner[3];     // grid positions c + nx * r
  double weight[3];  // barycentric weights, summing to 1
};
TriangleHit FindTriangle(double x, double z);
double GetElevation(double x, double z);
Vec3 GetSurfaceNormal(double x, double z);
void GetTerrainWeights(double x, double z, std::vector<double>& weights);
// The same weights without a table over every type: the types of the three corners there,
// each once and in ascending order, with their summed weights (GetTerrainWeights' nonzero
// entries, bit for bit). None when no course or no terrain types are loaded.
struct TerrainShares {
  int count = 0;
  int type[3] = {0, 0, 0};
  double weight[3] = {0, 0, 0};
};
TerrainShares GetTerrainShares(double x, double z);
int GetTerrainAt(double x, double z, double threshold);
Plane GetSurfacePlane(double x, double z);
// Bounds of the terrain between the start and `d` metres down the course.
double MinElevation(double d);
double MaxElevation(double d);
