// The controls of a replay being played: pause, the speed, seeking by time, by the time line
// and frame by frame, and the free camera that orbits the rider. The racing screen asks it
// each frame how many race frames to play and where to seek; the replay itself is played
// by the racing screen, the same race frame by race frame as it was raced.
#pragma once

#include <vector>

#include "app/game_key.h"
#include "math/vec_math.h"

struct Replay;
struct RacerBody;

// The speeds Up and Down step through; index 2 is real time.
inline constexpr float kPlaybackSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
inline constexpr int kPlaybackSpeedCount = 5;
// How far Left and Right seek, in seconds of race time.
inline constexpr double kSeekSeconds = 5;

// The free camera: `distance` metres from the rider, `yaw` degrees round it (0 looks up the
// course from below it) and `pitch` degrees above it.
struct OrbitCamera {
  bool on = false;
  double yaw = 0, pitch = 20, distance = 6;
};

class ReplayPlayback {
 public:
  // A new playback of `replay`: running at real time, from its first race frame.
  void Start(const Replay& replay);

  // Race frames to play forward this program frame (the speed's share; none while paused).
  int FramesThisFrame();
  // A race frame to seek to (0 = the start), taken once; -1 when none is asked for.
  long TakeSeek();
  // The race frame the race is at (race frames played), told by the racing screen.
  void SetPosition(long frame) { position_ = frame; }
  // The replay's last event was played: the playback waits there, paused.
  void ReachedEnd();

  // The keys of the playback; false for a key it leaves to the racing screen.
  bool Key(GameKey key);
  // A click on the time line seeks there; a drag with the free camera turns it.
  void MouseButton(int button, bool pressed, int x, int y);
  void MouseMotion(int dx, int dy);
  void Wheel(int steps);

  // The free camera's view of the body in place of the follow camera's (view position,
  // direction and up); nothing while it is off.
  void ApplyOrbit(RacerBody& body) const;
  // The "Replay" marker, the speed or the pause, the time line and the keys, over the race.
  void DrawOverlay() const;

  bool Paused() const { return paused_; }
  float Speed() const { return kPlaybackSpeeds[speed_]; }
  bool Orbiting() const { return orbit_.on; }
  void SetOrbit(bool on) { orbit_.on = on; }

 private:
  long FrameAtTime(double time) const;
  double TimeAt(long frame) const;
  // The time line's bar in window pixels.
  struct Bar {
    int x, y, width, height;
  };
  static Bar TimeLine();

  std::vector<float> times_;  // race time after each race frame of the replay
  long position_ = 0;
  long seek_ = -1;
  bool paused_ = false;
  bool atEnd_ = false;
  int speed_ = 2;
  float credit_ = 0;  // race frames owed to the speed, below one
  bool dragging_ = false;
  OrbitCamera orbit_;
};
