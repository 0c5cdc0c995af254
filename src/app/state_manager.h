// The state machine: input delivery, state changes at frame boundaries, the time step.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "app/control_bindings.h"
#include "app/input_event.h"
#include "app/state.h"
#include "data/settings.h"

// What the delivered input holds down right now: keys and gamepad buttons pressed and not
// released since, and the stick where it last stood. It outlives the screens, so that one
// entered while something is down can count it (a race counts the keys held through its
// start). Forgotten when the window loses the focus: releases made elsewhere never arrive.
struct HeldInput {
  static constexpr int kKeys = 128;  // GameKey codes 0..127; others are not followed
  std::bitset<kKeys> keys;
  std::bitset<32> padButtons;  // the game's pad numbering 0..13
  float stick[2] = {0, 0};     // left stick x and y, -1..1 (y positive down)

  bool KeyHeld(GameKey key) const {
    return key >= 0 && key < kKeys && keys[static_cast<std::size_t>(key)];
  }
  void Note(const InputEvent& event);
  void Clear() { *this = HeldInput{}; }
};

struct StateManager {
  State* current = nullptr;
  State* next = nullptr;
  bool quitRequested = false;
  std::int64_t lastFrameClock = 0;  // nanoseconds, monotonic
  // Seconds every frame's FrameTime is set to, for scripted runs that must repeat exactly;
  // 0 measures the time step on the clock.
  float fixedFrameTime = 0;
  // Set while a key event that the keyboard repeats is being delivered.
  bool keyRepeat = false;
  // Set by a screen that changed g_settings.fullscreen or the window size: the shell applies
  // them after the frame and clears it.
  bool displayChanged = false;
  // The window as it is, or is about to be once `displayChanged` is applied: full screen or
  // not, and its size out of full screen in this run (--width x --height, else the
  // options' size; 0 x 0 until the shell has made the window). The shell sets them when it
  // makes or changes the window, a screen that asks for a change sets them with the request.
  bool windowFullscreen = false;
  ScreenSize windowedSize{0, 0};
  // The display's sizes (pixels, largest first, each once), as the shell found them.
  std::vector<ScreenSize> displayModes;
  // The racing controls as the player set them (controls.txt).
  ControlBindings bindings = DefaultControlBindings();
  // The last input came from the gamepad (a button, or the stick past its dead zone):
  // hints then name the pad's buttons.
  bool padLastUsed = false;
  HeldInput held;
};

extern StateManager g_stateManager;
extern float FrameTime;  // seconds, the time step of the current frame

// The pointer position last reported by the shell, and the one last dispatched to a state
// (window pixels).
extern int g_pointerX, g_pointerY;
extern int g_mouseX, g_mouseY;

void RequestState(State& state);
void RequestQuit();
// Delivers queued input, performs a pending change, measures FrameTime, calls OnFrame.
void StepFrame();
// Tells the current state (if any) that the window lost the focus or went out of sight.
// The shell calls it as the window event arrives, between frames.
void NotifyFocusLost();
// Enters `first` as the current state and starts the frame clock.
void EnterFirstState(State& first);

// The monotonic clock the frame time is measured with; tests substitute their own.
using FrameClock = std::int64_t (*)();
std::int64_t SteadyClockNanoseconds();
void SetFrameClock(FrameClock clock);

// Clears the axis memory of the default stick handling (a new game start).
void ResetJoystickAxisMemory();
