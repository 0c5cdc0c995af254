/*
 * Turns raw SDL input into the game's terms: keycodes into game keys, window-point pointer
 * positions into drawable pixels, and gamepad state into events. ReadGamepad samples a controller
 * into a GamepadReading using the kButtons numbering. GamepadPoller then compares each reading
 * with the last one it saw and pushes only the changes onto the event queue, so it must see every
 * reading in order. DecodeUtf8 turns SDL's text input into code points one sequence at a time.
 */
#include "platform/input_translation.h"

#include <cmath>

// Letters, digits and F1..F12 are mapped by their offset within each block, which needs both SDL's
// codes and the game's keys to run in the same order; for example SDLK_c gives key::A + 2. The
// left and right variants of Control and Shift map to the same key, and any other code gives
// KeyUnknown.
GameKey TranslateKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return key::A + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return key::Digit0 + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return key::F1 + (k - SDLK_F1);
  switch (k) {
    case SDLK_ESCAPE:
      return key::Escape;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return key::Control;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return key::Shift;
    case SDLK_SPACE:
      return key::Space;
    case SDLK_COMMA:
      return key::Comma;
    case SDLK_PERIOD:
      return key::Period;
    case SDLK_RETURN:
      return key::Return;
    case SDLK_BACKSPACE:
      return key::BackSpace;
    case SDLK_TAB:
      return key::Tab;
    case SDLK_PAGEUP:
      return key::PageUp;
    case SDLK_PAGEDOWN:
      return key::PageDown;
    case SDLK_END:
      return key::End;
    case SDLK_HOME:
      return key::Home;
    case SDLK_DELETE:
      return key::Delete;
    case SDLK_LEFT:
      return key::Left;
    case SDLK_RIGHT:
      return key::Right;
    case SDLK_UP:
      return key::Up;
    case SDLK_DOWN:
      return key::Down;
    default:
      return key::KeyUnknown;
  }
}

PixelPoint ScalePointer(float x, float y, int drawableW, int drawableH, int windowW, int windowH) {
  // For example, a window 800 points wide drawn into 1600 pixels gives fx = 2, so x = 10.3 maps to
  // 21.1 and truncates to 21. The added 0.5 rounds to the nearest pixel only for non-negative
  // results.
  float fx = (windowW > 0 && drawableW > 0) ? static_cast<float>(drawableW) / windowW : 1.0f;
  float fy = (windowH > 0 && drawableH > 0) ? static_cast<float>(drawableH) / windowH : 1.0f;
  return {static_cast<int>(x * fx + 0.5f), static_cast<int>(y * fy + 0.5f)};
}

namespace {

// The game's gamepad numbering: index i is this SDL button.
constexpr SDL_GameControllerButton kButtons[14] = {SDL_CONTROLLER_BUTTON_A,
                                                   SDL_CONTROLLER_BUTTON_B,
                                                   SDL_CONTROLLER_BUTTON_X,
                                                   SDL_CONTROLLER_BUTTON_Y,
                                                   SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                   SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                   SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                   SDL_CONTROLLER_BUTTON_BACK,
                                                   SDL_CONTROLLER_BUTTON_START,
                                                   SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                   SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                   SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

}  // namespace

// A linear search through the 14-entry table; any SDL button not in it gives -1.
int GamepadButtonIndex(SDL_GameControllerButton button) {
  for (int i = 0; i < 14; ++i) {
    if (kButtons[i] == button) return i;
  }
  return -1;
}

GamepadReading ReadGamepad(SDL_GameController* c) {
  GamepadReading r;
  // With no controller the reading stays at its defaults: the stick centred and every button up.
  if (c == nullptr) return r;
  // Dividing by 32767 maps the axis range to about -1..1, but SDL's lowest value of -32768 reads
  // slightly below -1; Poll clamps that case.
  r.stickX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
  r.stickY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
  for (int i = 0; i < 14; ++i) r.buttons[i] = SDL_GameControllerGetButton(c, kButtons[i]) != 0;
  return r;
}

// Readings inside the 0.05 dead zone count as exactly 0, so small drift sends no events. Axis
// events carry the value scaled to -100..100, so 0.5 becomes 50. Because every comparison is
// against the last reading, a stick at rest and released buttons send nothing on the first poll.
void GamepadPoller::Poll(const GamepadReading& reading, InputEventQueue& queue) {
  float x = std::fabs(reading.stickX) < 0.05f ? 0.0f : reading.stickX;
  float y = std::fabs(reading.stickY) < 0.05f ? 0.0f : reading.stickY;
  x = x < -1.0f ? -1.0f : x;  // SDL's -32768 would read just past -1
  y = y < -1.0f ? -1.0f : y;
  if (x != lastX_) {
    queue.Push(JoystickMoveEvent(0, x * 100.0f));
    lastX_ = x;
  }
  if (y != lastY_) {
    queue.Push(JoystickMoveEvent(1, y * 100.0f));
    lastY_ = y;
  }
  for (int i = 0; i < 14; ++i) {
    if (reading.buttons[i] == lastButtons_[i]) continue;
    queue.Push(JoystickButtonEvent(i, reading.buttons[i]));
    lastButtons_[i] = reading.buttons[i];
  }
}

// Returning to the defaults means the next Poll reports every axis off centre and every button
// held, as if all of them had just changed.
void GamepadPoller::Reset() {
  *this = GamepadPoller{};
}

// The lead byte gives the number of continuation bytes: 0 below 0x80, 1 for 110xxxxx, 2 for
// 1110xxxx, 3 for 11110xxx, and -1 for anything else, including a stray continuation byte.
std::vector<int> DecodeUtf8(const std::string& text) {
  std::vector<int> out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
    // Checks that the last continuation byte lies inside the string before any of them is read.
    bool valid = extra >= 0 && i + extra < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (!valid) {
      // Only the lead byte is consumed, so the bytes after it are tried again as new lead bytes.
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask 0x3F >> extra keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. For example,
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    int cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}
