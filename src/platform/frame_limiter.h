// Paces frames to the `framerate` option where presentation does not wait for the
// display (no vsync, the offscreen driver, a virtual X server).
#pragma once

#include <cstdint>

class FrameLimiter {
 public:
  // `vsyncClaimed`: the driver accepted a swap interval; `refreshHz`: the display's rate.
  void Configure(bool vsyncClaimed, int refreshHz);
  // Called right after each present; sleeps until the next frame is due when pacing.
  void AfterPresent(unsigned framerate);
  bool Pacing() const { return !vsyncInForce_; }

 private:
  bool vsyncInForce_ = false;
  int refreshHz_ = 60;
  std::int64_t lastPresent_ = 0;  // nanoseconds
  std::int64_t deadline_ = 0;     // nanoseconds
  std::int64_t measured_ = 0;     // nanoseconds over the probe frames
  int probeFrames_ = 0;
};
