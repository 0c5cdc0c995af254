// Terrain types and the course catalogue: "terrains.lst", "groups.lst", each group's
// "courses.lst" and each course's "course.dim".
#include <algorithm>
#include <cmath>

#include "audio/sound.h"
#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/translations.h"
#include "render/font.h"
#include "world/course.h"
#include "world/environment.h"

namespace {

// Indexed by position in terrains.lst.
std::vector<TerrainType> terrainTypes;
// Keyed by folder name; the map's key order is the group order the score screen steps through.
std::map<std::string, CourseGroup> groups;
// May name a group that is not in the map, and CurrentCourseGroup then returns nullptr.
std::string currentGroup = "default";

// Fills the sizes and settings from the first course.dim line. Width and length are unbounded,
// while the play area and start are clamped into 0..width or 0..length: width 80 limits startx to
// 0..80, and a negative width shrinks the range to 0..0.
void ReadDimensions(CourseEntry& c, const std::string& line) {
  const std::string file = c.dir + "/course.dim";
  auto num = [&](const char* tag, double def) {
    return static_cast<double>(SPGetFloat(line, tag, static_cast<float>(def)));
  };
  // Within the course's own size, and within what keeps the rider on a slope it can ride.
  auto within = [&](const char* tag, double def, double lo, double hi) {
    const NumberRange range{static_cast<float>(lo), static_cast<float>(hi)};
    return static_cast<double>(SPGetFloatWithin(line, tag, static_cast<float>(def), range, file));
  };
  c.author = SPGetText(line, "author", Text(kTextUnknown), kMaxNameBytes, file);
  c.width = num("width", 100);
  c.length = num("length", 1000);
  c.play_width = within("play_width", 90, 0, std::max(c.width, 0.0));
  c.play_length = within("play_length", 900, 0, std::max(c.length, 0.0));
  c.angle = within("angle", 10, 0, 60);
  c.scale = within("scale", 10, 0, 1000);
  c.startx = within("startx", 50, 0, std::max(c.width, 0.0));
  c.starty = within("starty", 5, 0, std::max(c.length, 0.0));
  c.env = SPGetString(line, "env", "frv");
  // An unknown location is logged and replaced by location 0.
  c.environment = LocationIndex(c.env);
  if (c.environment < 0) {
    LogMessage("course " + c.dir + " names no known location '" + c.env + "', using the first");
    c.environment = 0;
  }
  c.themeName = SPGetString(line, "theme", "normal");
  c.theme = GetThemeIndex(c.themeName);  // the music lists load before the catalogue
  c.use_keyframe = SPGetBool(line, "use_keyframe", false);
  c.finish_brake = within("finish_brake", 20, 0, 1000);
}

// Reads the last course.dim line: the description and name in the player's language, with the
// description falling back to the untagged one.
void ReadTexts(CourseEntry& c, const std::string& last) {
  const std::string& code = LanguageCode(g_settings.language);
  const std::string file = c.dir + "/course.dim";
  std::string description = SPGetText(last, "desc-" + code, "", kMaxDescriptionBytes, file);
  if (description.empty()) description = SPGetText(last, "desc", "", kMaxDescriptionBytes, file);
  if (!description.empty()) {
    // The description box is 335 x scale - 16 pixels wide and shows the text with the
    // current font at 16 x scale x the font's scale factor: the lines break where they will
    // be drawn. The fonts are loaded at startup, before the catalogue; without them the
    // widths fall back to half the font size per byte.
    const float factor = g_fonts.fontScaleFactor > 0 ? g_fonts.fontScaleFactor : 1.0f;
    const unsigned size = g_fonts.currentSize;
    // The font size is swapped only while WrapText measures, then restored; at scale 1 and factor
    // 1, lines are measured at size 16 and wrapped at 319 px.
    g_fonts.currentSize = static_cast<unsigned>(std::lround(16 * g_screen.scale * factor));
    c.description = WrapText(description, 335 * g_screen.scale - 16);
    g_fonts.currentSize = size;
    // Lines past the eighth are dropped.
    if (c.description.size() > kMaxDescriptionLines) c.description.resize(kMaxDescriptionLines);
  }
  std::string name = SPGetText(last, "name-" + code, "", kMaxNameBytes, file);
  // A name in the player's language replaces the courses.lst name only when it is present.
  if (!name.empty()) c.name = name;
}

void ReadCourse(CourseEntry& c, const std::string& folder) {
  std::string dir = JoinPath(folder, c.dir);
  c.preview = std::make_unique<CTexture>();
  if (!c.preview->LoadFile(JoinPath(dir, "preview.png"))) {
    LogMessage("couldn't load previewfile");
    // A course without a preview keeps a null preview.
    c.preview.reset();
  }
  CSPList dim;
  if (!dim.Load(dir, "course.dim")) {
    LogMessage("could not load course.dim");
    // Without course.dim the dimensions are still read, from an empty line.
    ReadDimensions(c, "");
    return;
  }
  ReadDimensions(c, dim.Count() > 0 ? dim.Line(0) : "");
  // Texts come from the last line only when there is more than one line, so a one-line file keeps
  // the courses.lst name.
  if (dim.Count() > 1) ReadTexts(c, dim.Line(dim.Count() - 1));
}

}  // namespace

