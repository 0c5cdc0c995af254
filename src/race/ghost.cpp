/*
 * Reads a Replay's step events as a ghost's path. GhostPoseAt interpolates the rider's pose at a
 * race time, GhostTimeAtDepth finds when the rider first reached a depth, and GhostSplits uses
 * that to compare the racer with the ghost at checkpoints. Both lookups scan the events from the
 * start on every call and rely on their stored order being race order. GhostPath, LoadGhost and
 * KeepGhostIfFaster name, read and replace the ghost file.
 */
#include "race/ghost.h"

#include <algorithm>
#include <cmath>

#include "data/files.h"
#include "data/message_log.h"

namespace {

// The step events in race order: the frames a ghost is drawn from.
template <typename Visit>
void ForEachFrame(const Replay& ghost, Visit visit) {
  for (const ReplayEvent& e : ghost.events) {
    if (e.kind == ReplayEventKind::Step) visit(e);
  }
}

Quat Blend(Quat a, Quat b, double f) {
  const double dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation, so flipping b keeps the blend on the arc of at most half a
  // turn.
  if (dot < 0) b = {-b.x, -b.y, -b.z, -b.w};  // the shorter way round
  // A normalised linear blend: renormalising puts the result back on the unit sphere, and a
  // zero-length result falls back to a.
  Quat q{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f,
         a.w + (b.w - a.w) * f};
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (n <= 0) return a;
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

std::string FileNamePart(std::string s) {
  for (char& c : s) {
    if (c == '/' || c == '\\' || c == '\0' || c == '[' || c == ']' || c == '#') c = '_';
  }
  // The prefix stops a name from meaning the current or parent folder: "" becomes "_" and ".."
  // becomes "_..".
  if (s.empty() || s == "." || s == "..") s = "_" + s;
  return s;
}

}  // namespace

bool GhostPoseAt(const Replay& ghost, double time, GhostPose& pose) {
  const ReplayEvent* before = nullptr;
  const ReplayEvent* after = nullptr;
  ForEachFrame(ghost, [&](const ReplayEvent& e) {
    // before ends as the last frame at or before time and after as the first later one. Example:
    // frames at 1.0 and 1.5 with time 1.2 give f 0.4.
    if (after != nullptr) return;
    if (e.time <= time) {
      before = &e;
    } else {
      after = &e;
    }
  });
  if (before == nullptr && after == nullptr) return false;
  if (before == nullptr || after == nullptr) {
    const ReplayEvent& only = before != nullptr ? *before : *after;
    pose = {only.position, only.orientation};
    return true;
  }
  const double span = static_cast<double>(after->time) - before->time;
  // Two frames at the same time give before's pose.
  const double f = span > 0 ? std::clamp((time - before->time) / span, 0.0, 1.0) : 0.0;
  pose.position = before->position + (after->position - before->position) * f;
  pose.orientation = Blend(before->orientation, after->orientation, f);
  return true;
}

double GhostTimeAtDepth(const Replay& ghost, double depth) {
  double found = -1;
  const ReplayEvent* previous = nullptr;
  ForEachFrame(ghost, [&](const ReplayEvent& e) {
    if (found >= 0) return;
    if (-e.position.z >= depth) {
      // A first frame already past the depth returns its own time. Otherwise the crossing is
      // linear in z: previous z -9, next -11, depth 10 gives f 0.5.
      if (previous == nullptr || -previous->position.z >= depth) {
        found = e.time;
      } else {
        const double f = (depth + previous->position.z) / (previous->position.z - e.position.z);
        found = previous->time + (static_cast<double>(e.time) - previous->time) * f;
      }
    }
    previous = &e;
  });
  return found;
}

std::string GhostPath(const std::string& userDir, const std::string& player,
                      const std::string& course, bool mirrored) {
  std::string name = FileNamePart(course) + (mirrored ? "-mirrored" : "") + ".rpl";
  return JoinPath(JoinPath(JoinPath(JoinPath(userDir, "replays"), "ghosts"), FileNamePart(player)),
                  name);
}

bool LoadGhost(const std::string& path, const std::string& courseFolder, Replay& ghost) {
  std::string error;
  // A missing file is quietly no ghost, while an unreadable one is logged.
  if (!FileExists(path)) return false;
  if (!LoadReplay(path, ghost, error)) {
    // Named once: the practice screen asks again each time the course changes.
    LogMessageOnce("the ghost " + path + " cannot be read: " + error);
    return false;
  }
  return ghost.header.finished && ReplayMismatch(ghost.header, courseFolder).empty();
}

bool KeepGhostIfFaster(const std::string& path, const Replay& run) {
  if (!run.header.finished) return false;
  Replay old;
  std::string error;
  // An old ghost that is unreadable, unfinished, from another version or raced on other course
  // files is replaced by any finished run.
  const bool usable = FileExists(path) && LoadReplay(path, old, error) && old.header.finished &&
                      old.header.version == ReplayGameVersion() &&
                      old.header.fingerprint == run.header.fingerprint;
  // A tie keeps the old ghost.
  if (usable && old.header.time <= run.header.time) return false;
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!MakeDirectories(folder)) {
    LogMessage("cannot create the ghost folder " + folder);
    return false;
  }
  return SaveReplay(path, run);
}

void GhostSplits::Start(double playLength) {
  playLength_ = playLength;
  passed_ = 0;
  started_ = false;
}

bool GhostSplits::Advance(const Replay& ghost, double depth, double time, GhostSplit& split) {
  bool found = false;
  // The first frame after Start only records lastDepth_ and lastTime_, so each later crossing has
  // a frame before it. A non-positive play length never starts.
  if (!started_ || playLength_ <= 0) {
    started_ = playLength_ > 0;
  } else {
    while (passed_ < kGhostCheckpoints) {
      // Example: a play length of 800 m puts checkpoints at 200, 400, 600 and 800.
      const double at = playLength_ * (passed_ + 1) / kGhostCheckpoints;
      if (depth < at) break;
      ++passed_;
      // f is the part of this frame before the checkpoint: from 190 m to 210 m, a checkpoint at
      // 200 gives 0.5.
      const double f =
          depth > lastDepth_ ? std::clamp((at - lastDepth_) / (depth - lastDepth_), 0.0, 1.0) : 1.0;
      const double ghostTime = GhostTimeAtDepth(ghost, at);
      // A checkpoint the ghost never reached still counts as passed but gives no split.
      if (ghostTime < 0) continue;
      split = {passed_, lastTime_ + (time - lastTime_) * f - ghostTime};
      found = true;
    }
  }
  lastDepth_ = depth;
  lastTime_ = time;
  return found;
}
