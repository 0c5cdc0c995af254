// The racing actions and the keys and gamepad buttons that give them: two keys and one
// button per action, the stick's dead zone, kept in "controls.txt" in the user folder (a
// list file: one record per action, one for the dead zone). A key or a button gives at most
// one action; the menus keep their own fixed keys.
#pragma once

#include <array>
#include <string>

#include "app/game_key.h"

enum class RaceAction : int {
  SteerLeft,
  SteerRight,
  Paddle,
  Brake,
  Jump,
  Trick,
  Pause,
  Reset,
  Abort,
  View1,
  View2,
  View3,
  Hud,
  FrameRate,
};
inline constexpr int kRaceActionCount = 14;
// The actions held down while racing (steer to trick); the others act on a press.
inline constexpr int kHeldActionCount = 6;

// The game's gamepad buttons 0..13, as the shell numbers them; -1 is none.
inline constexpr int kPadButtonCount = 14;
inline constexpr int kNoPadButton = -1;

// The stick's dead zone in per cent of its travel, and its range.
inline constexpr int kDefaultDeadZone = 20;
inline constexpr int kMinDeadZone = 5, kMaxDeadZone = 60;

struct ControlBindings {
  std::array<std::array<GameKey, 2>, kRaceActionCount> keys{};  // key::KeyUnknown for none
  std::array<int, kRaceActionCount> pad{};                      // kNoPadButton for none
  int deadZone = kDefaultDeadZone;
  bool operator==(const ControlBindings&) const = default;
};

ControlBindings DefaultControlBindings();

// The action a key or a button gives, or -1.
int ActionOfKey(const ControlBindings& bindings, GameKey key);
int ActionOfPadButton(const ControlBindings& bindings, int button);

// The action's name in controls.txt ("steer_left").
const char* RaceActionName(int action);

// Key and button names as controls.txt writes them ("A", "Left", "Space", ","; "a",
// "dpleft", "start"); "" for a key or button the game has no name for. The readers give
// key::KeyUnknown or kNoPadButton for a name they do not know.
std::string KeyName(GameKey key);
GameKey KeyFromName(const std::string& name);
std::string PadButtonName(int button);
int PadButtonFromName(const std::string& name);
// How the screen names a button ("A", "LB", "Start", "D-pad left").
std::string PadButtonLabel(int button);

// The list-file text of the bindings.
std::string FormatControlBindings(const ControlBindings& bindings);
// Reads controls.txt's text over the defaults. Unknown action, key and button names are
// left out and named in `problems`; a text with no record the game can read, or one that
// gives one key or button to two actions, gives the defaults whole and says so.
ControlBindings ParseControlBindings(const std::string& text, std::string& problems);

// controls.txt in `userDir`: read (the defaults when there is none, any fault logged) and
// written whole (false, logged, when it cannot be).
ControlBindings LoadControlBindings(const std::string& userDir);
bool SaveControlBindings(const std::string& userDir, const ControlBindings& bindings);
