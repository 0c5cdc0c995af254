#include "states/racing_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/game_context.h"
#include "race/camera.h"
#include "race/physics.h"
#include "race/race_log.h"
#include "states/screens.h"
#include "world/course.h"

void TerrainSound::Reset() {
  candidate = current = playing = -1;
  stableFor = 0;
}

void TerrainSound::Update(int underRider, float dt) {
  if (underRider != candidate) {
    candidate = underRider;
    stableFor = 0;
  } else {
    stableFor += dt;
  }
  if (stableFor < 0.15f && candidate != current) return;
  current = underRider;
  if (current != playing) HaltSound(playing);
  PlaySound(current, true);
  playing = current;
}

float SlideLevel(double speed) {
  // At the loudest a seventh of the effect's volume: the slide loops under the whole race
  // and the race music, at its default volume of 20, must stay some 6 dB above it.
  constexpr double kLoudest = 0.14;
  const double share = std::clamp((speed - 0.3) / 19.7, 0.0, 1.0);
  return static_cast<float>(kLoudest * std::pow(share, 0.8));
}

float SlidePitch(double speed) {
  return static_cast<float>(0.75 + 0.5 * std::clamp(speed / 30, 0.0, 1.0));
}

void TerrainSound::FollowSpeed(double speed) const {
  if (playing >= 0) SetSoundMotion(playing, SlideLevel(speed), SlidePitch(speed));
}

void ApplyRaceSoundVolumes() {
  struct Factor {
    const char* name;
    float factor;
  };
  static constexpr Factor kFactors[] = {
      {"pickup1", 1.0f},   {"pickup2", 0.8f},    {"pickup3", 0.8f},   {"snow_sound", 1.5f},
      {"ice_sound", 0.6f}, {"rock_sound", 1.1f}, {"countdown", 0.8f}, {"countdown_go", 0.9f}};
  const float v = static_cast<float>(g_settings.sound_volume);
  SetSoundVolume("tree_hit", std::min(100, g_settings.sound_volume));
  for (const Factor& f : kFactors) {
    SetSoundVolume(f.name, static_cast<int>(std::min(100.0f, v * f.factor)));
  }
}

void PlaceAtCourseStart(RaceSession& s) {
  const RacerBody intro = s.body;
  InitRacerBody(s.body);
  RacerBody& b = s.body;
  b.viewPosition = intro.viewPosition;
  b.viewPlayerPosition = intro.viewPlayerPosition;
  b.viewDirection = intro.viewDirection;
  b.viewUp = intro.viewUp;
  b.viewMatrix = intro.viewMatrix;
  b.viewMode = intro.viewMode;
  b.viewInitialised = intro.viewInitialised;
  b.position = {g_course.start.x, 0, g_course.start.z};
  PlaceAtStart(b);
}

void CRacing::Enter(RacingEntry why) {
  entry_ = why;
  RequestState(*this);
}

void CRacing::OnEnter() {
  RaceSession& s = scene_.session;
  if (g_settings.camera_mode < 0 || g_settings.camera_mode > 2) g_settings.camera_mode = 2;
  s.body.viewMode = g_settings.camera_mode;
  sound_.Reset();
  const RacingEntry why = std::exchange(entry_, RacingEntry::Resume);
  // A replay being played holds the controls itself: a pause leaves them as they are.
  const bool replaying = scene_.replay.playing;
  if (!replaying || why == RacingEntry::Start) ClearRacingInput(s);
  if (why == RacingEntry::Start) {
    PlaceAtCourseStart(s);
    s.controlsReleased = false;  // a race starts afresh: no mark in its log
    if (!replaying) TakeHeldInput();
    BeginRaceRecording(scene_);
    if (replaying) StartPlayback();
    PlaySound("countdown_go");
  } else if (why == RacingEntry::AfterReset && !replaying) {
    PlaceAtStart(s.body);
    RecordRaceResume(scene_, true);
  } else {
    RecordRaceResume(scene_, false);
  }
  g_context.race_aborted = false;
  PlayThemeMusic(g_context.theme, &MusicTheme::race);
  ApplyRaceSoundVolumes();
  TakeRaceOver(s);  // a request left from before this stretch of racing ends nothing
}

void CRacing::OnLeave() {
  scene_.effects.EndTrackStrip();
  StopAllSounds();
}

void CRacing::OnFocusLost() {
  if (!scene_.session.finished) RequestState(g_paused);
}

void CRacing::UpdateTerrainSound(float dt) {
  const RacerBody& b = scene_.session.body;
  const bool high = b.position.y > GetElevation(b.position.x, b.position.z) + 0.3;
  int t = high ? -1 : GetTerrainAt(b.position.x, b.position.z, 0.5);
  const auto& types = TerrainTypes();
  bool known = t >= 0 && t < static_cast<int>(types.size());
  sound_.Update(known ? types[t].sound : -1, dt);
  sound_.FollowSpeed(b.velocity.Length());
}

// "Go!" where the countdown stood, over the race's first beat, fading as it ends.
void DrawGo(double raceTime) {
  if (!(raceTime < kCountdownBeat)) return;
  const double fade = (kCountdownBeat - raceTime) / (kCountdownBeat / 2);
  DrawCountdownWord(Text(kTextGo), static_cast<float>(std::min(fade, 1.0)));
}

void CRacing::LogFrame() {
  if (g_program.raceLogPath.empty()) return;
  scene_.log.Write(RaceLogLine(scene_.racingFrames, scene_.session));
}

namespace {

// The racing screen's part of a racing frame: the sounds of what the step met, then the
// effects and the picture with "Go!" over it, and a screenshot when one was asked for.
class ScreenFrame final : public RaceFrameObserver {
 public:
  ScreenFrame(RaceScene& scene, const RaceDrawSwitches& switches, float frameTime)
      : scene_(scene), switches_(switches), frameTime_(frameTime) {}
  void Stepped(const RaceSession& race, float) override { PlayRaceEventSounds(race); }
  void Viewed(const RaceSession& race, float dt) override {
    scene_.effects.Update(race, dt, EffectsPhase::Racing);
    DrawRaceScene(scene_, switches_, frameTime_);
    DrawGo(race.time);
    scene_.capture.Frame(frameTime_);
  }

 private:
  RaceScene& scene_;
  const RaceDrawSwitches& switches_;
  float frameTime_;  // seconds, as the frame measured it: the HUD's and the capture's time
};

}  // namespace

void CRacing::OnFrame(float timeStep) {
  if (scene_.replay.playing) {
    PlaybackFrame(timeStep);
    return;
  }
  const float dt = BeginReplayFrame(scene_, std::min(timeStep, kMaxRaceStep));
  UpdateTerrainSound(dt);
  ScreenFrame screen(scene_, switches_, timeStep);
  if (AdvanceRaceFrame(scene_.session, dt, &screen)) RequestState(g_gameOver);
  FollowRaceGhost(scene_.ghost, scene_.session);
  EndReplayFrame(scene_);
  LogFrame();
  ++scene_.racingFrames;
}
