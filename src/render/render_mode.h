// Named render modes: each kind of drawing selects a preset of graphics-layer switches,
// by scope, through a small stack.
#pragma once

enum RenderMode {
  MenuScreen = 0,
  HudGauge = 1,
  HudOverlay = 2,
  CourseTerrain = 3,
  CourseObjects = 4,
  SnowParticles = 5,
  Character = 6,
  CharacterShadow = 7,
  SkyBox = 8,
  HorizonFog = 9,
  TrackMarks = 10,
};

void SelectRenderMode(int mode);
void PushRenderMode(int mode);
void PopRenderMode();
// Forces the next selection to apply in full (after a screen-size change).
void InvalidateRenderMode();
int CurrentRenderMode();

// Pushes a mode for the lifetime of the guard.
class ScopedRenderMode {
 public:
  explicit ScopedRenderMode(int mode) { PushRenderMode(mode); }
  ~ScopedRenderMode() { PopRenderMode(); }
  ScopedRenderMode(const ScopedRenderMode&) = delete;
  ScopedRenderMode& operator=(const ScopedRenderMode&) = delete;
};
