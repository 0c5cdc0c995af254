/*
 * Loads, follows and draws the see-through ghost of a practice race. LoadRaceGhost decides once
 * per race whether a ghost rides and which run it follows, and StartRaceGhost resets its
 * checkpoint splits. FollowRaceGhost turns a checkpoint passed into a timed HUD message, and
 * AgeGhostSplit counts that time down. DrawRaceGhost places the ghost's posed model where the run
 * was at the given race time. Following and drawing do nothing unless LoadRaceGhost set riding.
 */
#include "states/race_ghost.h"

#include "character/keyframe.h"
#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "game/characters.h"
#include "game/game_context.h"
#include "gui/hud.h"
#include "race/physics.h"
#include "race/race_session.h"
#include "states/race_replay.h"
#include "world/course.h"

namespace {

// The limbs of a rider sliding straight at a fair speed, nothing pushed or braked.
constexpr double kPoseSpeed = 20;

std::string CourseFolderOf(const CourseEntry& e) {
  return JoinPath(JoinPath(g_settings.courses_dir, e.group), e.dir);
}

// The character the run was raced with; the racer's own when that one is gone.
bool LoadGhostCharacter(RaceGhost& ghost) {
  const std::string& raced = ghost.run.header.character;
  // An empty name counts as known and is passed on as it stands. A name no longer found falls back
  // to the racer's current character.
  const bool known = raced.empty() || FindCharacter(raced) != nullptr;
  std::string folder;
  const std::string& character = known ? raced : g_context.character;
  if (!LoadCharacterShape(ghost.model, g_settings.char_dir, character, folder)) return false;
  // The ghost keeps this one pose for the whole race; only its position and orientation change
  // from frame to frame.
  RacingPose(ghost.model, false, {}, 0, kPoseSpeed, 0, 0);
  return true;
}

bool ChosenRunFits(const ReplayHeader& h, const CourseEntry& course, bool mirrored) {
  // The header checks come first, and such a refusal is silent; only a mismatch with the course's
  // files is logged.
  if (!h.finished || h.mirrored != mirrored || h.course != CourseKey(course)) {
    return false;
  }
  const std::string mismatch = ReplayMismatch(h, g_course.folder);
  if (!mismatch.empty()) LogMessage("the chosen ghost cannot ride: " + mismatch);
  return mismatch.empty();
}

}  // namespace

std::string PlayerGhostPath(const CourseEntry& course, bool mirrored) {
  return GhostPath(g_settings.user_dir, RacePlayerName(), CourseKey(course), mirrored);
}

bool PlayerGhostUsable(const CourseEntry& course, bool mirrored) {
  Replay ghost;
  return LoadGhost(PlayerGhostPath(course, mirrored), CourseFolderOf(course), ghost);
}

void LoadRaceGhost(RaceGhost& ghost, bool playingReplay) {
  ghost.riding = false;
  ghost.run = Replay{};
  // The chosen run is taken out on every call, even when no ghost rides, so it applies to one race
  // at most.
  std::optional<Replay> chosen = std::move(ghost.chosen);
  ghost.chosen.reset();
  const CourseEntry* course = g_course.entry;
  // A ghost rides only in practice (game type 0), when asked for, outside replay playback and on a
  // known course.
  if (playingReplay || g_context.game_type != 0 || !g_context.ghost || course == nullptr) return;
  const bool mirrored = g_context.course_settings.mirrored;
  if (chosen.has_value()) {
    if (!ChosenRunFits(chosen->header, *course, mirrored)) return;
    ghost.run = std::move(*chosen);
  } else if (!LoadGhost(PlayerGhostPath(*course, mirrored), g_course.folder, ghost.run)) {
    return;
  }
  ghost.riding = LoadGhostCharacter(ghost);
  if (ghost.riding) PrebakeGhostSplitFont();
}

void StartRaceGhost(RaceGhost& ghost) {
  ghost.splits.Start(g_course.play_length);
  ghost.shownFor = 0;
}

void FollowRaceGhost(RaceGhost& ghost, const RaceSession& race) {
  if (!ghost.riding) return;
  GhostSplit split;
  // The distance down the course is -z. Advance reports a split only when a checkpoint is passed,
  // which restarts the HUD's countdown.
  if (ghost.splits.Advance(ghost.run, -race.body.position.z, race.time, split)) {
    ghost.shown = split;
    ghost.shownFor = kGhostSplitShownFor;
  }
}

void AgeGhostSplit(RaceGhost& ghost, float frameTime) {
  // Clamped at zero: 0.5 s left after a 1/60 s frame becomes about 0.483, and it never goes below
  // 0.
  ghost.shownFor = ghost.shownFor > frameTime ? ghost.shownFor - frameTime : 0;
}

void DrawRaceGhost(RaceGhost& ghost, double time) {
  GhostPose pose;
  if (!ghost.riding || !GhostPoseAt(ghost.run, time, pose)) return;
  CCharacterModel& m = ghost.model;
  const Vec3& p = pose.position;
  const Mat4 turn = Quat::ToMatrix(pose.orientation);
  // The inverse of a pure rotation is its transpose, so swapping the rows and columns of the 3×3
  // part gives the back matrix.
  Mat4 back;  // a rotation: the transpose
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) back.m[i][j] = turn.m[j][i];
  }
  m.ClearNodeMatrix(0);
  // The root node is cleared, moved to the recorded position raised by the model's root height,
  // then turned by the recorded orientation.
  m.NodeShift(0, {p.x, p.y + kModelRootHeight, p.z});
  m.NodeApplyMatrix(0, turn, back);
  m.DrawTranslucent(kGhostAlpha);
}
