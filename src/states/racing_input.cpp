// The racing screen's keys and gamepad.
#include <algorithm>
#include <cmath>

#include "app/state_manager.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "states/racing_screen.h"
#include "states/screens.h"

namespace {

const ControlBindings& Bindings() {
  return g_stateManager.bindings;
}

// The flag of a held action (steer to trick); nullptr for actions that act on a press.
bool* HeldControl(RacingControls& c, int action) {
  switch (static_cast<RaceAction>(action)) {
    case RaceAction::SteerLeft:
      return &c.left;
    case RaceAction::SteerRight:
      return &c.right;
    case RaceAction::Paddle:
      return &c.paddle;
    case RaceAction::Brake:
      return &c.brake;
    case RaceAction::Jump:
      return &c.jump;
    case RaceAction::Trick:
      return &c.trick;
    default:
      return nullptr;
  }
}

}  // namespace

void ClearRacingInput(RaceSession& s) {
  ReleaseRaceControls(s);
}

// The keys, buttons and stick held as the race starts count as pressed at its first frame:
// a rider told to paddle through the countdown paddles from the start. Only steering,
// paddling and braking carry over; a jump or a trick waits for a press of its own, so that
// the key that cut the intro short does not throw the rider into the air at the start.
void CRacing::TakeHeldInput() {
  const HeldInput& held = g_stateManager.held;
  RacingControls& c = scene_.session.controls;
  auto carried = [](int action) {
    return action >= 0 && action <= static_cast<int>(RaceAction::Brake);
  };
  for (int k = 0; k < HeldInput::kKeys; ++k) {
    const int action = ActionOfKey(Bindings(), k);
    if (held.KeyHeld(k) && carried(action)) *HeldControl(c, action) = true;
  }
  for (int b = 0; b < kPadButtonCount; ++b) {
    const int action = ActionOfPadButton(Bindings(), b);
    if (held.padButtons[static_cast<std::size_t>(b)] && carried(action)) {
      *HeldControl(c, action) = true;
    }
  }
  OnJoystickAxis(0, held.stick[0]);
  OnJoystickAxis(1, held.stick[1]);
}

bool CRacing::HeldKey(GameKey k, bool down) {
  bool* control = HeldControl(scene_.session.controls, ActionOfKey(Bindings(), k));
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

void CRacing::PressedAction(int action) {
  const bool finished = scene_.session.finished;
  const bool replaying = scene_.replay.playing;
  switch (static_cast<RaceAction>(action)) {
    case RaceAction::View1:
      SetViewMode(2);
      break;
    case RaceAction::View2:
      SetViewMode(1);
      break;
    case RaceAction::View3:
      SetViewMode(0);
      break;
    case RaceAction::FrameRate:
      g_settings.fps_display = !g_settings.fps_display;
      if (g_settings.fps_display) scene_.hud.ResetFrameRate();
      break;
    case RaceAction::Hud:
      g_settings.hud_visible = !g_settings.hud_visible;
      break;
    case RaceAction::Pause:
      if (!finished && !replaying) RequestState(g_paused);
      break;
    case RaceAction::Reset:
      if (!finished && !replaying) RequestState(g_reset);
      break;
    case RaceAction::Abort:
      Abort();
      break;
    default:
      break;
  }
}

// The picture switches keep their keys: they are for looking at the scene, not racing; so
// does C, the screenshot, unless the player gave C to a racing action.
void CRacing::PressedKey(GameKey k) {
  using namespace key;
  const int action = ActionOfKey(Bindings(), k);
  PressedAction(action);
  if (k == Letter('C') && action < 0) scene_.capture.Request();
  if (k == Function(5)) switches_.sky = !switches_.sky;
  if (k == Function(6)) switches_.fog = !switches_.fog;
  if (k == Function(7)) switches_.terrain = !switches_.terrain;
  if (k == Function(8)) switches_.trees = !switches_.trees;
}

void CRacing::OnKey(GameKey k, bool release, int, int) {
  if (scene_.replay.playing && !release) {
    if (k == key::Escape) {
      LeavePlayback();
      return;
    }
    if (playback_.Key(k)) return;
    // The three views leave the free camera.
    const int action = ActionOfKey(Bindings(), k);
    if (action >= static_cast<int>(RaceAction::View1) &&
        action <= static_cast<int>(RaceAction::View3)) {
      playback_.SetOrbit(false);
    }
  }
  if (HeldKey(k, !release) || release) return;
  PressedKey(k);
}

// Stick values at exactly the dead zone count as centred; they arrive in single precision,
// so they are compared in single precision. Paddling and braking on the stick ask for at
// least 0.3 of its travel, so that steering hard does not brake by accident.
void CRacing::OnJoystickAxis(int axis, float value) {
  if (scene_.replay.playing) return;  // a replay holds its own controls
  RacingControls& c = scene_.session.controls;
  const float zone = static_cast<float>(Bindings().deadZone) / 100.0f;
  if (axis == 0) {
    c.analogSteering = value < -zone || value > zone;
    c.analogValue = c.analogSteering ? value : 0;
  } else if (axis == 1) {
    const float push = std::max(zone, 0.3f);
    c.padPaddle = value < -push;
    c.padBrake = value > push;
  }
}

// A replay holds its own controls: the held actions wait for the race to be raced.
void CRacing::OnJoystickButton(int button, bool pressed) {
  const int action = ActionOfPadButton(Bindings(), button);
  if (bool* control = HeldControl(scene_.session.controls, action)) {
    if (!scene_.replay.playing) *control = pressed;
  } else if (pressed) {
    PressedAction(action);
  }
}
