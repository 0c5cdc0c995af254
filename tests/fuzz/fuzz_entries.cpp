/*
 * Drives each of the game's loaders with arbitrary bytes, one entry function per kind of input,
 * and lists them by name in kTargets for FuzzTargets and FindFuzzTarget. Most entries write the
 * bytes into the workspace's data or user folder through FuzzWorkspace and then call the loader on
 * that file; the picture and sound entries hand the bytes over in memory. Entries that need a
 * course first write a small catalogue with WriteCourseCatalogue. FuzzItems and FuzzEvents keep
 * the loaded course or catalogue across inputs and only build it when it is missing. Entries end
 * in Done so the message log does not grow over a long run.
 */
#include "fuzz/fuzz_entries.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/pcm_decode.h"
#include "character/character_model.h"
#include "character/keyframe.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"
#include "data/translations.h"
#include "fuzz/fuzz_workspace.h"
#include "game/events.h"
#include "game/highscores.h"
#include "game/players.h"
#include "race/ghost.h"
#include "race/replay.h"
#include "render/font.h"
#include "render/texture.h"
#include "support/pixels.h"
#include "world/catalogue.h"
#include "world/course.h"

namespace {

// The view points at the caller's bytes without copying them, so it is valid only while data is.
std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at each separator line; missing pieces are empty.
std::vector<std::string_view> Parts(std::string_view in, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = in.find(kFuzzPartSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(in.substr(0, at));
    in.remove_prefix(at + kFuzzPartSeparator.size());
  }
  parts.push_back(in);
  parts.resize(count);
  return parts;
}

// The message log would grow with every input of a long run.
void Done() {
  ClearMessageLog();
}

// Every getter kind is tried on every line, including keys that may be absent. The list is then
// indexed by "name".
void FuzzList(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  ws.WriteData("fuzz.lst", Bytes(data, size));
  CSPList list;
  if (list.Load(ws.DataPath("fuzz.lst"))) {
    for (const auto& line : list) {
      SPGetString(line, "name", "");
      SPGetInt(line, "x", 0);
      SPGetFloat(line, "height", 1.0f);
      SPGetBool(line, "coll", false);
      SPGetVector3(line, "pos", {0, 0, 0});
      SPGetVector2(line, "sh");
      SPGetIndex3(line, "idx");
      SPGetColor(line, "col");
      SPGetColor3(line, "col");
      SPGetColorF(line, "fog", 1.0f);
      // The setters run on a copy of the line, and the int read back from it goes through the
      // edited text.
      std::string edited = line;
      SPSetInt(edited, "x", 7);
      SPSetFloat(edited, "height", 2.5f);
      SPGetInt(edited, "x", 0);
    }
    ListIndex index;
    list.MakeIndex(index, "name");
  }
  Done();
}

// The input becomes options.txt in the user folder, which the workspace set as
// g_settings.options_file. The languages list is written first, with one entry, so that
// SetupFolders and WriteOptions run with a language available.
void FuzzOptions(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  ws.WriteData("translations/languages.lst", "*[lang]de_DE[language]Deutsch\n");
  ws.WriteUser("options.txt", Bytes(data, size));
  SetupFolders(ws.DataPath(""), ws.UserPath(""));
  WriteOptions();
  Done();
}

void FuzzPicture(const std::uint8_t* data, std::size_t size) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  DecodeImageBytes(std::string(Bytes(data, size)), "fuzz.png", width, height, pixels);
  Done();
}

// The catalogue a fuzzed course is loaded through: the terrain and object types of a small
// course, one location and one group with the course "c".
void WriteCourseCatalogue(const FuzzWorkspace& ws) {
  // There are two terrains, keyed by colour 255 255 255 and 0 0 255, and three object types. The
  // location, group and course entries let LoadFuzzedCourse find course "c" in group "default".
  ws.WriteData("terrains/terrains.lst",
               "*[texture]snow.png[col]255 255 255[friction]0.35\n"
               "*[texture]ice.png[col]0 0 255[friction]0.05\n");
  ws.WriteData("objects/object_types.lst",
               "*[name]herring[texture]herring.png[snap]1\n*[name]tree[texture]tree.png[coll]1\n"
               "*[name]flag[texture]flag.png[usenorm]1[norm]0 0 2\n");
  ws.WriteData("env/environment.lst", "*[location]frv\n");
  ws.WriteData("courses/groups.lst", "*[dir]default\n");
  ws.WriteData("courses/default/courses.lst", "*[name]c[dir]c\n");
}

