// Heap allocations in steady racing frames of the real game: none, whatever the rider does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/game_run.h"

namespace {

struct AllocationLine {
  long steadyFrames = -1, framesWithAllocations = -1, maxPerFrame = -1;
};

AllocationLine ReadAllocationLine(const std::string& output) {
  AllocationLine a;
  const auto at = output.find("frame-allocations:");
  if (at == std::string::npos) return a;
  std::sscanf(output.c_str() + at,
              "frame-allocations: steady_frames %ld frames_with_allocations %ld "
              "max_per_frame %ld",
              &a.steadyFrames, &a.framesWithAllocations, &a.maxPerFrame);
  return a;
}

// Space skips the intro; each case then rides for five seconds at 50 frames a second and
// closes the window while still racing.
TEST(FrameAllocations, SteadyRacingFramesAllocateNothing) {
  const struct {
    const char* what;
    const char* script;
    const char* trees = "";
  } cases[] = {
      {"paddling straight down", "5 press Space\n6 release Space\n10 press Up\n"},
      {"weaving with the brake",
       "5 press Space\n6 release Space\n10 press Up\n60 release Up\n70 press Left\n"
       "95 release Left\n100 press Right\n104 press Down\n130 release Right\n"
       "140 release Down\n150 press Left\n180 release Left\n190 press Right\n"},
      {"jumping, a trick and the three views",
       "5 press Space\n6 release Space\n10 press Up\n60 press 1\n61 release 1\n"
       "80 press Space\n110 release Space\n112 press T\n113 press Left\n130 release Left\n"
       "131 release T\n150 press 2\n151 release 2\n200 press 3\n201 release 3\n"},
      {"into the trees", "5 press Space\n6 release Space\n10 press Up\n",
       "*[name]spruce[x]15[z]170[height]4[diam]2\n*[name]spruce[x]14[z]150[height]4[diam]2\n"
       "*[name]spruce[x]16[z]135[height]4[diam]2\n*[name]fir[x]15[z]120[height]4[diam]2\n"},
  };
  for (const auto& c : cases) {
    GameData game;
    game.AddSprint("sprint", 190, false, 20, c.trees);
    const GameRunResult run =
        game.Run(std::string(c.script) + "260 quit\n",
                 "--practice default/sprint --fixed-dt 0.02 --seed 3 --width 320 --height 180 "
                 "--frame-stats");
    ASSERT_EQ(run.status, 0) << c.what << "\n" << run.output;
    const AllocationLine a = ReadAllocationLine(run.output);
    // From frame 6 to 259 on the racing screen, less its first second: some 200 frames.
    EXPECT_GE(a.steadyFrames, 180) << c.what << ": not racing to the end?\n" << run.output;
    EXPECT_EQ(a.framesWithAllocations, 0)
        << c.what << ": a steady racing frame allocated (up to " << a.maxPerFrame
        << " allocations in one); break on operator new after the first second of racing "
           "to find where";
  }
}

// The steepest, roughest shipped courses keep more squares of the terrain's mesh near the
// camera than a fixture slope: the race still makes none of them in a steady frame.
TEST(FrameAllocations, RoughShippedCoursesAllocateNothingWhenSteady) {
  for (const char* course : {"expert/needle_pass", "expert/raven_gully"}) {
    GameData game;  // for its user folder: the second --data-dir, the shipped one, wins
    std::string script = "5 press Space\n6 release Space\n10 press Up\n";
    for (int f = 200, side = 0; f < 880; f += 90, side ^= 1) {
      const char* key = side ? "Right" : "Left";
      script += std::to_string(f) + " press " + key + "\n" + std::to_string(f + 18) + " release " +
                key + "\n";
    }
    const GameRunResult run =
        game.Run(script + "900 quit\n", std::string("--data-dir ") + GLISSADE_DATA_DIR +
                                            " --practice " + course +
                                            " --fixed-dt 0.02 --seed 3 --width 320 "
                                            "--height 180 --frame-stats");
    ASSERT_EQ(run.status, 0) << course << "\n" << run.output;
    const AllocationLine a = ReadAllocationLine(run.output);
    EXPECT_GE(a.steadyFrames, 800) << course << ": not racing to the end?\n" << run.output;
    EXPECT_EQ(a.framesWithAllocations, 0)
        << course << ": a steady racing frame allocated (up to " << a.maxPerFrame
        << " allocations in one); break on operator new after the first second of racing";
  }
}

}  // namespace
