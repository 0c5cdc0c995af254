// The course builder's shapes on small descriptions: bends, narrows, forks that rejoin,
// jumps whose landing slope lies under the flight, and the herring placed for a purpose.
#include "course_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const std::string kHeader =
    "*[course][width]300[length]400[play_length]380[angle]12[starty]6[env]larchvale\n"
    "*[text][desc]A test.\n";

CourseDesign Build(const std::string& body) {
  CourseDesign c;
  std::string error;
  EXPECT_TRUE(ReadCourseDesign("t", kHeader + body, c, error)) << error;
  if (!c.route.empty()) ShapeCourse(c, 7);
  return c;
}

// Degrees off the fall line of the route's centre line between rows a and b.
double Bearing(const CourseDesign& c, int a, int b) {
  const double dx = c.RowAt(b).lanes[0].x - c.RowAt(a).lanes[0].x;
  return std::atan2(dx, b - a) * 180 / M_PI;
}

TEST(CourseDesign, LegsBendTheRouteAndSetItsWidth) {
  const struct {
    const char* legs;
    double firstHalf, bearing, half;  // the second leg's, measured well inside it
  } cases[] = {
      {"*[leg][to]100[heading]0[half]12\n*[leg][to]260[heading]25[half]5\n*[leg][to]400[heading]0["
       "half]8\n",
       12, 25, 5},
      {"*[leg][to]100[heading]0[half]12\n*[leg][to]260[heading]-35[half]16\n*[leg][to]400[heading]"
       "0[half]8\n",
       12, -35, 16},
      {"*[leg][to]100[heading]20[half]9\n*[leg][to]260[heading]-15[half]4.5\n*[leg][to]400[heading]"
       "0[half]8\n",
       9, -15, 4.5},
  };
  for (const auto& k : cases) {
    CourseDesign c = Build(std::string("*[start][x]150[blend]20\n") + k.legs);
    SCOPED_TRACE(k.legs);
    EXPECT_NEAR(Bearing(c, 150, 190), k.bearing, 0.5);
    EXPECT_NEAR(c.RowAt(170).lanes[0].half, k.half, 0.01);
    EXPECT_NEAR(c.RowAt(30).lanes[0].half, k.firstHalf, 0.01);
  }
}

TEST(CourseDesign, ARouteThatLeavesThePlayStripIsRefused) {
  CourseDesign c;
  std::string error;
  EXPECT_FALSE(ReadCourseDesign("t", kHeader + "*[start][x]60\n*[leg][to]400[heading]40[half]8\n",
                                c, error));
  EXPECT_NE(error.find("leaves the play strip"), std::string::npos) << error;
  EXPECT_FALSE(ReadCourseDesign("t", kHeader, c, error)) << "a course without legs";
}

TEST(CourseDesign, AForkSplitsIntoTwoBranchesThatRejoin) {
  CourseDesign c = Build(
      "*[start][x]60\n*[leg][to]400[heading]0[half]10\n"
      "*[fork][from]100[to]250[apart]24[left]4[right]6[island]0.08\n");
  EXPECT_EQ(c.RowAt(90).count, 1);
  const RouteRow& mid = c.RowAt(175);
  ASSERT_EQ(mid.count, 2);
  EXPECT_NEAR(mid.lanes[1].x - mid.lanes[0].x, 24, 0.01);
  EXPECT_NEAR(mid.lanes[0].half, 4, 0.01);
  EXPECT_NEAR(mid.lanes[1].half, 6, 0.01);
  EXPECT_FALSE(mid.InRoute(60)) << "the island between the branches is off the route";
  EXPECT_EQ(c.RowAt(260).count, 1);
  EXPECT_NEAR(c.RowAt(251).lanes[0].x, 60, 0.01) << "the branches meet again where they split";
  int island = 0;
  for (const Placed& o : c.objects) {
    if (o.type == "spruce" || o.type == "fir" || o.type == "shrub")
      island += o.r > 140 && o.r < 210 && o.c > 52 && o.c < 68;
  }
  EXPECT_GT(island, 5) << "trees stand on the island";
}

