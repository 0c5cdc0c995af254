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
// (or there is no usable one); true when it was written.
bool KeepGhostIfFaster(const std::string& path, const std::string& courseFolder, const Replay& run);
