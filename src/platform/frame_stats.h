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

 private:
  std::int64_t start_;
  std::int64_t lastEnd_ = 0;
  std::vector<std::int64_t> ends_;       // nanoseconds, one per frame
  std::vector<std::int64_t> durations_;  // nanoseconds, one per frame
};
