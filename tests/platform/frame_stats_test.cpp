#include "platform/frame_stats.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kMs = 1'000'000;

TEST(FrameStats, LeavesTheFirstSecondOutOfThePercentiles) {
  FrameStats stats(0, 256);
  stats.FrameEnded(400 * kMs);  // start-up: the first picture after 400 ms
  for (int i = 0; i < 29; ++i) stats.FrameEnded((420 + i * 20) * kMs);  // 420 .. 980 ms
  stats.FrameEnded(990 * kMs);
  std::int64_t t = 990 * kMs;
  // From the end of the first second: 100 frames, 90 of 10 ms, 9 of 30 ms, one of 70 ms.
  for (int i = 0; i < 100; ++i) {
    t += (i == 59 ? 70 : i % 10 == 9 ? 30 : 10) * kMs;
    stats.FrameEnded(t);
  }
  FrameStatsSummary s = stats.Summarise();
  EXPECT_EQ(s.frames, 131);
  EXPECT_DOUBLE_EQ(s.firstFrameMs, 400);
  EXPECT_DOUBLE_EQ(s.medianMs, 10);
  EXPECT_DOUBLE_EQ(s.p90Ms, 10);
  EXPECT_DOUBLE_EQ(s.p99Ms, 30);
  EXPECT_DOUBLE_EQ(s.maxMs, 70);  // the 400 ms start-up frame is not the maximum
}

TEST(FrameStats, ARunShorterThanASecondCountsEveryFrame) {
  FrameStats stats(100 * kMs, 4);
  stats.FrameEnded(300 * kMs);
  stats.FrameEnded(310 * kMs);
  stats.FrameEnded(330 * kMs);
  FrameStatsSummary s = stats.Summarise();
  EXPECT_DOUBLE_EQ(s.firstFrameMs, 200);
  EXPECT_DOUBLE_EQ(s.medianMs, 20);
  EXPECT_DOUBLE_EQ(s.maxMs, 200);
  EXPECT_EQ(FrameStats::Format(s),
            "frame-stats: frames 3 first_frame_ms 200.00 median_ms 20.00 p90_ms 200.00 "
            "p99_ms 200.00 max_ms 200.00");
  EXPECT_EQ(FrameStats::Format(FrameStats(0, 0).Summarise()),
            "frame-stats: frames 0 first_frame_ms 0.00 median_ms 0.00 p90_ms 0.00 p99_ms 0.00 "
            "max_ms 0.00");
}

// Pairs of consecutive frames: frames alternating 10 and 30 ms are uneven one by one but
// even in pairs, while one stall shows in both.
TEST(FrameStats, PairsOfConsecutiveFramesEvenOutAlternatingFrames) {
  const struct {
    const char* what;
    int stallAt;  // a frame of 100 ms at this index, -1 for none
    double pairMedian, pairP99, p99;
  } cases[] = {{"alternating", -1, 40, 40, 30}, {"alternating with a stall", 50, 40, 130, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrameStats stats(0, 400);
    std::int64_t t = 990 * kMs;  // the start-up frame, left out; every frame after it counts
    stats.FrameEnded(t);
    for (int i = 0; i < 100; ++i) {
      t += (i == c.stallAt ? 100 : i % 2 ? 30 : 10) * kMs;
      stats.FrameEnded(t);
    }
    const FrameStatsSummary s = stats.Summarise();
    EXPECT_DOUBLE_EQ(s.pairMedianMs, c.pairMedian);
    EXPECT_DOUBLE_EQ(s.pairP99Ms, c.pairP99);
    EXPECT_DOUBLE_EQ(s.p99Ms, c.p99);
    EXPECT_EQ(FrameStats::FormatPairs(s),
              "frame-pairs: median_ms " + std::to_string(static_cast<int>(c.pairMedian)) +
                  ".00 p99_ms " + std::to_string(static_cast<int>(c.pairP99)) + ".00");
  }
}

// Only the last screen's frames after its first second of frame time are judged; a
// shader-building frame passes its time on without being judged.
TEST(FrameAllocations, JudgesTheLastScreenAfterItsFirstSecond) {
  FrameAllocations a;
  for (int i = 0; i < 100; ++i) a.FrameEnded(7, 0.02);  // an earlier screen
  a.ScreenChanged();
  for (int i = 0; i < 50; ++i) a.FrameEnded(i == 20 ? 500 : 0, 0.02);  // its first second
  a.FrameEnded(300, 0.02, true);
  a.FrameEnded(0, 0.02);
  a.FrameEnded(3, 0.02);
  a.FrameEnded(0, 0.02);
  a.FrameEnded(9, 0.02);
  FrameAllocationSummary s = a.Summarise();
  EXPECT_EQ(s.steadyFrames, 4);
  EXPECT_EQ(s.framesWithAllocations, 2);
  EXPECT_EQ(s.maxPerFrame, 9);
  EXPECT_EQ(FrameAllocations::Format(s),
            "frame-allocations: steady_frames 4 frames_with_allocations 2 max_per_frame 9");
}

}  // namespace
