#include "gui/hud.h"

#include <cmath>

#include "data/settings.h"
#include "gui/hud_text.h"
#include "race/racer_body.h"
#include "render/drawables.h"
#include "render/graphics.h"
#include "render/render_mode.h"
#include "render/texture.h"

using namespace gfx;

namespace {

// Frames averaged for one shown frame rate.
constexpr int kRateFrames = 50;

// A cup race counts down to the best level not yet lost; once all are lost the elapsed
// time shows in dark red.
void ReadCupTime(double t, const RaceRequirements& q, HudReading& r) {
  if (t < q.time[2]) {
    r.time = q.time[2] - t, r.timeColour = kHudGold;
  } else if (t < q.time[1]) {
    r.time = q.time[1] - t, r.timeColour = kHudSilver;
  } else if (t < q.time[0]) {
    r.time = q.time[0] - t, r.timeColour = kHudBronze;
  } else {
    r.time = t, r.timeColour = kHudDarkRed;
  }
}

// Herring count up through the levels: what is missing for the next one, then the count
// itself in green once gold is reached.
void ReadCupHerring(int h, const RaceRequirements& q, HudReading& r) {
  if (h < q.herring[0]) {
    r.herring = q.herring[0] - h, r.herringColour = kHudBronze;
  } else if (h < q.herring[1]) {
    r.herring = q.herring[1] - h, r.herringColour = kHudSilver;
  } else if (h < q.herring[2]) {
    r.herring = q.herring[2] - h, r.herringColour = kHudGold;
  } else {
    r.herring = h, r.herringColour = kHudGreen;
  }
}

}  // namespace

void HudState::ResetFrameRate() {
  frames_ = 0;
  elapsed_ = 0;
  shownRate_ = 0;
}

void HudState::CountFrame(bool displayOn, float frameTime) {
  if (!displayOn) {
    counting_ = false;
    return;
  }
  if (!counting_) ResetFrameRate();
  counting_ = true;
  elapsed_ += frameTime;
  if (++frames_ < kRateFrames) return;
  if (elapsed_ > 0) shownRate_ = kRateFrames / elapsed_;
  frames_ = 0;
  elapsed_ = 0;
}

HudReading ReadHud(const HudView& view, bool fontMode) {
  HudReading r;
  double t = view.raceTime;
  if (view.gameType == 1 && view.requirements != nullptr) {
    ReadCupTime(t, *view.requirements, r);
    ReadCupHerring(view.herring, *view.requirements, r);
    return r;
  }
  Color4 plain = fontMode ? kHudYellow : kHudWhite;
  r.time = t, r.timeColour = plain;
  r.herring = view.herring, r.herringColour = plain;
  return r;
}

RaceClock FormatRaceTime(double seconds) {
  // Rounding the total once keeps the three fields consistent: 59.996 s is 01:00 00, not
  // a second low.
  long long total = seconds > 0 ? static_cast<long long>(seconds * 100 + 0.5) : 0;
  int minutes = static_cast<int>(total / 6000);
  int secs = static_cast<int>(total / 100 % 60);
  int hundredths = static_cast<int>(total % 100);
  return {IntToPaddedText(minutes, 2) + ":" + IntToPaddedText(secs, 2),
          IntToPaddedText(hundredths, 2)};
}

void DrawTimeDisplay(double seconds, const Color4& colour) {
  if (const CTexture* icon = HudTexture(32)) DrawTexture(icon, 10, 10, 1);
  RaceClock clock = FormatRaceTime(seconds);
  if (HudFontMode()) {
    DrawHudFontText(clock.hundredths, 138, 3, kHudSmallText, colour);
    DrawHudFontText(clock.main, 53, 3, kHudText, colour);
  } else {
    DrawHudDigits(clock.main, 50, 12, 1, colour);
    DrawHudDigits(clock.hundredths, 170, 12, 0.7f, colour);
  }
}

std::string FormatGhostSplit(double difference) {
  const long long hundredths = std::llround(std::fabs(difference) * 100);
  const char sign = difference < 0 && hundredths > 0 ? '-' : '+';
  return sign + IntToText(static_cast<int>(hundredths / 100)) + "." +
         IntToPaddedText(static_cast<int>(hundredths % 100), 2);
}

// In the decorative font in both modes: the digit glyphs have no sign and no point.
void DrawGhostSplit(double difference) {
  const std::string text = FormatGhostSplit(difference);
  DrawHudFontText(text, 53, 46, kHudSmallText, text[0] == '-' ? kHudGain : kHudLoss);
}

void DrawHerringDisplay(int herring, const Color4& colour) {
  const int w = g_screen.width;
  if (const CTexture* icon = HudTexture(7)) DrawTexture(icon, w - 59, 12, 1);
  std::string text = IntToPaddedText(herring, 3);
  if (HudFontMode()) {
    DrawHudFontText(text, static_cast<float>(w - 125), 3, kHudText, colour);
  } else {
    DrawHudDigits(text, w - 130, 12, 1, colour);
  }
}

// In the middle of the speed dial, whose centre is 70 pixels in from the right edge and 62
// up from the bottom.
void DrawSpeedDigits(double kmh) {
  const int w = g_screen.width, h = g_screen.height;
  std::string text = IntToPaddedText(static_cast<int>(kmh), 3);
  if (HudFontMode()) {
    DrawHudFontText(text, static_cast<float>(w - 95), static_cast<float>(h - 87), kHudText,
                    kHudAmber);
  } else {
    DrawHudDigits(text, w - 100, h - 80, 1, kHudWhite);
  }
}

void DrawFrameRate(HudState& state, float frameTime) {
  state.CountFrame(g_settings.fps_display, frameTime);
  float rate = state.FrameRate();
  if (!g_settings.fps_display || rate < 1) return;
  std::string text = IntToText(static_cast<int>(rate));
  if (HudFontMode()) {
    DrawHudFontText(text, -1, 3, kHudText, rate >= 35 ? kHudWhite : kHudRed);
  } else {
    DrawHudDigits(text, (g_screen.width - 60) / 2, 10, 1, kHudWhite);
  }
}

void DrawHud(const HudView& view, HudState& state, float frameTime) {
  if (!g_settings.hud_visible) return;
  const RacerBody resting;
  const RacerBody& body = view.body != nullptr ? *view.body : resting;
  // Modes HudGauge and HudOverlay leave the projection alone, and the gauge, the bar and
  // the dial's arrows are drawn in raw window coordinates.
  Setup2DView();
  double kmh = body.velocity.Length() * 3.6;
  DrawSpeedGauge(kmh, body.jumpAmount);

  ScopedRenderMode overlay(HudOverlay);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  HudReading reading = ReadHud(view, HudFontMode());
  DrawTimeDisplay(reading.time, reading.timeColour);
  if (view.ghostSplitShown) DrawGhostSplit(view.ghostSplit);
  DrawHerringDisplay(reading.herring, reading.herringColour);
  DrawSpeedDigits(kmh);
  DrawFrameRate(state, frameTime);
  DrawCourseProgress(body.position.z, view.playLength);
  if (view.windLevel >= 1) DrawWindIndicator(view.windDirection, view.windSpeed, body.velocity);
}
