/*
 * Parses a text script of frame-numbered input lines and turns each line into the SDL events or
 * gamepad changes the shell would otherwise get from real devices. ParseInputScript checks every
 * line and the frame order, and returns either all the lines or none, with an error naming the
 * line; LoadInputScript prefixes that error with the path. ScriptPlayer plays the lines whose
 * frame has been reached in file order, applying each to the scripted gamepad reading and handing
 * its events to the sink one at a time.
 */
#include "platform/input_script.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "data/files.h"

namespace {

struct Verb {
  const char* name;
  ScriptAction action;
};

// ParseLine matches these names exactly and case-sensitively.
constexpr Verb kVerbs[] = {
    {"press", ScriptAction::Press},
    {"release", ScriptAction::Release},
    {"text", ScriptAction::Text},
    {"move", ScriptAction::Move},
    {"click", ScriptAction::Click},
    {"axis", ScriptAction::Axis},
    {"quit", ScriptAction::Quit},
    {"focus-lost", ScriptAction::FocusLost},
    {"focus-gained", ScriptAction::FocusGained},
    {"minimize", ScriptAction::Minimize},
    {"restore", ScriptAction::Restore},
    {"repeat", ScriptAction::Repeat},
    {"wheel", ScriptAction::Wheel},
};

// Splits a line into words separated by blanks.
class Words {
 public:
  // Holds a reference, so the line must outlive the Words.
  explicit Words(const std::string& line) : line_(line) {}
  std::string Next() {
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
    std::size_t start = pos_;
    while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
    // Returns an empty string once the line is used up.
    return line_.substr(start, pos_ - start);
  }
  // Everything after the one blank that follows the last word taken.
  std::string Rest() const { return pos_ + 1 < line_.size() ? line_.substr(pos_ + 1) : ""; }
  // Without blanks at either end: SDL's key names may have blanks inside ("Left Shift").
  static std::string Trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // For example "  Left Shift " becomes "Left Shift".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  const std::string& line_;
  std::size_t pos_ = 0;
};

bool ParseWhole(const std::string& text, long long max, long long& out) {
  // Requiring a leading digit rejects the sign and leading blanks that strtoll would accept;
  // ParseSteps strips a minus itself before calling this.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // end must reach the terminator, so "12a" fails; errno catches numbers too large for long long.
  if (errno != 0 || *end != '\0' || v > max) return false;
  out = v;
  return true;
}

std::string ParseButton(const std::string& name, ScriptLine& out) {
  if (name.rfind("pad:", 0) == 0) {
    // Skips the four characters of "pad:" to get SDL's button name.
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str() + 4);
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return "unknown gamepad button '" + name + "'";
    out.padButton = GamepadButtonIndex(b);
    // A negative index marks a button SDL knows but the game does not read.
    if (out.padButton < 0) return "'" + name + "' is a gamepad button the game does not read";
    return {};
  }
  if (name.empty()) return "needs a key, e.g. Return, Left, T or pad:a";
  std::string spelled = name;
  // A single letter stands for its key whatever its case, as SDL's key names print it.
  if (spelled.size() == 1) spelled[0] = static_cast<char>(std::tolower(spelled[0]));
  out.key = SDL_GetKeyFromName(spelled.c_str());
  if (out.key == SDLK_UNKNOWN) return "unknown key '" + name + "'";
  return {};
}

std::string ParsePoint(Words& words, ScriptLine& out) {
  long long x = 0, y = 0;
  std::string xs = words.Next(), ys = words.Next();
  // Each coordinate is capped at 100000, so the casts to int below cannot overflow.
  if (!ParseWhole(xs, 100000, x) || !ParseWhole(ys, 100000, y)) {
    return "needs X and Y, whole window points from the top-left corner";
  }
  out.x = static_cast<int>(x);
  out.y = static_cast<int>(y);
  return {};
}

std::string ParseSteps(Words& words, ScriptLine& out) {
  std::string v = words.Next();
  const bool negative = !v.empty() && v[0] == '-';
  long long n = 0;
  // "-3" parses "3" and stores -3; "0" and "-0" are rejected by n == 0, and "--3" fails the digit
  // check.
  if (!ParseWhole(negative ? v.substr(1) : v, 100, n) || n == 0) {
    return "needs the notches, a whole number from -100 to 100 other than 0";
  }
  out.steps = static_cast<int>(negative ? -n : n);
  return {};
}

