// What the race screens share (intro, racing, pause, reset and race over): the race
// itself, the HUD's counters, the start animation and the race log, and the one function
// that draws a race frame for all of them.
#pragma once

#include <cstdio>
#include <string>

#include "character/keyframe.h"
#include "effects/race_effects.h"
#include "gui/hud.h"
#include "race/race_loading.h"
#include "race/race_session.h"
#include "states/race_ghost.h"
#include "states/race_replay.h"
#include "states/screen_capture.h"

// The longest step a racing frame takes: a stall (a slow disk, a window the system held
// back) is never turned into race time or one giant physics step.
inline constexpr float kMaxRaceStep = 0.25f;

// The race log of a scripted run: one CSV line per racing frame, the header once.
class RaceLogFile {
 public:
  ~RaceLogFile();
  // Opens `path` (emptying it) the first time; false with `why` the reason if it cannot be
  // written. Anything but a regular file there (a pipe, a device) is refused unopened.
  bool Open(const std::string& path, std::string& why);
  void Write(const std::string& line);

 private:
  std::FILE* file_ = nullptr;
};

struct RaceScene {
  RaceSession session;
  RaceEffects effects;  // listens to the session's integrator for the spray
  HudState hud;
  KeyframeAnim startAnimation;
  RaceLogFile log;
  long racingFrames = 0;  // racing frames of this race: the race log's frame numbers
  RaceReplay replay;      // the race recorded, or the replay played
  RaceGhost ghost;        // the player's best run of a practice race, when it rides along
  ScreenCapture capture;  // C's pictures, taken on the racing, pause and race-over screens
};

// The race the player chose (g_context) under the run's seed, or the one of the replay
// being played under the seed it was raced with.
RaceSetup ChosenRaceSetup(const RaceScene& scene);
// How the game's options and the player's choice of trees load a race.
RaceOptions ChosenRaceOptions();
// The sounds of what the last racing frame met: a tree hit, the herring taken.
void PlayRaceEventSounds(const RaceSession& race);
// The frame of every race screen: the course, the objects and the character as the
// switches say, then the HUD, then the 3D projection put back for the next frame.
void DrawRaceScene(RaceScene& scene, const RaceDrawSwitches& switches, float frameTime);
// The HUD's view of the race.
HudView MakeHudView(const RaceScene& scene);
