// The game's own key codes: every state compares against these. Platform keys without a
// code arrive as KeyUnknown. Control and Shift are keys of their own, not modifiers.
#pragma once

#include <cstdint>

using GameKey = std::int32_t;

namespace key {
inline constexpr GameKey KeyUnknown = -1;
inline constexpr GameKey A = 0;  // letters A..Z are 0..25
inline constexpr GameKey Z = 25;
inline constexpr GameKey Digit0 = 26;  // digits 0..9 are 26..35
inline constexpr GameKey Digit9 = 35;
inline constexpr GameKey Escape = 36;
inline constexpr GameKey Control = 37;
inline constexpr GameKey Shift = 38;
inline constexpr GameKey Comma = 39;
inline constexpr GameKey Period = 40;
inline constexpr GameKey Space = 57;
inline constexpr GameKey Return = 58;
inline constexpr GameKey BackSpace = 59;
inline constexpr GameKey Tab = 60;
inline constexpr GameKey PageUp = 61;
inline constexpr GameKey PageDown = 62;
inline constexpr GameKey End = 63;
inline constexpr GameKey Home = 64;
inline constexpr GameKey Delete = 66;
inline constexpr GameKey Left = 71;
inline constexpr GameKey Right = 72;
inline constexpr GameKey Up = 73;
inline constexpr GameKey Down = 74;
inline constexpr GameKey F1 = 85;  // F1..F12 are 85..96
inline constexpr GameKey F12 = 96;

constexpr GameKey Letter(char c) {
  return c - 'A';
}
constexpr GameKey Digit(int d) {
  return Digit0 + d;
}
constexpr GameKey Function(int n) {
  return F1 + n - 1;
}
}  // namespace key
