// Ghosts: the best finished practice run of a player on a course (mirrored or not), kept
// as a replay, followed by race time in later practice races of the same course.
#pragma once

#include <string>

#include "race/replay.h"

struct GhostPose {
  Vec3 position;
  Quat orientation{0, 0, 0, 1};
};

// Where the recorded rider was at race time `time`: positions interpolated linearly and
// orientations along the shorter arc between the racing frames around it; before the
// first frame the first one, after the last the last one. False for a replay without one.
bool GhostPoseAt(const Replay& ghost, double time, GhostPose& pose);
// The race time at which the recorded rider first reached `depth` metres down the course
// (z at or below -depth), interpolated between frames; negative when it never did.
double GhostTimeAtDepth(const Replay& ghost, double depth);

// replays/ghosts/PLAYER/GROUP-DIR[-mirrored].rpl under `userDir`, with characters that
// cannot stand in a file name replaced.
std::string GhostPath(const std::string& userDir, const std::string& player,
                      const std::string& course, bool mirrored);
// The ghost at `path` when it can ride on the course in `courseFolder` (this game
// version, the course's files unchanged, a finished run); false otherwise.
bool LoadGhost(const std::string& path, const std::string& courseFolder, Replay& ghost);
// Keeps `run` as the ghost at `path` when it is a finished run faster than the ghost there
// (or there is no usable one); true when it was written. The old ghost counts when it was
// raced with this game version on the course files `run` was raced on (the fingerprints
// of the two headers, both taken when their races started).
bool KeepGhostIfFaster(const std::string& path, const Replay& run);

// Racing against a ghost: checkpoints every quarter of the course's play length down the
// slope, the last one on the finish line.
inline constexpr int kGhostCheckpoints = 4;

// The racer's time at a checkpoint against the ghost's: negative when ahead, in seconds.
struct GhostSplit {
  int checkpoint = 0;  // 1..kGhostCheckpoints
  double difference = 0;
};

// Follows the racer frame by frame and tells when it passes a checkpoint the ghost also
// reached. Both crossing times are interpolated between the frames around the checkpoint,
// so that the frame length does not count.
class GhostSplits {
 public:
  // A new race on a course whose finish line lies `playLength` metres down.
  void Start(double playLength);
  // After a racing frame: the racer `depth` metres down the course at race time `time`.
  // True, with `split`, when this frame passed a checkpoint the ghost reached (the last
  // one when it passed several).
  bool Advance(const Replay& ghost, double depth, double time, GhostSplit& split);
  int Passed() const { return passed_; }

 private:
  double playLength_ = 0;
  int passed_ = 0;  // checkpoints behind the racer
  bool started_ = false;
  double lastDepth_ = 0, lastTime_ = 0;
};
