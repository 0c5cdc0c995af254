/*
 * Turns the end time of each frame into a wall-time summary, and counts heap allocations over the
 * steady frames of a screen; each kind is then formatted as one report line. FrameStats stores an
 * end time and a duration per frame in vectors reserved up front, and Summarise sorts copies of
 * them to take nearest-rank percentiles. FrameAllocations keeps only running counters, which
 * ScreenChanged resets.
 */
#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Frames that end within this first second after the start are left out of the percentiles.
constexpr std::int64_t kWarmUpNs = 1'000'000'000;

double Ms(std::int64_t ns) {
  return static_cast<double>(ns) / 1e6;
}

// The value below which `fraction` of the sorted samples lie (nearest rank).
std::int64_t Percentile(const std::vector<std::int64_t>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  // Nearest rank: with 10 samples, 0.9 gives rank 9 (the ninth smallest) and 0.99 gives ceil(9.9)
  // = 10 (the largest); the clamp turns a fraction of 0 into rank 1.
  auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  rank = std::clamp<std::size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

}  // namespace

FrameStats::FrameStats(std::int64_t startNs, std::size_t expectedFrames)
    : start_(startNs), lastEnd_(startNs) {
  ends_.reserve(expectedFrames);
  durations_.reserve(expectedFrames);
}

void FrameStats::FrameEnded(std::int64_t nowNs) {
  ends_.push_back(nowNs);
  // The first duration runs from the process start, because lastEnd_ begins at startNs.
  durations_.push_back(nowNs - lastEnd_);
  lastEnd_ = nowNs;
}

FrameStatsSummary FrameStats::Summarise() const {
  FrameStatsSummary s;
  s.frames = static_cast<long>(durations_.size());
  if (durations_.empty()) return s;
  s.firstFrameMs = Ms(ends_.front() - start_);
  std::vector<std::int64_t> kept;
  kept.reserve(durations_.size());
  for (std::size_t i = 0; i < durations_.size(); ++i) {
    // ends_ and durations_ grow together, so index i is the same frame in both.
    if (ends_[i] - start_ >= kWarmUpNs) kept.push_back(durations_[i]);
  }
  if (kept.empty()) kept = durations_;
  std::vector<std::int64_t> pairs;
  pairs.reserve(kept.size());
  // n kept frames give n-1 overlapping pairs; a single kept frame gives none, and Percentile then
  // reports 0 for both pair figures.
  for (std::size_t i = 1; i < kept.size(); ++i) pairs.push_back(kept[i - 1] + kept[i]);
  std::sort(pairs.begin(), pairs.end());
  s.pairMedianMs = Ms(Percentile(pairs, 0.5));
  s.pairP99Ms = Ms(Percentile(pairs, 0.99));
  std::sort(kept.begin(), kept.end());
  s.medianMs = Ms(Percentile(kept, 0.5));
  s.p90Ms = Ms(Percentile(kept, 0.9));
  s.p99Ms = Ms(Percentile(kept, 0.99));
  // kept is never empty here (durations_ was not), so back() after the sort is the longest frame.
  s.maxMs = Ms(kept.back());
  return s;
}

std::string FrameStats::Format(const FrameStatsSummary& s) {
  char line[256];
  std::snprintf(line, sizeof line,
                "frame-stats: frames %ld first_frame_ms %.2f median_ms %.2f p90_ms %.2f "
                "p99_ms %.2f max_ms %.2f",
                s.frames, s.firstFrameMs, s.medianMs, s.p90Ms, s.p99Ms, s.maxMs);
  return line;
}

std::string FrameStats::FormatPairs(const FrameStatsSummary& s) {
  char line[128];
  std::snprintf(line, sizeof line, "frame-pairs: median_ms %.2f p99_ms %.2f", s.pairMedianMs,
                s.pairP99Ms);
  return line;
}

void FrameAllocations::ScreenChanged() {
  screenSeconds_ = 0;
  steady_ = {};
}

void FrameAllocations::FrameEnded(std::uint64_t allocations, double timeStep, bool warmingUp) {
  // Steadiness is judged on the time run before this frame; with a 0.25 s step, frames one to four
  // start at 0, 0.25, 0.5 and 0.75 and are skipped, and the fifth, starting at 1.0, is the first
  // counted.
  const bool steady = screenSeconds_ >= 1.0 && !warmingUp;
  screenSeconds_ += timeStep;
  if (!steady) return;
  ++steady_.steadyFrames;
  if (allocations == 0) return;
  ++steady_.framesWithAllocations;
  steady_.maxPerFrame = std::max(steady_.maxPerFrame, static_cast<long>(allocations));
}

std::string FrameAllocations::Format(const FrameAllocationSummary& s) {
  char line[160];
  std::snprintf(line, sizeof line,
                "frame-allocations: steady_frames %ld frames_with_allocations %ld "
                "max_per_frame %ld",
                s.steadyFrames, s.framesWithAllocations, s.maxPerFrame);
  return line;
}