std::string ParseAxis(Words& words, ScriptLine& out) {
  std::string stick = words.Next();
  if (stick != "pad:leftx" && stick != "pad:lefty") {
    return "needs pad:leftx or pad:lefty (the game reads the left stick only)";
  }
  // 0 selects stickX and 1 selects stickY in ApplyToGamepad.
  out.axis = stick == "pad:leftx" ? 0 : 1;
  std::string v = words.Next();
  char* end = nullptr;
  double value = std::strtod(v.c_str(), &end);
  // strtod would accept "nan" or "inf", which isfinite rejects; the range -1 to 1 is inclusive.
  if (v.empty() || *end != '\0' || !std::isfinite(value) || value < -1 || value > 1) {
    return "needs a stick value from -1 to 1, not '" + v + "'";
  }
  out.value = static_cast<float>(value);
  return {};
}

// The words after the action; returns what is wrong with them, or nothing.
std::string ParseArguments(Words& words, ScriptLine& out) {
  switch (out.action) {
    case ScriptAction::Press:
    case ScriptAction::Release:
      // Trimming the rest of the line lets key names with inner blanks through.
      return ParseButton(words.Trimmed(words.Rest()), out);
    case ScriptAction::Repeat: {
      std::string wrong = ParseButton(words.Trimmed(words.Rest()), out);
      // A repeat is sent only as a keyboard event with the repeat flag, so gamepad buttons are
      // refused.
      if (wrong.empty() && out.padButton >= 0) wrong = "needs a keyboard key";
      return wrong;
    }
    case ScriptAction::Wheel:
      return ParseSteps(words, out);
    case ScriptAction::Text:
      // Untrimmed: any blanks after the first one following the verb are typed as part of the
      // text.
      out.text = words.Rest();
      return out.text.empty() ? "needs the text to type" : "";
    case ScriptAction::Move:
    case ScriptAction::Click:
      return ParsePoint(words, out);
    case ScriptAction::Axis:
      return ParseAxis(words, out);
    // Quit and the window actions take no arguments; any word left is reported after the switch.
    default:
      return {};
  }
}

std::string ParseLine(const std::string& line, ScriptLine& out) {
  Words words(line);
  std::string frame = words.Next();
  long long n = 0;
  // LONG_MAX as the bound keeps the cast to long in range.
  if (!ParseWhole(frame, LONG_MAX, n)) return "'" + frame + "' is not a frame number";
  out.frame = static_cast<long>(n);
  std::string verb = words.Next();
  const Verb* found = nullptr;
  for (const Verb& v : kVerbs) {
    // Names are unique, so the loop finding no later match leaves the only one.
    if (verb == v.name) found = &v;
  }
  if (found == nullptr) {
    return "unknown event '" + verb +
           "' (press, release, repeat, text, move, click, wheel, axis, quit, focus-lost, "
           "focus-gained, minimize, restore)";
  }
  out.action = found->action;
  std::string wrong = ParseArguments(words, out);
  if (!wrong.empty()) return verb + " " + wrong;
  // Text and key names take the rest of the line.
  if (out.action == ScriptAction::Text || out.action == ScriptAction::Press ||
      out.action == ScriptAction::Release || out.action == ScriptAction::Repeat) {
    return {};
  }
  std::string extra = words.Next();
  return extra.empty() ? "" : "unexpected '" + extra + "' after the " + verb + " event";
}

SDL_Event KeyboardEvent(const ScriptLine& line) {
  SDL_Event e{};
  // Press and Repeat both produce key-down events.
  bool press = line.action != ScriptAction::Release;
  e.key.repeat = line.action == ScriptAction::Repeat ? 1 : 0;
  e.type = press ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = press ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = line.key;
  // The scancode is derived from the keycode, so handlers reading either see a matching key.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(line.key);
  return e;
}

SDL_Event WindowOrQuitEvent(ScriptAction action) {
  SDL_Event e{};
  if (action == ScriptAction::Quit) {
    e.type = SDL_QUIT;
    return e;
  }
  e.type = SDL_WINDOWEVENT;
  // Restore is the fallback for the remaining window action.
  e.window.event = action == ScriptAction::FocusLost     ? SDL_WINDOWEVENT_FOCUS_LOST
                   : action == ScriptAction::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                   : action == ScriptAction::Minimize    ? SDL_WINDOWEVENT_MINIMIZED
                                                         : SDL_WINDOWEVENT_RESTORED;
  return e;
}