// The ground under a jump: it rises to the lip and then falls away below the slope's line
// (a landing slope, no drop the rider falls off), and the jump's herring wait on the
// line the rider flies, after the landing.
TEST(CourseDesign, AJumpHasALipAndALandingSlopeBelowTheFlight) {
  CourseDesign c = Build(
      "*[start][x]60\n*[leg][to]400[heading]0[half]10\n"
      "*[jump][at]200[height]1.5[length]12[drop]3[landing]24[herring]4\n");
  // Height over the course's overall slope, and the ground itself, along the lane.
  auto rise = [&](int r) { return c.relief[static_cast<std::size_t>(r) * c.nx + 60]; };
  auto ground = [&](int r) { return rise(r) - r * std::tan(12 * M_PI / 180); };
  EXPECT_GT(rise(200) - rise(188), 0.8) << "the kicker rises towards the lip";
  double steepest = 0;
  for (int r = 200; r < 224; ++r) {
    const double fall = ground(r) - ground(r + 1);
    steepest = std::max(steepest, fall);
    EXPECT_LT(fall, 0.9) << "a drop the rider would fall off at row " << r;
  }
  EXPECT_GT(steepest, std::tan(18 * M_PI / 180)) << "the landing is steeper than the run-in";
  // The line leaving the lip at the kicker's last slope lies above the landing slope.
  const double lip = ground(200), takeOff = ground(199) - lip;
  for (int r = 203; r <= 224; ++r) EXPECT_GT(lip - takeOff * (r - 200), ground(r)) << r;
  int jumpHerring = 0;
  for (const Placed& o : c.objects) {
    if (o.tag != "jump1") continue;
    ++jumpHerring;
    EXPECT_GT(o.r, 224) << "after the landing";
    EXPECT_EQ(o.c, 60) << "on the flight's line";
  }
  EXPECT_EQ(jumpHerring, 4);
}

TEST(CourseDesign, HerringLinesLieWhereTheyAreToldAndSayWhy) {
  CourseDesign c = Build(
      "*[start][x]60\n*[leg][to]400[heading]0[half]10\n"
      "*[fork][from]200[to]330[apart]24[left]4[right]6\n"
      "*[herring][at]50[count]6[step]5[lane]main[offset]-6[tag]choice\n"
      "*[herring][at]90[count]4[step]6\n"
      "*[herring][at]250[count]5[step]5[lane]right\n");
  const struct {
    const char* tag;
    int count, column, first;
  } lines[] = {{"choice", 6, 54, 50}, {"line", 4, 60, 90}, {"branch", 5, 72, 250}};
  for (const auto& l : lines) {
    int n = 0, first = 1000;
    for (const Placed& o : c.objects) {
      if (o.type != "herring" || o.tag != l.tag) continue;
      ++n;
      first = std::min(first, o.r);
      EXPECT_EQ(o.c, l.column) << l.tag;
    }
    EXPECT_EQ(n, l.count) << l.tag;
    EXPECT_EQ(first, l.first) << l.tag;
  }
}

TEST(CourseDesign, MarkersShowTheStartFinishCheckpointsAndBends) {
  CourseDesign c = Build(
      "*[start][x]40\n*[leg][to]150[heading]0[half]10\n*[leg][to]400[heading]20[half]5\n"
      "*[checkpoint][at]120\n*[landmark][kind]hut[at]100[side]1[away]6[size]12\n");
  auto count = [&](const char* type) {
    return std::count_if(c.objects.begin(), c.objects.end(),
                         [&](const Placed& o) { return o.type == type; });
  };
  EXPECT_EQ(count("gate"), 1);
  EXPECT_EQ(count("finish"), 1);
  EXPECT_EQ(count("checkpoint"), 1);
  EXPECT_EQ(count("flag"), 2);
  EXPECT_EQ(count("hut"), 1);
  int straight = 0, bend = 0;
  for (const Placed& o : c.objects) {
    if (o.type != "post") continue;
    straight += o.r > 20 && o.r < 110;
    bend += o.r > 160 && o.r < 260;
    EXPECT_FALSE(c.RowAt(o.r).InRoute(o.c)) << "a post stands in the route at row " << o.r;
  }
  EXPECT_GT(bend, straight) << "posts stand closer along the bend and the narrow";
  for (const Placed& o : c.objects) {
    if (o.type == "finish") {
      EXPECT_EQ(o.r, 380);
    }
  }
}

}  // namespace
