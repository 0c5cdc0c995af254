#include "states/intro_screen.h"

#include <algorithm>
#include <cstdio>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "race/camera.h"
#include "render/texture.h"
#include "states/screens.h"

void CIntro::OnEnter() {
  ResetOnceMessages();
  scene_.session.setup = ChosenRaceSetup(scene_);
  StartRace(scene_.session);
  StartRaceGhost(scene_.ghost);
  UpdateView(scene_.session.body, scene_.session.camera, 1e-13f);
  scene_.effects.Start(scene_.session);
  g_context.score = 0;
  g_context.race_result = -1;
  g_context.race_aborted = false;
  scene_.racingFrames = 0;
  scene_.runOut = 0;
  StartAnimation();
  PlayThemeMusic(g_context.theme, &MusicTheme::race);
  g_settings.hud_visible = true;
  OpenRaceLog();
}

void CIntro::StartAnimation() {
  RaceSession& s = scene_.session;
  scene_.startAnimation.active = false;
  if (LoadKeyframes(scene_.startAnimation, s.characterFolder, "start.lst")) {
    StartKeyframes(scene_.startAnimation, -0.05, s.body.position, s.model);
  }
}

void CIntro::OpenRaceLog() {
  const std::string& path = g_program.raceLogPath;
  std::string why;
  if (path.empty() || scene_.log.Open(path, why)) return;
  std::fprintf(stderr, "glissade: cannot write the race log %s: %s\n", path.c_str(), why.c_str());
  RequestQuitWithStatus(1);
}

void CIntro::OnFrame(float timeStep) {
  RaceSession& s = scene_.session;
  if (scene_.startAnimation.active) {
    UpdateKeyframes(scene_.startAnimation, timeStep, s.model, s.body.position);
  } else {
    RequestState(g_racing);
  }
  UpdateView(s.body, s.camera, timeStep);
  scene_.effects.Update(s, std::min(timeStep, kMaxRaceStep), EffectsPhase::Intro);
  DrawRaceScene(scene_, RaceDrawSwitches{}, timeStep);
}

void CIntro::OnKey(GameKey, bool release, int, int) {
  if (release) return;
  scene_.startAnimation.active = false;
  RequestState(g_racing);
}
