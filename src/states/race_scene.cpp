/*
 * Holds what the race screens share: the race log file, the setup and options built from the game
 * context, the HUD's view and the routine that draws a race frame. DrawRaceScene draws the session
 * through a layer wrapper that adds the ghost, ages the ghost's split and then draws the HUD. It
 * sets the screen projection both before and after the frame. RaceLogFile opens only once per
 * object and flushes every line it writes.
 */
#include "states/race_scene.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/game_main.h"
#include "audio/sound.h"
#include "data/files.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "race/race_log.h"
#include "render/graphics.h"
#include "render/screen_size.h"
#include "world/course.h"

RaceLogFile::~RaceLogFile() {
  if (file_ != nullptr) std::fclose(file_);
}

// A second Open with the file already open succeeds without reopening, so the header is written
// only once.
bool RaceLogFile::Open(const std::string& path, std::string& why) {
  if (file_ != nullptr) return true;
  const int fd = CreateRegularFile(path, why);
  // A negative descriptor means the file was refused or could not be made, with why already
  // filled.
  if (fd < 0) return false;
  file_ = fdopen(fd, "w");
  if (file_ == nullptr) {
    why = std::strerror(errno);
    // fdopen failed, so the descriptor is still open and is closed here. After a success, fclose
    // in the destructor closes it.
    close(fd);
    return false;
  }
  Write(RaceLogHeader());
  return true;
}

void RaceLogFile::Write(const std::string& line) {
  if (file_ == nullptr) return;
  std::fputs(line.c_str(), file_);
  // A missing newline is added, so each Write is one line. Flushing after each line keeps the log
  // complete up to the last frame written.
  if (line.empty() || line.back() != '\n') std::fputc('\n', file_);
  std::fflush(file_);
}

namespace {

// The effects' layers with the ghost over the rider: it is see-through and writes no
// depth, so it comes after everything solid and before the falling snow.
class GhostLayers final : public RaceFrameLayers {
 public:
  GhostLayers(RaceFrameLayers& effects, RaceGhost& ghost) : effects_(effects), ghost_(ghost) {}
  void OverTerrain(const RaceSession& race) override { effects_.OverTerrain(race); }
  void OverObjects(const RaceSession& race) override { effects_.OverObjects(race); }
  void OverCharacter(const RaceSession& race) override {
    // The ghost is drawn before the effects' own character layer, so whatever that layer draws
    // lands over the ghost.
    DrawRaceGhost(ghost_, race.time);
    effects_.OverCharacter(race);
  }

 private:
  RaceFrameLayers& effects_;
  RaceGhost& ghost_;
};

}  // namespace

RaceSetup ChosenRaceSetup(const RaceScene& scene) {
  RaceSetup setup;
  setup.course = g_context.course;
  setup.light = g_context.light;
  setup.snow = g_context.snow;
  setup.wind = g_context.wind;
  setup.mirrored = g_context.course_settings.mirrored;
  setup.character = g_context.character;
  setup.seed =
      scene.replay.playing ? scene.replay.playback.header.seed : g_program.seed.value_or(1);
  return setup;
}

RaceOptions ChosenRaceOptions() {
  RaceOptions options = MakeRaceOptions(g_settings);
  const CourseLoadSettings& trees = g_context.course_settings;
  options.regrowTrees = trees.reloadItems;
  options.treeSize = trees.tree_size;
  options.treeVariation = trees.tree_variation;
  return options;
}

void PlayRaceEventSounds(const RaceSession& race) {
  for (const RaceEvent& e : race.events) {
    if (e.kind == RaceEventKind::TreeHit) {
      PlaySound("tree_hit");
    } else {
      PlaySound("pickup1");
      PlaySound("pickup2");
      PlaySound("pickup3");
    }
  }
}

HudView MakeHudView(const RaceScene& scene) {
  HudView view;
  view.body = &scene.session.body;
  view.raceTime = scene.session.time;
  view.herring = scene.session.herring;
  view.gameType = g_context.game_type;
  view.requirements = nullptr;  // cup races bring their requirements with the cups
  view.playLength = g_course.play_length;
  view.windLevel = g_context.wind;
  view.windSpeed = scene.session.wind.Speed();
  view.windDirection = scene.session.wind.Direction();
  // The split shows only while a ghost rides and its display time has not run out.
  view.ghostSplitShown = scene.ghost.riding && scene.ghost.shownFor > 0;
  view.ghostSplit = scene.ghost.shown.difference;
  return view;
}

void DrawRaceScene(RaceScene& scene, const RaceDrawSwitches& switches, float frameTime) {
  // Puts back the projection left by the 2D drawing, before the 3D frame is drawn.
  ApplyScreenProjection();  // whatever 2D drawing came after the last race frame
  GhostLayers layers(scene.effects, scene.ghost);
  DrawRaceFrame(scene.session, switches, &layers);
  AgeGhostSplit(scene.ghost, frameTime);
  DrawHud(MakeHudView(scene), scene.hud, frameTime);
  // Called again after the HUD's 2D drawing, so the next frame starts from the projection it
  // expects.
  ApplyScreenProjection();
}
