/*
 * Drives the current State each frame. StepFrame drains the input queue and records the held keys,
 * buttons and stick positions. It delivers each event to the current state unless a change of
 * state is pending, swaps states with OnLeave and then OnEnter, measures the frame time and calls
 * OnFrame. The file also holds the default menu handling, which turns pad buttons and the stick
 * into arrow, Return and Escape presses. Frame timing reads a clock that tests can replace.
 * EnterFirstState must run first, because StepFrame does nothing while current is null.
 */
#include "app/state_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "data/settings.h"
#include "render/screen_size.h"

StateManager g_stateManager;
float FrameTime = 0;
int g_pointerX = 0, g_pointerY = 0;
int g_mouseX = 0, g_mouseY = 0;

namespace {

FrameClock frameClock = SteadyClockNanoseconds;
// Shared by every state, not kept per state; ResetJoystickAxisMemory clears it.
int axisMemory[2] = {0, 0};  // last direction -1, 0, +1 per stick axis

// A menu press is delivered as a press and an immediate release, reported at the last mouse
// position.
void PressAndRelease(State& state, GameKey key) {
  state.OnKey(key, false, g_mouseX, g_mouseY);
  state.OnKey(key, true, g_mouseX, g_mouseY);
}

void Deliver(State& state, const InputEvent& e) {
  switch (e.type) {
    case EventClosed:
      g_stateManager.quitRequested = true;
      break;
    case EventResized:
      if (e.width != g_screen.width || e.height != g_screen.height) {
        SetScreenSize(e.width, e.height);
        state.OnResize();
      }
      break;
    case EventTextEntered:
      state.OnTextInput(e.character);
      break;
    case EventKeyPressed:
    case EventKeyReleased:
      g_stateManager.padLastUsed = false;
      // keyRepeat is true only for the length of this one OnKey call.
      g_stateManager.keyRepeat = e.repeat != 0;
      state.OnKey(e.key, e.type == EventKeyReleased, g_pointerX, g_pointerY);
      g_stateManager.keyRepeat = false;
      break;
    case EventMouseWheelScrolled:
      state.OnMouseWheel(e.wheel);
      break;
    case EventMouseButtonPressed:
    case EventMouseButtonReleased:
      state.OnMouseButton(e.button, e.type == EventMouseButtonPressed, e.buttonX, e.buttonY);
      break;
    case EventMouseMoved: {
      int dx = e.motionX - g_mouseX, dy = e.motionY - g_mouseY;
      g_mouseX = e.motionX;
      g_mouseY = e.motionY;
      state.OnMouseMotion(dx, dy);
      break;
    }
    case EventJoystickButtonPressed:
    case EventJoystickButtonReleased:
      g_stateManager.padLastUsed = true;
      state.OnJoystickButton(e.joystickButton, e.type == EventJoystickButtonPressed);
      break;
    case EventJoystickMoved:
      // The position runs from -100 to 100 and the dead zone is in per cent. For example, 25
      // against the default 20 counts as pad use. Any axis other than 0 is folded into axis 1.
      if (std::fabs(e.position) >= g_stateManager.bindings.deadZone) {
        g_stateManager.padLastUsed = true;
      }
      state.OnJoystickAxis(e.axis != 0 ? 1 : 0, e.position / 100.0f);
      break;
    default:
      break;  // unknown types are dropped
  }
}

void DispatchInput() {
  while (auto event = g_inputQueue.Pop()) {
    // Held state is noted for every event, even one not delivered, so a key released during a
    // change of state does not stay held.
    g_stateManager.held.Note(*event);
    // Once a change is pending, the rest of the frame's input belongs to no one.
    if (g_stateManager.next != nullptr) continue;
    Deliver(*g_stateManager.current, *event);
  }
}

}  // namespace

void HeldInput::Note(const InputEvent& e) {
  switch (e.type) {
    case EventKeyPressed:
    case EventKeyReleased:
      if (e.key >= 0 && e.key < kKeys)
        keys[static_cast<std::size_t>(e.key)] = e.type == EventKeyPressed;
      break;
    case EventJoystickButtonPressed:
    case EventJoystickButtonReleased:
      if (e.joystickButton >= 0 && e.joystickButton < 32) {
        padButtons[static_cast<std::size_t>(e.joystickButton)] =
            e.type == EventJoystickButtonPressed;
      }
      break;
    case EventJoystickMoved:
      stick[e.axis != 0 ? 1 : 0] = e.position / 100.0f;
      break;
    default:
      break;
  }
}

void State::OnJoystickAxis(int axis, float value) {
  if (axis != 0 && axis != 1) return;
  int direction = value > 0.5f ? 1 : value < -0.5f ? -1 : 0;
  // For example, 0.7 and then 0.8 on axis 0 gives a single Right press. Falling back to 0.2 resets
  // the memory to 0, so the next push past 0.5 presses Right again.
  if (direction == axisMemory[axis]) return;
  axisMemory[axis] = direction;
  if (direction == 0) return;
  GameKey k =
      axis == 0 ? (direction > 0 ? key::Right : key::Left) : (direction > 0 ? key::Down : key::Up);
  PressAndRelease(*this, k);
}

void State::OnJoystickButton(int button, bool pressed) {
  if (!pressed) return;
  GameKey k;
  switch (button) {
    case 0:
      k = key::Return;
      break;
    case 1:
      k = key::Escape;
      break;
    case 10:
      k = key::Up;
      break;
    case 11:
      k = key::Down;
      break;
    case 12:
      k = key::Left;
      break;
    case 13:
      k = key::Right;
      break;
    default:
      return;
  }
  PressAndRelease(*this, k);
}

std::int64_t SteadyClockNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SetFrameClock(FrameClock clock) {
  frameClock = clock != nullptr ? clock : SteadyClockNanoseconds;
}

void ResetJoystickAxisMemory() {
  axisMemory[0] = axisMemory[1] = 0;
}

void RequestState(State& state) {
  g_stateManager.next = &state;
}

void RequestQuit() {
  g_stateManager.quitRequested = true;
}

void NotifyFocusLost() {
  g_stateManager.held.Clear();
  if (g_stateManager.current != nullptr) g_stateManager.current->OnFocusLost();
}

void EnterFirstState(State& first) {
  auto& sm = g_stateManager;
  sm.current = &first;
  sm.next = nullptr;
  sm.quitRequested = false;
  sm.held.Clear();
  first.OnEnter();
  // The timer starts after OnEnter, so work done in OnEnter is not counted in the first frame's
  // time.
  sm.lastFrameClock = frameClock();
}

void StepFrame() {
  auto& sm = g_stateManager;
  // Once a quit is requested, no more input is dispatched and no more frames are stepped.
  if (sm.current == nullptr || sm.quitRequested) return;
  DispatchInput();
  if (sm.next != nullptr) {
    sm.current->OnLeave();
    sm.current = sm.next;
    sm.next = nullptr;
    // The new state's OnEnter runs before its first OnFrame, within the same frame.
    sm.current->OnEnter();
  }
  if (sm.quitRequested) return;
  std::int64_t now = frameClock();
  // For example, 16,666,667 ns gives about 0.0167 s. The 0.0001 s floor keeps the step positive
  // when the clock has not moved, or has gone back under a test clock.
  FrameTime =
      std::max(0.0001f, static_cast<float>(static_cast<double>(now - sm.lastFrameClock) / 1e9));
  // A positive fixedFrameTime replaces the measured step entirely.
  if (sm.fixedFrameTime > 0) FrameTime = sm.fixedFrameTime;
  sm.lastFrameClock = frameClock();
  sm.current->OnFrame(FrameTime);
}
