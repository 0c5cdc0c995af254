/*
 * Runs the start countdown before a race. OnEnter resets the race session, ghost, view, effects
 * and the context's race result fields, then loads the optional start animation and opens the race
 * log. Each frame adds at most kMaxRaceStep to elapsed_ and plays the animation while it is
 * active. Once the animation is no longer active and elapsed_ has reached length_, it enters the
 * racing state, and the countdown is drawn over the scene. Any key or pad press cuts the intro
 * short.
 */
#include "states/intro_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "gui/menu_style.h"
#include "race/camera.h"
#include "render/render_mode.h"
#include "render/texture.h"
#include "states/screens.h"

void CIntro::OnEnter() {
  ResetOnceMessages();
  StartRace(scene_.session);
  StartRaceGhost(scene_.ghost);
  SnapView(scene_.session.body, scene_.session.camera);
  scene_.effects.Start(scene_.session);
  g_context.score = 0;
  g_context.race_result = -1;
  g_context.race_aborted = false;
  scene_.racingFrames = 0;
  StartAnimation();
  elapsed_ = 0;
  beat_ = 0;
  ApplyRaceSoundVolumes();
  PlayThemeMusic(g_context.theme, &MusicTheme::race);
  g_settings.hud_visible = true;
  OpenRaceLog();
}

int CountdownBeat(float left) {
  // Also gives 0 for a NaN, because every comparison with NaN is false.
  if (!(left > 0)) return 0;
  // With 0.8 s beats: left 2.0 gives 2.5, which rounds up to 3. Left 1.6 gives exactly 2, and the
  // epsilon keeps it from rounding up to 3. Left 3.0 gives 4, which is more than three beats, so
  // the result is 0.
  const int beat = static_cast<int>(std::ceil(left / kCountdownBeat - 1e-4f));
  return beat <= kCountdownBeats ? beat : 0;
}

void CIntro::StartAnimation() {
  RaceSession& s = scene_.session;
  KeyframeAnim& a = scene_.startAnimation;
  a.active = false;
  // The countdown alone is 2.4 s; a longer start animation stretches the intro.
  length_ = kCountdownBeat * kCountdownBeats;
  if (LoadKeyframes(a, s.characterFolder, "start.lst")) {
    StartKeyframes(a, -0.05, s.body.position, s.model);
    double animation = 0;
    // The frames' first values are summed as the animation's length.
    for (const KeyFrame& f : a.frames) animation += f[0];
    length_ = std::max(length_, static_cast<float>(animation));
  }
}

// The beat under way, large in the upper third of the window; each new one beeps.
void CIntro::Countdown() {
  // Counting from the time left makes the last beat end together with the intro, so a long
  // animation only delays the countdown's start.
  const int beat = CountdownBeat(length_ - elapsed_);
  // Beeps only on a change to a nonzero beat, so the drop to 0 at the end is silent.
  if (beat != beat_ && beat > 0) PlaySound("countdown");
  beat_ = beat;
  if (beat > 0) DrawCountdownWord(std::to_string(beat), 1);
}

void DrawCountdownWord(const std::string& word, float opacity) {
  ScopedRenderMode mode(MenuScreen);
  const auto alpha = static_cast<std::uint8_t>(255 * std::clamp(opacity, 0.0f, 1.0f));
  const unsigned size = MenuFontSize(80);
  const int y = g_screen.height / 4, shadow = std::max(2, static_cast<int>(size) / 24);
  // The shadow lies at least 2 pixels lower, at half the word's opacity.
  DrawCentredLine(y + shadow, word, size, Color4{20, 30, 60, static_cast<std::uint8_t>(alpha / 2)});
  DrawCentredLine(y, word, size, Color4{255, 204, 0, alpha});
}

void CIntro::OpenRaceLog() {
  const std::string& path = g_program.raceLogPath;
  std::string why;
  // An empty path means no log was asked for. A log that cannot be opened ends the game with
  // status 1.
  if (path.empty() || scene_.log.Open(path, why)) return;
  std::fprintf(stderr, "glissade: cannot write the race log %s: %s\n", path.c_str(), why.c_str());
  RequestQuitWithStatus(1);
}

void CIntro::OnFrame(float timeStep) {
  RaceSession& s = scene_.session;
  // A long frame advances the intro by at most kMaxRaceStep. The animation below still gets the
  // full timeStep.
  elapsed_ += std::min(timeStep, kMaxRaceStep);
  if (scene_.startAnimation.active) {
    UpdateKeyframes(scene_.startAnimation, timeStep, s.model, s.body.position);
  } else if (elapsed_ >= length_) {
    g_racing.Enter(RacingEntry::Start);
  }
  UpdateView(s.body, s.camera, timeStep);
  scene_.effects.Update(s, std::min(timeStep, kMaxRaceStep), EffectsPhase::Intro);
  DrawRaceScene(scene_, RaceDrawSwitches{}, timeStep);
  Countdown();
}

void CIntro::OnKey(GameKey, bool release, int, int) {
  if (release) return;
  // Stopping the animation first keeps it from playing on into the race.
  scene_.startAnimation.active = false;
  g_racing.Enter(RacingEntry::Start);
}

void CIntro::OnJoystickButton(int, bool pressed) {
  // A pad press acts as a press of Return.
  if (pressed) OnKey(key::Return, false, 0, 0);
}
