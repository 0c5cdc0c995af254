#include "race/race_session.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/game_context.h"
#include "race/physics.h"
#include "race/race_loading.h"
#include "race/race_log.h"
#include "support/graphics_fixture.h"
#include "support/race_fixture.h"
#include "world/catalogue.h"
#include "world/course.h"
#include "world/environment.h"

namespace {

class RaceSessionTest : public ::testing::Test {
 protected:
  void Load(const std::string& course) {
    ResetGameContext();
    ASSERT_TRUE(fx_.LoadNamed(course, g_context.course_settings));
    ASSERT_TRUE(LoadRaceCharacter(race_, g_settings.char_dir, ""));
    StartRace(race_);
  }
  // Frames of 1/60 s as glissade-sim runs them, until the race is over; the frame count.
  int RunToTheEnd(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      StepRace(race_, 1.0f / 60);
      AdvanceRaceClock(race_, 1.0f / 60);
      if (TakeRaceOver(race_)) return frame;
    }
    return -1;
  }
  RaceFixture fx_;
  RaceSession race_;
};

TEST_F(RaceSessionTest, TheClockStopsAtTheFinishAndTheEndIsTakenOnce) {
  fx_.AddSlope("runout", 60, true);
  Load("runout");
  float atFinish = -1;
  for (int frame = 0; frame < 3600 && atFinish < 0; ++frame) {
    StepRace(race_, 1.0f / 60);
    if (race_.finished) atFinish = race_.time;
    AdvanceRaceClock(race_, 1.0f / 60);
  }
  ASSERT_GT(atFinish, 0) << "the rider never passed the finish line";
  EXPECT_LE(race_.body.position.z, -60);
  EXPECT_GT(RunToTheEnd(3600), 0) << "the run-out never ended";
  EXPECT_EQ(race_.time, atFinish);
  EXPECT_LT(race_.body.velocity.Length(), 3);
  EXPECT_FALSE(TakeRaceOver(race_));  // taken once
}

TEST_F(RaceSessionTest, StartRaceLeavesNothingOfTheRaceBefore) {
  fx_.AddItem("herring", 15, 20);
  fx_.AddSlope("short", 60, true);
  Load("short");
  race_.camera.freezeRequested = true;
  ASSERT_GT(RunToTheEnd(3600), 0);
  race_.controls.left = true;
  UpdateView(race_.body, race_.camera, 1.0f / 60);
  race_.raceOverRequested = true;  // as if the last frame had asked again
  ASSERT_EQ(race_.herring, 1);
  ASSERT_EQ(g_course.items[0].active, 0);

  StartRace(race_);
  const RacerBody& b = race_.body;
  EXPECT_EQ(race_.time, 0);
  EXPECT_FALSE(race_.finished);
  EXPECT_FALSE(TakeRaceOver(race_));
  EXPECT_FALSE(race_.controls.left);
  EXPECT_FALSE(race_.camera.frozen);
  EXPECT_FALSE(race_.camera.freezeRequested);
  EXPECT_EQ(race_.camera.distance, 4);
  EXPECT_EQ(race_.collisions.lastTested, (Vec3{-999, -999, -999}));
  EXPECT_EQ(race_.herring, 0);
  EXPECT_EQ(g_course.items[0].active, 1);
  EXPECT_EQ(b.position.x, g_course.start.x);
  EXPECT_EQ(b.position.z, g_course.start.z);
  EXPECT_NEAR(b.velocity.Length(), 3, 1e-12);
  EXPECT_FALSE(b.viewInitialised);
  EXPECT_FALSE(b.orientationInitialised);
  EXPECT_EQ(b.finishSpeed, 0);
  // And the second race runs as the first did.
  RaceSession fresh;
  ASSERT_TRUE(LoadRaceCharacter(fresh, g_settings.char_dir, "ball"));
  StartRace(fresh);
  for (int i = 0; i < 120; ++i) {
    StepRace(race_, 1.0f / 60);
    StepRace(fresh, 1.0f / 60);
  }
  EXPECT_EQ(race_.body.position, fresh.body.position);
}

// The race log of a race loaded and started on `race` as the game does it, carving and
// paddling off the start; `hits` counts the trees run into.
std::string RideLoadedRace(RaceSession& race, const RaceSetup& setup, int& hits) {
  RaceOptions options = MakeRaceOptions(g_settings);
  options.scenery = false;
  EXPECT_EQ(LoadRace(race, setup, options), "");
  StartRace(race);
  std::string log;
  hits = 0;
  for (long frame = 0; frame < 3600; ++frame) {
    race.controls.paddle = frame < 90;
    race.controls.left = frame >= 150 && frame % 120 < 40;
    const bool over = AdvanceRaceFrame(race, 1.0f / 60);
    for (const RaceEvent& e : race.events) hits += e.kind == RaceEventKind::TreeHit;
    log += RaceLogLine(frame, race) + "\n";
    if (over) break;
  }
  return log;
}