std::vector<TerrainType>& TerrainTypes() {
  return terrainTypes;
}

bool LoadTerrainTypes() {
  CSPList list;
  if (!list.Load(g_settings.terrains_dir, "terrains.lst")) {
    LogMessage("could not load terrain types");
    return false;
  }
  // Cleared only after the list has loaded, so a failed read keeps the previous types.
  terrainTypes.clear();
  terrainTypes.resize(list.Count());
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const std::string& line = list.Line(i);
    TerrainType& t = terrainTypes[i];
    t.texture = SPGetString(line, "texture", "");
    t.soundName = SPGetString(line, "sound", "");
    t.sound = GetSoundIndex(t.soundName);
    t.col = SPGetColor3(line, "col");
    t.part = SPGetBool(line, "part", false);
    t.trackmarks = SPGetBool(line, "trackmarks", false);
    t.shiny = SPGetBool(line, "shiny", false);
    // Sliding friction as a coefficient, and the metres the rider sinks in.
    t.friction = SPGetFloatWithin(line, "friction", 0.5f, {0, 1}, "terrains.lst");
    t.depth = SPGetFloatWithin(line, "depth", 0.01f, {0, 0.5f}, "terrains.lst");
    t.vol_type = SPGetInt(line, "vol_type", 1);
    t.starttex = SPGetInt(line, "starttex", -1);
    t.tracktex = SPGetInt(line, "tracktex", -1);
    t.stoptex = SPGetInt(line, "stoptex", -1);
  }
  return true;
}

bool LoadCourseList(CourseGroup& group, const std::string& folder) {
  CSPList list;
  if (!list.Load(folder, "courses.lst")) {
    LogMessage("could not load courses.lst");
    return false;
  }
  // Lines without a dir are dropped first, so the course positions and the dir index agree.
  list.DropUnkeyed("dir", JoinPath(group.name, "courses.lst"));
  group.courses.clear();
  group.courses.resize(list.Count());
  for (std::size_t i = 0; i < list.Count(); ++i) {
    CourseEntry& c = group.courses[i];
    c.name =
        SPGetText(list.Line(i), "name", "", kMaxNameBytes, JoinPath(group.name, "courses.lst"));
    c.dir = SPGetString(list.Line(i), "dir", "nodir");
    c.group = group.name;
    // A listed course whose folder is missing stays in the list with every size zero.
    if (IsDirectory(JoinPath(folder, c.dir))) {
      ReadCourse(c, folder);
    } else {
      c.width = c.length = c.play_width = c.play_length = c.angle = c.scale = 0;
      c.startx = c.starty = c.finish_brake = 0;
    }
  }
  group.index.clear();
  list.MakeIndex(group.index, "dir");
  return true;
}

bool LoadCourseGroups() {
  CSPList list;
  if (!list.Load(g_settings.courses_dir, "groups.lst")) {
    LogMessage("could not load groups.lst");
    return false;
  }
  // The old catalogue is dropped only once groups.lst has been read.
  groups.clear();
  for (const auto& line : list) {
    std::string name = SPGetString(line, "dir", "nodir");
    // A folder listed twice maps to one group, whose courses are loaded again.
    CourseGroup& group = groups[name];
    group.name = name;
    // A failed courses.lst is only logged: a newly created group stays in the map with no courses.
    LoadCourseList(group, JoinPath(g_settings.courses_dir, name));
  }
  // Through groups[name], this also creates an empty "default" group when groups.lst lists none.
  SetCurrentCourseGroup("default");
  // The entries were rebuilt, so the loaded course's pointer into them must be found again.
  FindLoadedCourseAgain();
  return true;
}

std::string CourseGroupTitle(const std::string& group) {
  if (group == "default") return Text(kTextGroupDefault);
  if (group == "expert") return Text(kTextGroupExpert);
  return group;
}

std::map<std::string, CourseGroup>& CourseGroups() {
  return groups;
}

CourseGroup* CurrentCourseGroup() {
  auto it = groups.find(currentGroup);
  return it == groups.end() ? nullptr : &it->second;
}

void SetCurrentCourseGroup(const std::string& name) {
  currentGroup = name;
  // operator[] adds an empty group of that name when none exists, so CurrentCourseGroup finds it
  // until the groups are cleared.
  groups[name].name = name;
}

std::string CourseKey(const CourseEntry& course) {
  return course.group + "/" + course.dir;
}

// Splits at the first slash, so "a/b" looks up dir "b" in group "a". No slash, an unknown group or
// an unknown dir give nullptr.
const CourseEntry* FindCourse(const std::string& groupAndDir) {
  std::size_t slash = groupAndDir.find('/');
  if (slash == std::string::npos) return nullptr;
  auto group = groups.find(groupAndDir.substr(0, slash));
  if (group == groups.end()) return nullptr;
  auto entry = group->second.index.find(groupAndDir.substr(slash + 1));
  if (entry == group->second.index.end()) return nullptr;
  // Points into the group's course vector, so it lasts until the catalogue is rebuilt.
  return &group->second.courses[entry->second];
}