// Resetting g_course first means nothing from an earlier input survives into this load. It returns
// false when the catalogue has no courses, no group is current, or the group has no course "c".
bool LoadFuzzedCourse() {
  g_course = CourseWorld{};
  if (!LoadCatalogue().courses) return false;
  CourseGroup* group = CurrentCourseGroup();
  if (group == nullptr) return false;
  auto it = group->index.find("c");
  if (it == group->index.end()) return false;
  CourseLoadSettings settings;
  return LoadCourse(group->courses[it->second], settings);
}

void FuzzCourse(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  WriteCourseCatalogue(ws);
  // The five parts are course.dim, elev.png, terrain.png, trees.png and items.lst. Only the first
  // four are written in the loop.
  const auto parts = Parts(Bytes(data, size), 5);
  const char* names[] = {"course.dim", "elev.png", "terrain.png", "trees.png", "items.lst"};
  for (std::size_t i = 0; i < 4; ++i)
    ws.WriteData(std::string("courses/default/c/") + names[i], parts[i]);
  // items.lst is deleted and written back only when its part is non-empty, so inputs cover a
  // course both with and without that file.
  std::remove(ws.DataPath("courses/default/c/items.lst").c_str());
  if (!parts[4].empty()) ws.WriteData("courses/default/c/items.lst", parts[4]);
  if (LoadFuzzedCourse()) {
    // The start point and the middle of the course are queried, then the course is mirrored.
    GetElevation(g_course.start.x, g_course.start.z);
    GetSurfaceNormal(g_course.width / 2, -g_course.length / 2);
    MirrorCourse();
  }
  // This leaves g_course.grid empty, so a later FuzzItems input builds its own flat course rather
  // than reusing this one.
  g_course = CourseWorld{};
  Done();
}

// A fixed flat 4 x 4 course, loaded when no course is; the input is its "items.lst".
void FuzzItems(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  if (g_course.grid.empty()) {
    WriteCourseCatalogue(ws);
    ws.WriteData("courses/default/c/course.dim",
                 "*[width]20[length]40[play_width]18[play_length]35\n");
    // All three 4 x 4 pictures are the same uniform grey 127, which gives a flat course.
    const std::vector<std::uint8_t> grey(4 * 4 * 4, 127);
    for (const char* name : {"elev.png", "terrain.png", "trees.png"}) {
      WritePng(ws.DataPath(std::string("courses/default/c/") + name), 4, 4, grey);
    }
    ws.WriteData("courses/default/c/items.lst", "");
    // When the flat course cannot be loaded, there is no course to read items into, so the input
    // is dropped.
    if (!LoadFuzzedCourse()) return;
  }
  // Every input after the first reloads only items.lst into the course already loaded.
  ws.WriteData("courses/default/c/items.lst", Bytes(data, size));
  LoadItems(g_course);
  Done();
}

void FuzzShape(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  ws.WriteData("char/fuzz/shape.lst", Bytes(data, size));
  CCharacterModel model;
  model.LoadShape(ws.DataPath("char/fuzz"), "shape.lst");
  Done();
}

// The animation runs for at most 50 steps of 0.05 s, which is 2.5 s, or until it stops being
// active. That bound keeps an animation that never ends from holding up the run.
void FuzzKeyframes(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  ws.WriteData("char/fuzz/start.lst", Bytes(data, size));
  KeyframeAnim anim;
  CCharacterModel model;
  if (LoadKeyframes(anim, ws.DataPath("char/fuzz"), "start.lst")) {
    Vec3 body;
    StartKeyframes(anim, 0.5, {0, 0, 0}, model);
    for (int step = 0; step < 50 && anim.active; ++step) UpdateKeyframes(anim, 0.05, model, body);
  }
  Done();
}

