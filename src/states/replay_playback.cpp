/*
 * Keeps the state of one replay being played: the race time after each step, a pause flag, a speed
 * index with a fractional frame credit, a pending seek and the orbit camera. The racing screen
 * calls Start once, then each frame FramesThisFrame and TakeSeek, and reports back through
 * SetPosition and ReachedEnd. The key and mouse handlers only change seek_, paused_, speed_ and
 * the orbit fields, which those calls then hand out. Seeks by time go through FrameAtTime over
 * times_, so they always land on a race frame.
 */
#include "states/replay_playback.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "data/translations.h"
#include "gui/menu_style.h"
#include "race/racer_body.h"
#include "race/replay.h"
#include "render/drawables.h"
#include "render/render_mode.h"

void ReplayPlayback::Start(const Replay& replay) {
  *this = ReplayPlayback{};
  for (const ReplayEvent& e : replay.events) {
    // Only step events carry a race frame, so times_[i] is the clock after race frame i + 1.
    if (e.kind == ReplayEventKind::Step) times_.push_back(e.time);
  }
}

int ReplayPlayback::FramesThisFrame() {
  if (paused_) return 0;
  // The credit carries the fraction over between calls: at 0.25 three calls return 0 and the
  // fourth returns 1; at 4.0 every call returns 4.
  credit_ += kPlaybackSpeeds[speed_];
  const int frames = static_cast<int>(credit_);
  credit_ -= static_cast<float>(frames);
  return frames;
}

long ReplayPlayback::TakeSeek() {
  const long target = seek_;
  seek_ = -1;
  return target;
}

void ReplayPlayback::ReachedEnd() {
  paused_ = true;
  atEnd_ = true;
  credit_ = 0;
}

double ReplayPlayback::TimeAt(long frame) const {
  if (frame <= 0 || times_.empty()) return 0;
  // Frame n reads times_[n - 1], clamped to the last entry: with times_ {0.02, 0.04, 0.06}, frame
  // 5 gives 0.06.
  return times_[static_cast<std::size_t>(std::min<long>(frame, static_cast<long>(times_.size())) -
                                         1)];
}

// The first race frame after which the clock shows `time` or more; the last one when the
// race never got there.
long ReplayPlayback::FrameAtTime(double time) const {
  if (time <= 0) return 0;
  const auto at = std::lower_bound(times_.begin(), times_.end(), static_cast<float>(time));
  // The times only rise, so lower_bound finds the first step whose time is not below `time`, and
  // the +1 turns its index into a frame count. With {0.02, 0.04, 0.06}, 0.03 gives index 1, frame
  // 2; 1.0 gives index 3, frame 4, clamped to 3.
  return static_cast<long>(std::min(at - times_.begin() + 1, static_cast<long>(times_.size())));
}

bool ReplayPlayback::Key(GameKey k) {
  using namespace key;
  const long last = static_cast<long>(times_.size());
  if (k == Space) {
    paused_ = !paused_;
    if (!paused_ && atEnd_) seek_ = 0;  // going on from the end plays it again
    atEnd_ = false;
  } else if (k == Up || k == Down) {
    speed_ = std::clamp(speed_ + (k == Up ? 1 : -1), 0, kPlaybackSpeedCount - 1);
  } else if (k == Left || k == Right) {
    const double now = TimeAt(position_);
    // Seeking goes by race time, not by frames; seeking back past the start reaches a time of 0 or
    // less and so frame 0.
    seek_ = FrameAtTime(now + (k == Left ? -kSeekSeconds : kSeekSeconds));
    atEnd_ = false;
  } else if ((k == Comma || k == Period) && paused_) {
    // Stepping one frame is possible only while paused, and stays between frame 0 and the last
    // frame.
    seek_ = std::clamp(position_ + (k == Comma ? -1 : 1), 0L, last);
    atEnd_ = false;
  } else if (k == Digit(4)) {
    orbit_.on = !orbit_.on;
  } else {
    return false;
  }
  return true;
}