// Two windy races on one session, each loaded and started, ride the same lines as a race
// on a session of its own: nothing of the first race (the herring taken, the tree hit, the
// wind's walk, the finish and its run-out) is left for the second.
TEST_F(RaceSessionTest, ASecondRaceOnTheSameSessionIsTheFirstOneAgain) {
  // Where the wind and the steering take the rider: to the left edge (x 3) by 35 m down.
  fx_.AddItem("herring", 14, 9);
  fx_.AddItem("herring", 8, 22);
  fx_.AddItem("tree", 3, 60, 4, 2);
  fx_.AddSlope("windy", 150, true);
  LoadCatalogue();
  RaceSetup setup;
  setup.course = "default/windy";
  setup.wind = 2;
  setup.seed = 7;
  RaceSession twice;
  int hits = 0;
  const std::string first = RideLoadedRace(twice, setup, hits);
  ASSERT_TRUE(twice.finished) << "the rider never passed the finish line";
  ASSERT_GT(twice.herring, 0);
  ASSERT_GT(hits, 0) << "the rider missed the tree";
  ASSERT_GT(twice.wind.Speed(), 0);
  EXPECT_EQ(RideLoadedRace(twice, setup, hits), first);
  RaceSession fresh;
  EXPECT_EQ(RideLoadedRace(fresh, setup, hits), first);
}

// A post stands in the rider's line 20 m down the course and a herring 20 m further on:
// the rider takes the herring and passes the post, which stays on the course, drawn, in
// this race and the next.
TEST_F(RaceSessionTest, RidingThroughAMarkerTakesNothingAndLeavesItStanding) {
  fx_.data.Write("objects/object_types.lst",
                 "*[name]herring[texture]herring.png[snap]1\n"
                 "*[name]post[texture]post.png[snap]0\n");
  fx_.AddItem("post", 15, 20, 1.8, 1);
  fx_.AddItem("herring", 15, 40);
  fx_.AddSlope("marked", 60, true);
  Load("marked");
  ASSERT_EQ(g_course.items.size(), 2u);
  const ItemEntry& post = g_course.items[0];
  ASSERT_EQ(post.active, kItemNotCollectable);
  ASSERT_GT(RunToTheEnd(3600), 0);
  EXPECT_LT(race_.body.position.z, post.pos.z) << "the rider went past the post";
  EXPECT_EQ(race_.herring, 1) << "the herring behind the post, and nothing for the post";
  EXPECT_EQ(post.active, kItemNotCollectable);
  StartRace(race_);
  EXPECT_EQ(post.active, kItemNotCollectable);
  EXPECT_EQ(g_course.items[1].active, kItemCollectable);
}

TEST_F(RaceSessionTest, AMissingCharacterIsReported) {
  fx_.AddSlope("plain");
  ResetGameContext();
  ASSERT_TRUE(fx_.LoadNamed("plain", g_context.course_settings));
  EXPECT_FALSE(LoadRaceCharacter(race_, g_settings.char_dir, "nobody"));
  fx_.data.Write("char/characters.lst", "");
  EXPECT_FALSE(LoadRaceCharacter(race_, g_settings.char_dir, ""));
}

// A body fresh from InitRacerBody has no orientation until the first alignment at the end
// of a frame: a paddle stroke in the air pushes along the orientation, so in the first
// frame it must push nowhere.
TEST_F(RaceSessionTest, PaddlingInTheAirPushesNothingBeforeTheFirstAlignment) {
  fx_.AddSlope("plain");
  Load("plain");
  EXPECT_EQ(race_.body.orientation.w, 0);
  auto flight = [&](bool paddle, int frames) {
    StartRace(race_);
    race_.body.position.y += 1;  // a metre up: in the air for the whole first frame
    race_.body.paddling = paddle;
    race_.body.paddleStartTime = 0;
    for (int i = 0; i < frames; ++i) {
      StepSimulation(race_, 1.0 / 60);
      AdvanceRaceClock(race_, 1.0f / 60);
      EXPECT_TRUE(race_.body.airborne);
    }
    return race_.body.velocity;
  };
  EXPECT_EQ(flight(true, 1), flight(false, 1));
  EXPECT_GT(flight(true, 2).y, flight(false, 2).y);  // aligned: the stroke lifts the rider
}

