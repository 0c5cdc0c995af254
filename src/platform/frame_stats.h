// Wall time per frame for `--frame-stats`: how long the game takes to show its first
// picture and how evenly it then keeps up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameStatsSummary {
  long frames = 0;
  double firstFrameMs = 0;  // process start to the end of the first frame
  double medianMs = 0, p90Ms = 0, p99Ms = 0, maxMs = 0;
  // Sums of two consecutive frames: a renderer that alternates short and long frames keeps
  // these even while the single frames are not.
  double pairMedianMs = 0, pairP99Ms = 0;
};

class FrameStats {
 public:
  // `startNs`: the process start on the steady clock; room is reserved for
  // `expectedFrames` so that recording a frame allocates nothing.
  FrameStats(std::int64_t startNs, std::size_t expectedFrames);
  // Called once at the end of every frame (after it was presented), steady clock.
  void FrameEnded(std::int64_t nowNs);
  // Percentiles over the frames that ended a second or more after the start (loading and
  // warming up left out); over every frame when the whole run was shorter than that.
  FrameStatsSummary Summarise() const;
  // "frame-stats: frames N first_frame_ms X median_ms X p90_ms X p99_ms X max_ms X"
  static std::string Format(const FrameStatsSummary& s);
  // "frame-pairs: median_ms X p99_ms X"
  static std::string FormatPairs(const FrameStatsSummary& s);

 private:
  std::int64_t start_;
  std::int64_t lastEnd_ = 0;
  std::vector<std::int64_t> ends_;       // nanoseconds, one per frame
  std::vector<std::int64_t> durations_;  // nanoseconds, one per frame
};

struct FrameAllocationSummary {
  long steadyFrames = 0;
  long framesWithAllocations = 0;
  long maxPerFrame = 0;
};

// Heap allocations per frame on the screen the run ends on (the racing screen, in a run
// that races until it quits). Its first second of frame time is left out: a screen warms
// its buffers up as it starts. Counted in frame time rather than on the wall clock, so that
// a run with a fixed time step counts the same frames every time.
class FrameAllocations {
 public:
  // A new screen is current from the frame just run on: the frames before are forgotten.
  void ScreenChanged();
  // `allocations`: made since the end of the frame before; `timeStep`: the frame's time
  // step in seconds; `warmingUp`: the frame did first-time work (building a shader) and is
  // not judged, though its time counts.
  void FrameEnded(std::uint64_t allocations, double timeStep, bool warmingUp = false);
  FrameAllocationSummary Summarise() const { return steady_; }
  // "frame-allocations: steady_frames N frames_with_allocations K max_per_frame M"
  static std::string Format(const FrameAllocationSummary& s);

 private:
  double screenSeconds_ = 0;  // frame time the current screen has run before this frame
  FrameAllocationSummary steady_;
};