ReplayPlayback::Bar ReplayPlayback::TimeLine() {
  const int W = g_screen.width, H = g_screen.height;
  // The bar takes the middle half of the window's width, sits at least 24 pixels above the bottom
  // and is at least 6 pixels tall.
  return {W / 4, H - std::max(24, H * 12 / 100), W / 2, std::max(6, H / 60)};
}

void ReplayPlayback::MouseButton(int button, bool pressed, int x, int y) {
  if (button != 1) return;
  const Bar bar = TimeLine();
  const int margin = bar.height * 2;
  // The margin of twice the bar's height above and below makes a thin bar easier to hit.
  const bool onLine = x >= bar.x && x <= bar.x + bar.width && y >= bar.y - margin &&
                      y <= bar.y + bar.height + margin;
  if (pressed && onLine && !times_.empty()) {
    // The click's share of the width is turned into a share of the total time: a click a quarter
    // along a 80 s replay seeks to the first frame at or after 20 s.
    const double fraction = static_cast<double>(x - bar.x) / std::max(1, bar.width);
    seek_ = FrameAtTime(fraction * times_.back());
    atEnd_ = false;
    return;
  }
  // A press anywhere else starts a drag and any release ends it; there is no drag while the orbit
  // camera is off.
  dragging_ = pressed && orbit_.on;
}

void ReplayPlayback::MouseMotion(int dx, int dy) {
  if (!dragging_ || !orbit_.on) return;
  orbit_.yaw = std::fmod(orbit_.yaw - dx * 0.4, 360.0);
  orbit_.pitch = std::clamp(orbit_.pitch + dy * 0.3, -10.0, 85.0);
}

void ReplayPlayback::Wheel(int steps) {
  // Each step scales the distance by 0.85, so positive steps bring the camera closer, kept between
  // 2 and 60 metres.
  if (orbit_.on) orbit_.distance = std::clamp(orbit_.distance * std::pow(0.85, steps), 2.0, 60.0);
}

void ReplayPlayback::ApplyOrbit(RacerBody& body) const {
  if (!orbit_.on) return;
  const double yaw = orbit_.yaw * DEG_TO_RAD, pitch = orbit_.pitch * DEG_TO_RAD;
  const Vec3 offset{orbit_.distance * std::cos(pitch) * std::sin(yaw),
                    orbit_.distance * std::sin(pitch),
                    orbit_.distance * std::cos(pitch) * std::cos(yaw)};
  body.viewPosition = body.position + offset;
  body.viewDirection = Normalized(offset * -1.0);
  body.viewUp = {0, 1, 0};
}

void ReplayPlayback::DrawOverlay() const {
  ScopedRenderMode mode(MenuScreen);
  const unsigned size = MenuFontSize(18), big = MenuFontSize(26);
  const int W = g_screen.width;
  std::string marker = Text(kTextReplay);
  // The speeds below real time (0.25 and 0.5) are shown with two decimals, the others with none.
  marker += paused_ ? "  ||" : "  x" + FloatToText(kPlaybackSpeeds[speed_], speed_ < 2 ? 2 : 0);
  const int markerWidth = LineWidth(marker, big) + 24;
  DrawFramedBox((W - markerWidth) / 2, 6, markerWidth, static_cast<int>(big) + 14, 2,
                {0, 0, 0, 150}, colors::HighlightYellow, 1.0f);
  DrawCentredLine(12, marker, big, colors::HighlightYellow);
  const Bar bar = TimeLine();
  const double total = times_.empty() ? 0 : times_.back();
  const double now = TimeAt(position_);
  const int done = total > 0 ? static_cast<int>(bar.width * std::min(1.0, now / total)) : 0;
  DrawFramedBox(bar.x, bar.y, bar.width, bar.height, 1, {0, 0, 0, 120}, colors::White, 1.0f);
  if (done > 0) {
    DrawFramedBox(bar.x, bar.y, done, bar.height, 0, colors::HighlightYellow,
                  colors::HighlightYellow, 1.0f);
  }
  const std::string clock = FloatToText(now, 2) + " / " + FloatToText(total, 2) + " s";
  DrawCentredLine(bar.y - static_cast<int>(size) - 6, clock, size, colors::White);
  DrawCentredLine(bar.y + bar.height + 6, Text(kTextReplayKeys), size, colors::White);
}
