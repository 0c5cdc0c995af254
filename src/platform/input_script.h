// Scripted input: events written one a line in a text file and played into the game at
// given program frames, entering where SDL's own events enter, so that a script drives the
// whole input chain (translation, queue, dispatch, the screens).
//
//   FRAME press KEY | FRAME release KEY     KEY as SDL names it (Left, Return, T, F5,
//                                           Left Shift) or a gamepad button (pad:a,
//                                           pad:start, pad:dpup ...)
//   FRAME text STRING                       typed text, the rest of the line as it stands
//   FRAME move X Y | FRAME click X Y        pointer in window points; a click moves there
//                                           first, then presses and releases
//   FRAME axis pad:leftx V | pad:lefty V    the left stick, V in -1..1 (y positive down)
//   FRAME quit | focus-lost | focus-gained | minimize | restore
//
// FRAME counts the program's frames from 0; a line's events enter before that frame runs.
// Blank lines and lines starting with '#' are skipped. Lines must come in frame order.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input_translation.h"

enum class ScriptAction {
  Press,
  Release,
  Text,
  Move,
  Click,
  Axis,
  Quit,
  FocusLost,
  FocusGained,
  Minimize,
  Restore,
  Repeat,  // a key press the keyboard repeats, as while a key is held
  Wheel,
};

struct ScriptLine {
  long frame = 0;
  int lineNumber = 0;  // in the file, from 1
  ScriptAction action = ScriptAction::Quit;
  SDL_Keycode key = SDLK_UNKNOWN;  // Press, Release of a keyboard key
  int padButton = -1;              // Press, Release of a gamepad button: 0..13
  int axis = 0;                    // Axis: 0 = left stick x, 1 = left stick y
  float value = 0;                 // Axis: -1..1
  int x = 0, y = 0;                // Move, Click: window points
  int steps = 0;                   // Wheel: notches, positive away from the player
  std::string text;                // Text: UTF-8
};

struct InputScript {
  std::vector<ScriptLine> lines;
  std::string error;  // "line N: what is wrong"; empty when every line was understood
};

InputScript ParseInputScript(const std::string& text);
// Reads and parses the file; a file that cannot be read is an error too.
InputScript LoadInputScript(const std::string& path);

// The SDL events a line stands for, in order (none for gamepad lines).
std::vector<SDL_Event> ScriptEvents(const ScriptLine& line);
// The same events added to `out`.
void AppendScriptEvents(const ScriptLine& line, std::vector<SDL_Event>& out);
// What a gamepad line changes in the reading the gamepad poller polls.
void ApplyToGamepad(const ScriptLine& line, GamepadReading& reading);

// Plays a script's lines in order as the program's frames come.
class ScriptPlayer {
 public:
  using EventSink = std::function<void(const SDL_Event&)>;

  ScriptPlayer() = default;
  explicit ScriptPlayer(std::vector<ScriptLine> lines) : lines_(std::move(lines)) {
    events_.reserve(64);
  }

  bool Loaded() const { return !lines_.empty(); }
  bool Pending() const { return next_ < lines_.size(); }
  // Plays every line whose frame has come (frame <= `frame`).
  void PlayUntil(long frame, const EventSink& sink, GamepadReading& pad);
  // Plays the next line whatever its frame: while the window is minimised no frame runs,
  // so the script moves on by lines instead.
  void PlayNext(const EventSink& sink, GamepadReading& pad);

 private:
  std::vector<ScriptLine> lines_;
  std::size_t next_ = 0;
  std::vector<SDL_Event> events_;  // one line's events, kept so that playing allocates nothing
};
