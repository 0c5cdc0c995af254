// Locations: the scenery around a course (sky, fog and light), listed in "environment.lst".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/sp_list.h"
#include "math/vec_math.h"
#include "render/texture.h"

using Vec4 = std::array<float, 4>;

struct LocationEntry {
  std::string name;
  bool high_res = false;  // the location also offers high-resolution sky pictures
};

const std::vector<LocationEntry>& Locations();
// Reads "environment.lst" (lines ending with a backslash continue on the next line).
bool LoadLocations();
// Position of the named location, or -1.
int LocationIndex(const std::string& name);

struct LightRecord {
  Vec4 ambient{0.45f, 0.53f, 0.75f, 1.0f};
  Vec4 diffuse{1.0f, 0.9f, 1.0f, 1.0f};
  Vec4 specular{0.6f, 0.6f, 0.6f, 1.0f};
  Vec4 position{1.0f, 2.0f, 2.0f, 0.0f};  // w = 0: a directional light
  bool enabled = true;
};

struct FogRecord {
  bool on = true;
  int mode = 0x2601;  // linear
  float start = 20, end = 70, height = 0;
  Vec4 color{0.9f, 0.9f, 1.0f, 0.0f};
  Color4 particleColor{204, 204, 230, 0};  // the colour of snow particles
};

// Everything a load of the environment read from: the light's folder (data folder,
// location and light) and the options that chose the sky pictures.
struct EnvironmentKey {
  std::string folder;  // empty until the first load
  int detailLevel = 0;
  bool fullSkybox = false;
  bool operator==(const EnvironmentKey&) const = default;
};

struct Environment {
  EnvironmentKey key;                          // of what is loaded
  std::vector<std::unique_ptr<CTexture>> sky;  // front, left, right[, top, bottom, back]
  FogRecord fog;
  std::array<LightRecord, 4> lights;
};

const Environment& CurrentEnvironment();
// Loads the sky and "light.lst" of a location and light (0 sunny, 1 cloudy, 2 evening,
// 3 night); the same pair from the same data folder, under the same detail level and sky
// box option, reuses what is loaded.
void LoadEnvironment(int location, int light);
// Passes the lights to the graphics layer, and the fog.
void ApplyLights();
void ApplyFog();
// Where the sky box goes: drawn first, under everything, or after the opaque terrain, at
// the far end of the depth range where nothing has been drawn yet. Both give the same
// picture over opaque terrain; the second shades no sky pixel that the terrain covers.
enum class SkyPlacement { First, BehindDrawn };
// The sky box around the camera, and the fog bands that hide the void beyond the course.
void DrawSky(const Vec3& camera, SkyPlacement placement = SkyPlacement::First);
void DrawFogBackdrop();