SDL_Event PointerEvent(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    // Clicks always use the left button, with a single click count.
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// SDL delivers typed text in pieces of at most 31 bytes, never splitting a character.
void AppendTextEvents(const std::string& text, std::vector<SDL_Event>& out) {
  // One byte short of SDL's buffer, so the zero byte from e{} ends the piece.
  constexpr std::size_t kMax = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = std::min(kMax, text.size() - i);
    // Backs off while the next byte is a UTF-8 continuation byte (10xxxxxx): 30 ASCII bytes then a
    // two-byte character give n = 31 first, text[31] is a continuation, and n drops to 30.
    while (i + n < text.size() && n > 0 &&
           (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) {
      --n;
    }
    // A run of only continuation bytes would leave n at 0; taking a full piece keeps the loop
    // moving.
    if (n == 0) n = std::min(kMax, text.size() - i);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, text.data() + i, n);
    out.push_back(e);
    i += n;
  }
}

}  // namespace

InputScript ParseInputScript(const std::string& text) {
  InputScript script;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Drops the carriage return of CRLF line ends before parsing.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    // Blank lines and lines starting with # are skipped but still counted, so error line numbers
    // match the file.
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptLine parsed;
    parsed.lineNumber = number;
    std::string wrong = ParseLine(line.substr(first), parsed);
    // Equal frame numbers are allowed; such lines play in file order within one frame.
    if (wrong.empty() && !script.lines.empty() && parsed.frame < script.lines.back().frame) {
      wrong = "frame " + std::to_string(parsed.frame) + " comes after frame " +
              std::to_string(script.lines.back().frame) + "; lines go in frame order";
    }
    if (!wrong.empty()) {
      // On any error no lines are kept, so a broken script plays nothing.
      script.lines.clear();
      script.error = "line " + std::to_string(number) + ": " + wrong;
      return script;
    }
    script.lines.push_back(std::move(parsed));
  }
  return script;
}

InputScript LoadInputScript(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    InputScript script;
    script.error = "cannot read the script " + path;
    return script;
  }
  InputScript script = ParseInputScript(text);
  if (!script.error.empty()) script.error = path + " " + script.error;
  return script;
}

std::vector<SDL_Event> ScriptEvents(const ScriptLine& line) {
  std::vector<SDL_Event> out;
  AppendScriptEvents(line, out);
  return out;
}

void AppendScriptEvents(const ScriptLine& line, std::vector<SDL_Event>& out) {
  switch (line.action) {
    case ScriptAction::Press:
    case ScriptAction::Release:
    case ScriptAction::Repeat:
      // Gamepad buttons produce no events; ApplyToGamepad records them instead.
      if (line.padButton < 0) out.push_back(KeyboardEvent(line));
      break;
    case ScriptAction::Wheel: {
      SDL_Event e{};
      e.type = SDL_MOUSEWHEEL;
      // The notches become the vertical wheel amount.
      e.wheel.y = line.steps;
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      out.push_back(e);
      break;
    }
    case ScriptAction::Text:
      AppendTextEvents(line.text, out);
      break;
    case ScriptAction::Click:
      // A click is a move to the point followed by a press and a release there.
      out.push_back(PointerEvent(SDL_MOUSEMOTION, line.x, line.y));
      out.push_back(PointerEvent(SDL_MOUSEBUTTONDOWN, line.x, line.y));
      out.push_back(PointerEvent(SDL_MOUSEBUTTONUP, line.x, line.y));
      break;
    case ScriptAction::Move:
      out.push_back(PointerEvent(SDL_MOUSEMOTION, line.x, line.y));
      break;
    case ScriptAction::Axis:
      // Stick moves reach the game only through the gamepad reading.
      break;
    default:
      // Covers Quit and the focus, minimize and restore actions.
      out.push_back(WindowOrQuitEvent(line.action));
      break;
  }
}

void ApplyToGamepad(const ScriptLine& line, GamepadReading& reading) {
  if (line.action == ScriptAction::Axis) {
    (line.axis == 0 ? reading.stickX : reading.stickY) = line.value;
  } else if ((line.action == ScriptAction::Press || line.action == ScriptAction::Release) &&
             line.padButton >= 0) {
    // Repeat never changes the reading; only Press and Release of a gamepad button do.
    reading.buttons[static_cast<std::size_t>(line.padButton)] = line.action == ScriptAction::Press;
  }
}

// Plays every line up to and including this frame, so several lines may play in one call.
void ScriptPlayer::PlayUntil(long frame, const EventSink& sink, GamepadReading& pad) {
  while (Pending() && lines_[next_].frame <= frame) PlayNext(sink, pad);
}

void ScriptPlayer::PlayNext(const EventSink& sink, GamepadReading& pad) {
  if (!Pending()) return;
  const ScriptLine& line = lines_[next_++];
  ApplyToGamepad(line, pad);
  // Clearing the member buffer sends only this line's events, and its kept capacity spares an
  // allocation per line.
  events_.clear();
  AppendScriptEvents(line, events_);
  for (const SDL_Event& e : events_) sink(e);
}