// A font is measured only if it opened, with a result of 0 or more.
void FuzzFont(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  ws.WriteData("fonts/fuzz.ttf", Bytes(data, size));
  const int font = OpenFont("fuzz", ws.DataPath("fonts/fuzz.ttf"));
  if (font >= 0) TextWidth(font, 12, "Glissade 0:12");
  FreeFonts();
  g_fonts = FontRegistry{};  // each input opens the only font, as the game's first start would
  Done();
}

// The same bytes are tried both as WAV and as Ogg.
void FuzzSound(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(Bytes(data, size));
  PcmBuffer pcm;
  ParseWav(bytes, pcm);
  PcmBuffer music;
  DecodeOgg(bytes, music);
  Done();
}

// Saving right after loading writes back whatever the loader accepted.
void FuzzPlayers(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  ws.WriteUser("players", Bytes(data, size));
  LoadPlayers();
  SavePlayers();
  Done();
}

// Every text id is read in the loaded language, then LoadTranslations switches back to index 0.
void FuzzTranslations(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  ws.WriteData("translations/languages.lst", "*[lang]de_DE[language]Deutsch\n");
  ws.WriteData("translations/de_DE.lst", Bytes(data, size));
  LoadLanguages();
  LoadTranslations(LanguageIndex("de_DE"));
  for (int i = 0; i < kTextCount; ++i) Text(i);
  LoadTranslations(0);
  Done();
}

// The cups of "events.lst", read against the fuzz catalogue's one course (group
// "default", course "c").
void FuzzEvents(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  if (CurrentCourseGroup() == nullptr) {
    WriteCourseCatalogue(ws);
    LoadCatalogue();
  }
  ws.WriteData("courses/events.lst", Bytes(data, size));
  if (LoadEvents()) {
    for (const auto& cup : g_events.cups) FindCup(cup.id);
  }
  Done();
}

// Highscores are saved only when loading succeeded.
void FuzzHighscores(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  ws.WriteUser("highscore", Bytes(data, size));
  if (LoadHighscores()) SaveHighscores();
  Done();
}

// A replay (or a ghost) as the game reads it from the user folder. What is read must write
// back to text that reads as the same replay, and a ghost must follow it at any race time.
void FuzzReplay(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& ws = FuzzWorkspace::Get();
  ws.WriteUser("replays/last.rpl", Bytes(data, size));
  Replay replay, again;
  std::string error;
  if (LoadReplay(ws.UserPath("replays/last.rpl"), replay, error)) {
    const std::string text = FormatReplay(replay);
    if (!ParseReplay(text, again, error) || FormatReplay(again) != text) std::abort();
    GhostPose pose;
    for (double time : {-1.0, 0.0, 0.5, 3.0, 1e9}) GhostPoseAt(replay, time, pose);
    for (double depth : {0.0, 10.0, 1e6}) GhostTimeAtDepth(replay, depth);
  }
  Done();
}

// The names are also the corpus folder names, and the order here is the order FuzzTargets reports.
constexpr FuzzTarget kTargets[] = {
    {"list", FuzzList},
    {"options", FuzzOptions},
    {"picture", FuzzPicture},
    {"course", FuzzCourse},
    {"items", FuzzItems},
    {"shape", FuzzShape},
    {"keyframes", FuzzKeyframes},
    {"font", FuzzFont},
    {"sound", FuzzSound},
    {"players", FuzzPlayers},
    {"translations", FuzzTranslations},
    {"events", FuzzEvents},
    {"highscores", FuzzHighscores},
    {"replay", FuzzReplay},
};

}  // namespace

// The array has static storage, so the returned pointer stays valid; count receives its length.
const FuzzTarget* FuzzTargets(std::size_t& count) {
  count = std::size(kTargets);
  return kTargets;
}

// A linear search by exact name that returns nullptr when no target matches.
const FuzzTarget* FindFuzzTarget(std::string_view name) {
  for (const auto& t : kTargets) {
    if (name == t.name) return &t;
  }
  return nullptr;
}
