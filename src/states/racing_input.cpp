// The racing screen's keys and gamepad.
#include <cmath>

#include "app/state_manager.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "states/racing_screen.h"
#include "states/screens.h"

namespace {

// Held keys set a control while down; false for keys that act on a press instead.
bool* HeldControl(RacingControls& c, GameKey k) {
  using namespace key;
  if (k == Letter('A') || k == Left) return &c.left;
  if (k == Letter('D') || k == Right) return &c.right;
  if (k == Letter('W') || k == Up) return &c.paddle;
  if (k == Letter('S') || k == Down) return &c.brake;
  if (k == Space) return &c.jump;
  if (k == Letter('T')) return &c.trick;
  return nullptr;
}

}  // namespace

void ClearRacingInput(RaceSession& s) {
  ReleaseRaceControls(s);
}

bool CRacing::HeldKey(GameKey k, bool down) {
  bool* control = HeldControl(scene_.session.controls, k);
  if (control == nullptr) return false;
  if (!scene_.replay.playing) *control = down;
  return true;
}

void CRacing::SetViewMode(int mode) {
  scene_.session.body.viewMode = mode;
  g_settings.camera_mode = mode;
}

// An abort before the finish throws the race away; after the finish line it only cuts the
// run-out short, and the finished race counts.
void CRacing::Abort() {
  if (!scene_.session.finished) {
    g_context.race_aborted = true;
    g_context.race_result = -1;
  }
  RequestState(g_gameOver);
}

void CRacing::PressedKey(GameKey k) {
  using namespace key;
  const bool finished = scene_.session.finished;
  if (k == Digit(1)) SetViewMode(2);
  if (k == Digit(2)) SetViewMode(1);
  if (k == Digit(3)) SetViewMode(0);
  if (k == Letter('F')) {
    g_settings.fps_display = !g_settings.fps_display;
    if (g_settings.fps_display) scene_.hud.ResetFrameRate();
  }
  if (k == Letter('H')) g_settings.hud_visible = !g_settings.hud_visible;
  const bool replaying = scene_.replay.playing;
  if (k == Letter('P') && !finished && !replaying) RequestState(g_paused);
  if (k == Letter('R') && !finished && !replaying) RequestState(g_reset);
  if (k == Escape) Abort();
  if (k == Function(5)) switches_.sky = !switches_.sky;
  if (k == Function(6)) switches_.fog = !switches_.fog;
  if (k == Function(7)) switches_.terrain = !switches_.terrain;
  if (k == Function(8)) switches_.trees = !switches_.trees;
}

void CRacing::OnKey(GameKey k, bool release, int, int) {
  if (HeldKey(k, !release) || release) return;
  PressedKey(k);
}

// Stick values at exactly the thresholds count as centred; they arrive in single
// precision, so they are compared in single precision.
void CRacing::OnJoystickAxis(int axis, float value) {
  if (scene_.replay.playing) return;  // a replay holds its own controls
  RacingControls& c = scene_.session.controls;
  if (axis == 0) {
    c.analogSteering = value < -0.2f || value > 0.2f;
    c.analogValue = c.analogSteering ? value : 0;
  } else if (axis == 1) {
    c.padPaddle = value < -0.3f;
    c.padBrake = value > 0.3f;
  }
}

void CRacing::OnJoystickButton(int button, bool pressed) {
  if (scene_.replay.playing) return;
  RacingControls& c = scene_.session.controls;
  switch (button) {
    case 0:
      c.paddle = pressed;
      break;
    case 1:
      c.trick = pressed;
      break;
    case 2:
      c.brake = pressed;
      break;
    case 3:
      c.jump = pressed;
      break;
    case 8:
      if (pressed) Abort();
      break;
    default:
      break;
  }
}
