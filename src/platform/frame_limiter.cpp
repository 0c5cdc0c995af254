#include "platform/frame_limiter.h"

#include <sched.h>
#include <time.h>

namespace {

// Frames measured before deciding whether the claimed vsync really waits for the display.
constexpr int kProbeFrames = 60;
// The sleep ends this early and the rest is spent yielding, for sub-millisecond accuracy.
constexpr std::int64_t kSpinNs = 300'000;

std::int64_t Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

void SleepUntil(std::int64_t deadline) {
  std::int64_t wake = deadline - kSpinNs;
  if (wake > Now()) {
    timespec ts{static_cast<time_t>(wake / 1'000'000'000), static_cast<long>(wake % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
  }
  while (Now() < deadline) sched_yield();
}

}  // namespace

void FrameLimiter::Configure(bool vsyncClaimed, int refreshHz) {
  vsyncInForce_ = vsyncClaimed;
  refreshHz_ = refreshHz > 0 ? refreshHz : 60;
  probeFrames_ = 0;
  measured_ = 0;
  lastPresent_ = 0;
  deadline_ = 0;
}

void FrameLimiter::AfterPresent(unsigned framerate) {
  std::int64_t now = Now();
  if (vsyncInForce_ && lastPresent_ != 0 && probeFrames_ < kProbeFrames) {
    measured_ += now - lastPresent_;
    if (++probeFrames_ == kProbeFrames) {
      // Presents much faster than the display refreshes: the swap does not wait.
      std::int64_t average = measured_ / kProbeFrames;
      vsyncInForce_ = average * refreshHz_ * 10 > 6'000'000'000LL;
    }
  }
  lastPresent_ = now;
  if (vsyncInForce_ || framerate == 0) return;
  std::int64_t period = 1'000'000'000LL / framerate;
  // A late frame is not made up for by a burst: the next one is due a period from now.
  deadline_ += period;
  if (deadline_ < now) deadline_ = now;
  if (deadline_ - now > period) deadline_ = now + period;
  SleepUntil(deadline_);
  lastPresent_ = Now();
}
