// Translation of SDL input into the game's keys, pixel positions and gamepad events.
#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "app/game_key.h"
#include "app/input_event.h"

GameKey TranslateKey(SDL_Keycode key);

// A pointer position in window points to drawable pixels: scaled by drawable / window
// size (factor 1 when a size is 0), plus 0.5, truncated toward zero.
struct PixelPoint {
  int x, y;
};
PixelPoint ScalePointer(float x, float y, int drawableW, int drawableH, int windowW, int windowH);

// One reading of the first gamepad: left stick in -1..1 with y positive when pushed down,
// and the 14 buttons in the game's numbering.
struct GamepadReading {
  float stickX = 0, stickY = 0;
  std::array<bool, 14> buttons{};
};

GamepadReading ReadGamepad(SDL_GameController* controller);

// The game's index 0..13 of an SDL controller button, or -1 for a button the game does not
// read (guide, paddles, touchpad ...).
int GamepadButtonIndex(SDL_GameControllerButton button);

// Turns successive readings into events: stick axes (dead zone 0.05) when they change,
// buttons when they change.
class GamepadPoller {
 public:
  void Poll(const GamepadReading& reading, InputEventQueue& queue);
  void Reset();

 private:
  float lastX_ = 0, lastY_ = 0;
  std::array<bool, 14> lastButtons_{};
};

// Decodes UTF-8 text (SDL's text input) into code points; a malformed or cut-off sequence
// gives '?' and consumes one byte.
std::vector<int> DecodeUtf8(const std::string& text);
