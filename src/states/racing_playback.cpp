// The racing screen playing a replay back: the race frames the playback's speed asks for,
// seeking by playing the replay again from its start, and the free camera.
#include "app/state_manager.h"
#include "audio/sound.h"
#include "game/game_context.h"
#include "race/camera.h"
#include "states/racing_screen.h"
#include "states/screens.h"

// At the start of the racing proper: where the rider and the camera were, for every
// later start of the replay.
void CRacing::StartPlayback() {
  playbackBody_ = scene_.session.body;
  playbackCamera_ = scene_.session.camera;
  playback_.Start(scene_.replay.playback);
  loggedFrames_ = 0;
  RestartPlayback();
}

void CRacing::RestartPlayback() {
  RaceSession& s = scene_.session;
  StartRace(s);  // the herring back, none counted, the clock at 0
  s.body = playbackBody_;
  s.camera = playbackCamera_;
  RaceReplay& r = scene_.replay;
  r.next = 0;
  r.exhausted = false;
  r.recording.events.clear();
  scene_.racingFrames = 0;
  // The effects' streams seeded again: a race frame reached again by seeking looks as it did.
  scene_.effects.Start(s);
  playback_.SetPosition(0);
}

namespace {

// A replay's racing frame as the screen plays it: the sounds of what the step met when the
// frame is heard, and the effects; the picture comes once for all the frames of a screen
// frame.
class ReplayedFrame final : public RaceFrameObserver {
 public:
  ReplayedFrame(RaceScene& scene, bool heard) : scene_(scene), heard_(heard) {}
  void Stepped(const RaceSession& race, float) override {
    if (heard_) PlayRaceEventSounds(race);
  }
  void Viewed(const RaceSession& race, float dt) override {
    scene_.effects.Update(race, dt, EffectsPhase::Racing);
  }

 private:
  RaceScene& scene_;
  bool heard_;
};

}  // namespace

// One race frame of the replay, as the racing screen plays a raced one; false once the
// replay has no more. Only a frame that is `heard` moves the sliding sound. The replay
// itself says when the race ends.
bool CRacing::PlayRaceFrame(bool heard) {
  const float dt = BeginReplayFrame(scene_, kMaxRaceStep);
  if (dt < 0) return false;
  if (heard) UpdateTerrainSound(dt);
  ReplayedFrame frame(scene_, heard);
  AdvanceRaceFrame(scene_.session, dt, &frame);
  EndReplayFrame(scene_);
  // A frame played again after seeking back is already in the race log.
  if (scene_.racingFrames >= loggedFrames_) {
    LogFrame();
    loggedFrames_ = scene_.racingFrames + 1;
  }
  ++scene_.racingFrames;
  playback_.SetPosition(scene_.racingFrames);
  return true;
}

void CRacing::SeekPlayback(long frame) {
  if (frame < scene_.racingFrames) RestartPlayback();
  while (scene_.racingFrames < frame) {
    if (!PlayRaceFrame(false)) break;
  }
}

void CRacing::PlaybackFrame(float timeStep) {
  const long seek = playback_.TakeSeek();
  if (seek >= 0) SeekPlayback(seek);
  const int frames = playback_.FramesThisFrame();
  for (int i = 0; i < frames; ++i) {
    if (!PlayRaceFrame(i + 1 == frames)) {
      playback_.ReachedEnd();
      break;
    }
  }
  if (playback_.Paused()) sound_.Update(-1, timeStep);
  RacerBody& b = scene_.session.body;
  const RacerBody follow = b;
  playback_.ApplyOrbit(b);
  DrawRaceScene(scene_, switches_, timeStep);
  b.viewPosition = follow.viewPosition;
  b.viewDirection = follow.viewDirection;
  b.viewUp = follow.viewUp;
  b.viewMatrix = follow.viewMatrix;
  if (!scene_.capture.Taking()) playback_.DrawOverlay();
  scene_.capture.Frame(timeStep);
}

// Escape leaves a replay chosen in the replay list for the list, and one from the command
// line for the race-over screen, as a raced race.
void CRacing::LeavePlayback() {
  if (scene_.replay.fromList) {
    g_replays.Enter(ReplaysEntry::Back);
  } else {
    Abort();
  }
}

void CRacing::OnMouseButton(int button, bool pressed, int x, int y) {
  if (scene_.replay.playing) playback_.MouseButton(button, pressed, x, y);
}

void CRacing::OnMouseMotion(int dx, int dy) {
  if (scene_.replay.playing) playback_.MouseMotion(dx, dy);
}

void CRacing::OnMouseWheel(int steps) {
  if (scene_.replay.playing) playback_.Wheel(steps);
}
