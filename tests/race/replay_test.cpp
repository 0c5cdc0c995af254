// The replay file: what is written reads back exactly, damaged text is refused, and a ghost
// follows its recorded run and is replaced only by a faster finished run.
#include "race/replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/files.h"
#include "race/ghost.h"
#include "support/logged.h"
#include "support/temp_dir.h"

namespace {

// Builds a plain pose record 0.02 s long, facing the identity quaternion (x, y, z, w order, w = 1)
// unless an orientation is given; the other fields keep their defaults.
ReplayEvent Frame(float time, Vec3 position, Quat orientation = {0, 0, 0, 1}) {
  ReplayEvent e;
  e.dt = 0.02f;
  e.time = time;
  e.position = position;
  e.orientation = orientation;
  return e;
}

// A replay whose values are hard to write as text: a player name with brackets and '#', a seed
// above the signed 32-bit range, and numbers whose every bit must survive a round trip.
Replay SampleReplay(float finishTime) {
  Replay r;
  r.header.version = ReplayGameVersion();
  r.header.course = "default/sprint";
  r.header.fingerprint = "0123456789abcdef";
  r.header.objects = "fedcba9876543210";
  r.header.player = "Ana [the fast] #1";
  r.header.wind = 2;
  r.header.seed = 4000000000u;
  r.header.time = finishTime;
  r.header.finished = true;
  // A third, a tiny negative and a large magnitude in one position, at a time just off 0.1, so any
  // rounding on the way out or in would show.
  ReplayEvent step = Frame(0.1f + 1e-7f, {1.0 / 3, -2.5e-9, -1e5});
  step.dt = 1.0f / 60;
  step.controls.left = step.controls.jump = step.controls.trick = true;
  step.controls.analogSteering = true;
  // All the digits of this double must come back, not only its first few.
  step.controls.analogValue = -0.7071067811865476;
  step.controls.padBrake = true;
  step.wind = {true, {0.1, 0, -31.25}};
  r.events.push_back(step);
  r.events.push_back(Frame(0.2f, {2, 3, 4}));
  // Four records without a pose close the replay; DamagedTextIsRefused depends on "*[reset]" being
  // present and on "*[restart]" being the last record.
  AddReplayEvent(r, ReplayEventKind::Resume);
  AddReplayEvent(r, ReplayEventKind::Reset, 0, {12.125, 0, -40.5});
  AddReplayEvent(r, ReplayEventKind::Clock, 0.0166f);
  AddReplayEvent(r, ReplayEventKind::Restart);
  return r;
}

// Floats are compared with EXPECT_EQ on purpose: reading back must give the very same value, not a
// close one.
TEST(ReplayFile, WhatIsWrittenReadsBackExactly) {
  const Replay written = SampleReplay(12.5f);
  Replay read;
  std::string error;
  ASSERT_TRUE(ParseReplay(FormatReplay(written), read, error)) << error;
  // Brackets and '#' would be read as record syntax, so each becomes an underscore: "Ana [the
  // fast] #1" turns into "Ana _the fast_ _1".
  EXPECT_EQ(read.header.player, "Ana _the fast_ _1") << "a name must not break the record";
  EXPECT_EQ(read.header.seed, written.header.seed);
  EXPECT_EQ(read.header.time, written.header.time);
  EXPECT_EQ(read.header.wind, 2);
  ASSERT_EQ(read.events.size(), written.events.size());
  for (std::size_t i = 0; i < read.events.size(); ++i) {
    const ReplayEvent& a = written.events[i];
    const ReplayEvent& b = read.events[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.dt, a.dt);
    EXPECT_EQ(b.time, a.time);
    EXPECT_EQ(b.position, a.position);
    EXPECT_EQ(b.point.x, a.point.x);
    EXPECT_EQ(b.point.z, a.point.z);
    EXPECT_EQ(b.wind.on, a.wind.on);
    EXPECT_EQ(b.wind.velocity, a.wind.velocity);
    EXPECT_EQ(b.controls.analogValue, a.controls.analogValue);
    EXPECT_EQ(b.controls.left, a.controls.left);
    EXPECT_EQ(b.controls.jump, a.controls.jump);
    EXPECT_EQ(b.controls.trick, a.controls.trick);
    EXPECT_EQ(b.controls.right, a.controls.right);
    EXPECT_EQ(b.controls.padBrake, a.controls.padBrake);
    EXPECT_EQ(b.controls.padPaddle, a.controls.padPaddle);
  }
}

TEST(ReplayFile, DamagedTextIsRefused) {
  const std::string good = FormatReplay(SampleReplay(12.5f));
  // Replaces the first match only; when the text is not found it flags the case and hands back the
  // good text unchanged.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no header", good.substr(good.find('\n') + 1)},
      {"a missing record", good.substr(0, good.rfind("*[restart]"))},
      {"no fingerprint", replace("[fingerprint]0123456789abcdef", "")},
      {"snow 4", replace("[snow]0", "[snow]4")},
      {"an unknown record", good + "*[jump]1\n"},
      {"a step longer than a second", replace("*[s]", "*[s]2")},
      {"a negative step", replace("*[s]", "*[s]-")},
      {"an unknown key", replace("[k]LJT", "[k]LQ")},
      {"a wind of two numbers", replace("[w]", "[w]1 ")},
      {"a position that is not a number", replace("[p]", "[p]nan ")},
      {"a reset without a place", replace("*[reset]", "*[reset]x")},
  };
  // Every damaged text must be refused and must come with a non-empty reason.
  for (const auto& c : cases) {
    Replay r;
    std::string error;
    EXPECT_FALSE(ParseReplay(c.text, r, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Each of the five course files counts in the fingerprint: touching any one of them changes it,
// and restoring the file brings the old value back.
TEST(ReplayFile, TheCourseFingerprintFollowsEveryFileOfTheRace) {
  TempDir dir;
  for (const char* name : {"course.dim", "elev.png", "terrain.png", "items.lst", "trees.png"}) {
    dir.Write(name, std::string("first ") + name);
  }
  // An empty name gives the folder itself.
  const std::string original = CourseFingerprint(dir.File(""));
  ReplayHeader h;
  h.version = ReplayGameVersion();
  h.fingerprint = original;
  EXPECT_EQ(ReplayMismatch(h, dir.File("")), "");
  for (const char* name : {"course.dim", "elev.png", "terrain.png", "items.lst", "trees.png"}) {
    const std::string kept = dir.Read(name);
    dir.Write(name, kept + "!");
    EXPECT_NE(CourseFingerprint(dir.File("")), original) << name;
    EXPECT_NE(ReplayMismatch(h, dir.File("")), "") << name;
    dir.Write(name, kept);
  }
  EXPECT_EQ(CourseFingerprint(dir.File("")), original);
  // Any change to the version string is a mismatch, and the reason given names the version.
  h.version += ".1";
  EXPECT_NE(ReplayMismatch(h, dir.File("")).find("version"), std::string::npos);
}

// A run down a straight line at 10 m/s, turning a quarter about y over its 2 s.
Replay StraightRun(float finishTime) {
  // Keeps the sample header but replaces the events: frame k at t = 0.02k lies at z = -10t, so it
  // ends 20 m down at 2 s.
  Replay r = SampleReplay(finishTime);
  r.events.clear();
  for (int k = 1; k <= 100; ++k) {
    // The turn grows as pi/4 per second: pi/4 at 1 s, pi/2 at 2 s; the quaternion holds half of
    // each angle.
    const double t = k * 0.02, angle = t / 2 * (M_PI / 2);
    r.events.push_back(Frame(static_cast<float>(k * 0.02), {5, 0, -10 * t},
                             {0, std::sin(angle / 2), 0, std::cos(angle / 2)}));
  }
  ReplayEvent resume;
  resume.kind = ReplayEventKind::Resume;
  // Placed after the 50th frame (t = 1.0), a record with no pose that the ghost must step over.
  r.events.insert(r.events.begin() + 50, resume);
  return r;
}

// Between frames the pose is interpolated: 0.51 s lies between the frames at 0.50 and 0.52, giving
// z = -5.1; times before the first frame or after the last are held at that frame.
TEST(Ghost, FollowsTheRecordedRunByRaceTime) {
  const Replay run = StraightRun(2.0f);
  const struct {
    double time, z, angle;  // the angle about y, radians
  } cases[] = {
      {0.0, -0.2, M_PI / 2 * 0.01},  // before the first frame: the first frame
      {0.02, -0.2, M_PI / 2 * 0.01},     {0.5, -5, M_PI / 8},  {0.51, -5.1, M_PI / 4 * 0.51},
      {1.234, -12.34, M_PI / 4 * 1.234}, {2.0, -20, M_PI / 2}, {9.0, -20, M_PI / 2},
  };
  for (const auto& c : cases) {
    GhostPose pose;
    // The angle is recovered as 2 atan2(y, w), the inverse of how StraightRun built it.
    ASSERT_TRUE(GhostPoseAt(run, c.time, pose));
    EXPECT_NEAR(pose.position.z, c.z, 1e-4) << c.time;
    EXPECT_NEAR(pose.position.x, 5, 1e-9) << c.time;
    EXPECT_NEAR(2 * std::atan2(pose.orientation.y, pose.orientation.w), c.angle, 1e-3) << c.time;
  }
  GhostPose none;
  // An empty replay has no pose at any time.
  EXPECT_FALSE(GhostPoseAt(Replay{}, 1.0, none));
  // Since z = -10t, a depth of 7.5 m is reached at 0.75 s; a depth the run never reached gives a
  // negative time.
  EXPECT_NEAR(GhostTimeAtDepth(run, 7.5), 0.75, 1e-4);
  EXPECT_NEAR(GhostTimeAtDepth(run, 12.34), 1.234, 1e-4);
  EXPECT_LT(GhostTimeAtDepth(run, 25), 0) << "the run never got 25 m down";
}

// Only a finished run that is strictly faster replaces the ghost: an equal time keeps the old one,
// and an unfinished run never counts, however short.
TEST(Ghost, OnlyAFasterFinishedRunReplacesIt) {
  TempDir dir;
  dir.Write("course/course.dim", "*[width]30");
  const std::string course = dir.File("course");
  // Slashes in the player and course names become underscores, and a mirrored course gets its own
  // file.
  const std::string path = GhostPath(dir.File("user"), "Ana/B", "default/sprint", true);
  EXPECT_EQ(path, dir.File("user/replays/ghosts/Ana_B/default_sprint-mirrored.rpl"));
  auto run = [&](float time, bool finished) {
    Replay r = StraightRun(time);
    r.header.fingerprint = CourseFingerprint(course);
    r.header.finished = finished;
    return r;
  };
  const struct {
    const char* what;
    float time;
    bool finished, replaces;
    float ghostAfter;
  } steps[] = {
      {"the first finished run", 30, true, true, 30},
      {"a slower run", 31, true, false, 30},
      {"as fast", 30, true, false, 30},
      {"an unfinished run", 5, false, false, 30},
      {"a faster run", 29.5f, true, true, 29.5f},
  };
  // After each step the ghost on disk must hold the best finished time so far.
  for (const auto& s : steps) {
    EXPECT_EQ(KeepGhostIfFaster(path, run(s.time, s.finished)), s.replaces) << s.what;
    Replay ghost;
    ASSERT_TRUE(LoadGhost(path, course, ghost)) << s.what;
    EXPECT_EQ(ghost.header.time, s.ghostAfter) << s.what;
  }
  // The course changed: the old ghost rides no more, and any finished run replaces it.
  dir.Write("course/items.lst", "*[name]herring[x]1[z]2\n");
  // Adding items.lst changes the fingerprint, so the saved ghost no longer matches the course and
  // is not loaded.
  Replay ghost;
  EXPECT_FALSE(LoadGhost(path, course, ghost));
  EXPECT_TRUE(KeepGhostIfFaster(path, [&] {
    Replay r = run(40, true);
    r.header.fingerprint = CourseFingerprint(course);
    return r;
  }()));
  EXPECT_TRUE(LoadGhost(path, course, ghost));
  EXPECT_EQ(ghost.header.time, 40.0f);
  // A ghost of another game version is no rival: a slower run replaces it.
  Replay old = run(10, true);
  old.header.fingerprint = CourseFingerprint(course);
  // A ghost saved under another version is not compared, so the slower 40 s run replaces its 10 s.
  old.header.version = "0.0.1";
  ASSERT_TRUE(SaveReplay(path, old));
  EXPECT_TRUE(KeepGhostIfFaster(path, run(40, true)));
}

// A ghost that cannot be parsed is refused, and the log names its path together with the same
// reason LoadReplay gives.
TEST(Ghost, ADamagedGhostIsNamed) {
  TempDir dir;
  dir.Write("course/course.dim", "*[width]30");
  // Text that is not a replay at all.
  dir.Write("ghost.rpl", "\x01\x02 not a replay\n");
  ClearMessageLog();
  Replay ghost;
  // The message log was cleared first, so Logged below sees only what this load wrote.
  EXPECT_FALSE(LoadGhost(dir.File("ghost.rpl"), dir.File("course"), ghost));
  std::string error;
  EXPECT_FALSE(LoadReplay(dir.File("ghost.rpl"), ghost, error));
  EXPECT_TRUE(Logged("the ghost " + dir.File("ghost.rpl") + " cannot be read: " + error));
}

// A plain file stands where the ghosts' folder belongs, so the player's folder beneath it cannot
// be made.
TEST(Ghost, AFolderThatCannotBeMadeIsReported) {
  TempDir dir;
  // Nothing may be written: the call reports failure, logs the folder and leaves no ghost file.
  dir.Write("user/replays/ghosts", "a file where the ghosts' folder belongs");
  const std::string path = GhostPath(dir.File("user"), "Ana", "default/sprint", false);
  ClearMessageLog();
  EXPECT_FALSE(KeepGhostIfFaster(path, StraightRun(30)));
  EXPECT_TRUE(Logged("cannot create the ghost folder " + dir.File("user/replays/ghosts/Ana")));
  EXPECT_FALSE(FileExists(path));
}

// The racer goes straight down at `speed` m/s from the top, in frames of 0.02 s, against
// the ghost of StraightRun: 10 m/s down to 20 m, reached at 2 s.
std::vector<GhostSplit> SplitsAgainstStraightRun(double playLength, double speed, double frame,
                                                 int& passed) {
  // 1001 frames of the racer going straight down at depth speed × time, compared with the ghost's
  // 10 m/s run; Advance reports a split only at a checkpoint the ghost also reached.
  const Replay ghost = StraightRun(2.0f);
  GhostSplits splits;
  splits.Start(playLength);
  std::vector<GhostSplit> shown;
  float time = 0;
  for (int k = 0; k <= 1000; ++k) {
    GhostSplit split;
    // With 3 s frames and speed 7 the racer goes from 0 to 21 m in one frame, past both 10 m and
    // 20 m; only the later split is shown, timed at the crossing itself (20/7 s), not at the end
    // of the frame.
    if (splits.Advance(ghost, speed * time, time, split)) shown.push_back(split);
    time += static_cast<float>(frame);
  }
  // The number of checkpoints the racer passed, whether or not the ghost reached them.
  passed = splits.Passed();
  return shown;
}

// Checkpoints fall at quarters of the play length, every 10 m for 40 m; the difference is racer
// time minus ghost time, so 10/12 - 1 is negative, the racer ahead.
TEST(Ghost, CheckpointsCompareTheRacerWithTheGhost) {
  const struct {
    const char* what;
    double playLength, speed, frame;
    std::vector<GhostSplit> expected;  // the ghost reached only the first two checkpoints
  } cases[] = {
      {"ahead", 40, 12, 0.02, {{1, 10.0 / 12 - 1}, {2, 20.0 / 12 - 2}}},
      {"behind", 40, 7, 0.02, {{1, 10.0 / 7 - 1}, {2, 20.0 / 7 - 2}}},
      {"level", 40, 10, 0.02, {{1, 0}, {2, 0}}},
      {"two checkpoints in one frame: the later one", 40, 7, 3.0, {{2, 20.0 / 7 - 2}}},
      {"the ghost never got a quarter down", 100, 12, 0.02, {}},
  };
  for (const auto& c : cases) {
    int passed = 0;
    const std::vector<GhostSplit> shown =
        SplitsAgainstStraightRun(c.playLength, c.speed, c.frame, passed);
    // The racer reaches every checkpoint in each case, even where the ghost reached none.
    EXPECT_EQ(passed, kGhostCheckpoints) << c.what << ": the racer passed every checkpoint";
    ASSERT_EQ(shown.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].checkpoint, c.expected[i].checkpoint) << c.what;
      EXPECT_NEAR(shown[i].difference, c.expected[i].difference, 1e-4) << c.what;
    }
  }
  int passed = 0;
  // With a play length of zero there are no checkpoints to pass or show.
  EXPECT_TRUE(SplitsAgainstStraightRun(0, 12, 0.02, passed).empty()) << "a course of no length";
  EXPECT_EQ(passed, 0);
}

}  // namespace