TEST(RaceLog, ControlStringNamesTheHeldKeysInOrder) {
  struct Case {
    bool left, right, paddle, brake, jump, trick;
    const char* text;
  } cases[] = {
      {false, false, false, false, false, false, "-"},
      {true, false, false, false, false, false, "L"},
      {false, false, false, false, false, true, "T"},
      {true, true, true, true, true, true, "LRPBJT"},
      {false, true, false, true, true, false, "RBJ"},
  };
  for (const Case& c : cases) {
    RacingControls controls;
    controls.left = c.left, controls.right = c.right, controls.paddle = c.paddle;
    controls.brake = c.brake, controls.jump = c.jump, controls.trick = c.trick;
    controls.analogSteering = true;  // the pad is not part of the log
    EXPECT_EQ(ControlString(controls), c.text);
  }
}

TEST_F(RaceSessionTest, ALogLineHoldsTheFrameAsTheSimPrintsIt) {
  fx_.AddSlope("plain");
  Load("plain");
  race_.controls.right = race_.controls.jump = true;
  race_.time = 1.5f;
  race_.body.position = {15.25, -3, -40.125};
  race_.body.velocity = {0, 0, -4};
  race_.body.airborne = true;
  race_.herring = 2;
  EXPECT_EQ(RaceLogLine(7, race_),
            "7,1.500000,15.250000,-3.000000,-40.125000,0.000000,0.000000,-4.000000,4.000000,2,1,"
            "0,RJ");
  EXPECT_EQ(RaceLogHeader(), "frame,time,x,y,z,vx,vy,vz,speed,herring,airborne,finished,controls");
}

class RaceFrameTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    fx_.AddItem("tree", 15, 30, 4, 2);
    fx_.AddSlope("wood");
    ResetGameContext();
    ASSERT_TRUE(fx_.LoadNamed("wood", g_context.course_settings));
    ASSERT_TRUE(LoadRaceCharacter(race_, g_settings.char_dir, ""));
    LoadEnvironment(0, 0);
    StartRace(race_);
    SnapView(race_.body, race_.camera);
  }
  // Draw calls of one frame.
  int Draws(const RaceDrawSwitches& draw) {
    int draws = 0;
    gfx::SetDrawObserver([&](const gfx::DrawRecord&) { ++draws; });
    Render([&] { DrawRaceFrame(race_, draw); });
    gfx::SetDrawObserver(nullptr);
    return draws;
  }
  RaceFixture fx_;
  RaceSession race_;
};

// Each switch leaves out its own part and nothing else: every part draws something, and
// with all of them off only the character is left.
TEST_F(RaceFrameTest, EachSwitchLeavesOutItsPart) {
  const int all = Draws({});
  const int none = Draws({false, false, false, false});
  EXPECT_GT(none, 0);  // the character
  int parts = 0;
  for (int i = 0; i < 4; ++i) {
    RaceDrawSwitches only{i == 0, i == 1, i == 2, i == 3};
    const int part = Draws(only) - none;
    EXPECT_GT(part, 0) << "switch " << i << " draws nothing";
    parts += part;
  }
  EXPECT_EQ(none + parts, all);
  Readback frame = Render([&] { DrawRaceFrame(race_, {false, false, false, false}); });
  EXPECT_EQ(frame.At(0, 0).r, 102);  // the background of the racing screens
}

// A damaged terrain list (a friction of -1e20 once made the speed no number) leaves the
// rider's motion finite for a whole race.
TEST_F(RaceSessionTest, HostileTerrainNumbersKeepTheMotionFinite) {
  for (const char* friction : {"-1e20", "1e20", "99999"}) {
    SCOPED_TRACE(friction);
    RaceFixture fx;
    fx.data.Write("terrains/terrains.lst",
                  std::string("*[col]255 255 255[friction]") + friction + "[depth]0.02\n");
    fx.AddSlope("slope", 200);
    ResetGameContext();
    ASSERT_TRUE(fx.LoadNamed("slope", g_context.course_settings));
    ASSERT_TRUE(LoadRaceCharacter(race_, g_settings.char_dir, ""));
    StartRace(race_);
    for (int frame = 0; frame < 600; ++frame) {
      StepRace(race_, 1.0f / 60);
      AdvanceRaceClock(race_, 1.0f / 60);
    }
    const Vec3& p = race_.body.position;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(race_.body.velocity.Length()));
  }
}

}  // namespace
