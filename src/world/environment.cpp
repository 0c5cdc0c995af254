/*
 * Keeps the list of locations read from environment.lst and the one loaded environment, made of
 * sky textures, a fog record and four light records. LoadLocations fills the list and its name
 * index, and LoadEnvironment turns a location number from that list into the folder it reads. When
 * its key matches what is loaded, LoadEnvironment does nothing; otherwise it reloads the sky
 * pictures, resets fog and lights to their defaults and reads light.lst over them.
 */
#include "world/environment.h"

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"

namespace {

std::vector<LocationEntry> locations;
ListIndex locationIndex;

}  // namespace

const std::vector<LocationEntry>& Locations() {
  return locations;
}

bool LoadLocations() {
  CSPList list(true);
  if (!list.Load(g_settings.env_dir, "environment.lst")) {
    LogMessage("could not load environment.lst");
    return false;
  }
  list.DropUnkeyed("location", "environment.lst");
  // Both are cleared first, so a second load replaces the list rather than adding to it;
  // LocationIndex answers from this index with positions that LoadEnvironment uses into locations.
  locations.clear();
  locationIndex.clear();
  for (const auto& line : list) {
    locations.push_back({SPGetString(line, "location", ""), SPGetBool(line, "high_res", false)});
  }
  list.MakeIndex(locationIndex, "location");
  return true;
}

int LocationIndex(const std::string& name) {
  auto it = locationIndex.find(name);
  // An unknown name gives -1, which LoadEnvironment turns into location 0.
  return it == locationIndex.end() ? -1 : static_cast<int>(it->second);
}

namespace {

Environment environment;
const char* const kLightNames[4] = {"sunny", "cloudy", "evening", "night"};

Vec4 ColorF(const std::string& line, const char* tag, float def) {
  Color4f c = SPGetColorF(line, tag, def);
  return {c.r, c.g, c.b, c.a};
}

void LoadSky(const std::string& folder, bool highRes) {
  environment.sky.clear();
  const char* faces[6] = {"front", "left", "right", "top", "bottom", "back"};
  // Without the full sky box only front, left and right are loaded, so sky holds 3 textures and
  // DrawSky draws 3 faces.
  const int count = g_settings.full_skybox ? 6 : 3;
  for (int i = 0; i < count; ++i) {
    auto t = std::make_unique<CTexture>();
    // The picture ending in H is tried only above detail level 3 and for a high_res location; when
    // it is skipped or fails, the plain picture is loaded, and the texture is pushed either way,
    // so sky always holds 3 or 6 entries.
    bool loaded = g_settings.detail_level > 3 && highRes &&
                  t->LoadFile(JoinPath(folder, std::string(faces[i]) + "H.png"));
    if (!loaded) t->LoadFile(JoinPath(folder, std::string(faces[i]) + ".png"));
    environment.sky.push_back(std::move(t));
  }
}

void ReadLightFile(const std::string& folder) {
  CSPList list;
  if (!list.Load(folder, "light.lst")) {
    LogMessage("could not load light file");
    return;
  }
  for (const auto& line : list) {
    // g picks the record this line fills: below 0 the fog, 0 to 3 one of the lights; any higher
    // value is skipped.
    int g = SPGetInt("[fog]-1[0]0[1]1[2]2[3]3[4]4[5]5[6]6", SPGetString(line, "light", "none"), -1);
    if (g < 0) {
      FogRecord& f = environment.fog;
      f.on = SPGetBool(line, "fog", true);
      // fogstart, fogend and fogheight are held to 0..100000 metres; fogend defaults to the
      // forward clip distance.
      const NumberRange metres{0, 100000};
      const std::string file = "light.lst";
      f.start = SPGetFloatWithin(line, "fogstart", 20.0f, metres, file);
      f.end = SPGetFloatWithin(line, "fogend", static_cast<float>(g_settings.forward_clip_distance),
                               metres, file);
      f.height = SPGetFloatWithin(line, "fogheight", 0, metres, file);
      f.color = ColorF(line, "fogcol", 1.0f);
      f.particleColor = SPGetColor(line, "partcol");
    } else if (g <= 3) {
      // Every light the file names is enabled, including lights 1 to 3, which LoadEnvironment
      // switched off before reading.
      LightRecord& l = environment.lights[static_cast<std::size_t>(g)];
      l.enabled = true;
      l.ambient = ColorF(line, "amb", 1.0f);
      l.diffuse = ColorF(line, "diff", 1.0f);
      l.specular = ColorF(line, "spec", 1.0f);
      l.position = ColorF(line, "pos", 1.0f);
    }
  }
}

}  // namespace

const Environment& CurrentEnvironment() {
  return environment;
}

void LoadEnvironment(int location, int light) {
  // Out-of-range numbers fall back to 0: LocationIndex's -1 gives the first location, and light 4
  // gives sunny.
  if (location < 0 || location >= static_cast<int>(locations.size())) location = 0;
  if (light < 0 || light >= 4) light = 0;
  const std::string name =
      locations.empty() ? "" : locations[static_cast<std::size_t>(location)].name;
  const std::string folder = JoinPath(JoinPath(g_settings.env_dir, name), kLightNames[light]);
  const EnvironmentKey key{folder, g_settings.detail_level, g_settings.full_skybox};
  // The key holds folder, detail level and sky box option, so a change of any of them reloads even
  // for the same location and light.
  if (key == environment.key) return;
  environment.key = key;
  LoadSky(folder, !locations.empty() && locations[static_cast<std::size_t>(location)].high_res);
  // Defaults are restored before the file is read, so anything the file leaves out is the default
  // rather than the previous environment's value, and only light 0 stays enabled unless the file
  // names the others.
  environment.fog = FogRecord{};
  environment.lights = {};
  for (int i = 1; i < 4; ++i) environment.lights[static_cast<std::size_t>(i)].enabled = false;
  ReadLightFile(folder);
}
