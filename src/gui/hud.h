// The heads-up display drawn over the race picture: race time (or time left to the next
// medal level of a cup race), herring count (or herring still needed), the speed and
// energy gauge, the speed in km/h, course progress, the frame rate and the wind dial.
//
// Numbers are drawn with the digit texture (common texture 27) or, when the option
// use_papercut_font is 2 or more, with the decorative font "pc20". Window positions count
// from the top-left corner; the gauge, the progress bar and the wind arrows are drawn in
// the 2D projection's own ("raw") coordinates, origin bottom-left, y up.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/sp_list.h"
#include "math/vec_math.h"

struct MouseRect;
struct RacerBody;

// What a cup race asks for at levels 0 (bronze), 1 (silver) and 2 (gold): herring to
// collect and a time in seconds to beat.
struct RaceRequirements {
  int herring[3] = {0, 0, 0};
  double time[3] = {0, 0, 0};
};

// Everything the HUD shows, gathered by the race screens once per frame.
struct HudView {
  const RacerBody* body = nullptr;  // velocity, jump amount, position; nullptr = at rest
  float raceTime = 0;               // seconds
  int herring = 0;
  int gameType = 0;                                // 0 practice, 1 cup
  const RaceRequirements* requirements = nullptr;  // cup race; nullptr draws as practice
  double playLength = 0;                           // metres from the start to the finish line
  int windLevel = 0;                               // 0..3; the dial shows only for >= 1
  double windSpeed = 0;                            // 0..100
  double windDirection = 0;                        // degrees
  // The time against the ghost at the last checkpoint (negative: ahead), while shown.
  bool ghostSplitShown = false;
  double ghostSplit = 0;
};

// The frame-rate counters. One per game, owned by the race screens and kept across their
// frames; the count starts afresh whenever the display is switched on.
class HudState {
 public:
  // Forgets everything counted: no rate is shown until 50 more frames have been counted.
  void ResetFrameRate();
  // Counts one frame of `frameTime` seconds while the display is on; every 50 frames the
  // shown rate becomes their average. A frame with the display off stops the count, so the
  // next frame with it on starts afresh.
  void CountFrame(bool displayOn, float frameTime);
  // Frames per second over the last 50 counted frames; 0 before the first 50.
  float FrameRate() const { return shownRate_; }

 private:
  int frames_ = 0;
  float elapsed_ = 0;  // single precision, so that 50 frames of 1/60 s show 60, not 59
  float shownRate_ = 0;
  bool counting_ = false;
};

// In font mode, bakes the decorative font's two HUD sizes ahead of the race, so that the
// first frames do not stall on them. Race loading calls it.
void PrebakeHudFonts();
// Bakes the size of the time against the ghost, for a race with one.
void PrebakeGhostSplitFont();

// Draws the whole HUD (nothing unless hud_visible). Leaves the 2D projection current: the
// race screens restore the 3D projection after it.
void DrawHud(const HudView& view, HudState& state, float frameTime);

// What the HUD keeps in the window's lower right corner, which a screen drawn over the race
// leaves free: the speed dial's picture and the course progress bar, as window rectangles.
void HudCornerRects(std::vector<MouseRect>& rects);

// The steps of DrawHud. They expect the 2D view to be current; DrawSpeedGauge selects
// render mode HudGauge itself, the others but DrawGaugeSector expect HudOverlay.
void DrawSpeedGauge(double kmh, double jumpAmount);
void DrawTimeDisplay(double seconds, const Color4& colour);
void DrawHerringDisplay(int herring, const Color4& colour);
void DrawSpeedDigits(double kmh);
void DrawFrameRate(HudState& state, float frameTime);
void DrawCourseProgress(double positionZ, double playLength);
void DrawWindIndicator(double direction, double speed, const Vec3& velocity);
// Under the race time: the time against the ghost, green-ish when ahead, red-ish behind.
void DrawGhostSplit(double difference);
// The speed sector as a fan around the gauge centre, in the gauge's raw coordinates
// (DrawSpeedGauge's translation and bound texture).
void DrawGaugeSector(double fraction);

// The values behind the drawing.
struct HudReading {
  double time = 0;
  Color4 timeColour;
  int herring = 0;
  Color4 herringColour;
};
// Time and herring as shown: in a cup race the distance to the next level in its medal
// colour, in practice (or a cup race without requirements) the plain values.
HudReading ReadHud(const HudView& view, bool fontMode);

// "MM:SS" and "hh" of a race time, all three taken from one total of rounded hundredths.
struct RaceClock {
  std::string main, hundredths;
};
RaceClock FormatRaceTime(double seconds);
// The time against the ghost in hundredths with its sign: "-1.23" ahead, "+0.45" behind
// ("+0.00" when level to the hundredth).
std::string FormatGhostSplit(double difference);

// Share of the speed dial lit at this speed: half for 0..60 km/h, a quarter each for
// 60..100 and 100..160, full above.
double GaugeFraction(double kmh);
// The fan DrawGaugeSector draws: the centre (58, 62), then points on the radius-54 circle
// every 36 degrees from 225 down to the end angle 225 - 180 * fraction, then the end
// point itself unless the last point is on it.
std::vector<std::array<double, 2>> GaugeSectorFan(double fraction);
// The same fan into a fixed array (the centre, six points at most on the circle, the end
// point); returns the number of points.
using GaugeFanPoints = std::array<std::array<double, 2>, 8>;
int GaugeSectorPoints(double fraction, GaugeFanPoints& fan);
// Share of the course passed, 0..1; 0 when the course has no length.
double CourseProgress(double positionZ, double playLength);
// The wind arrow's colour: blue fading in up to speed 50, turning red towards 100.
Color4f WindColour(double speed);
