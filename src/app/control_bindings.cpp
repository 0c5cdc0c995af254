/*
 * Maps each race action to its default keys and pad button, names keys and buttons, and turns
 * ControlBindings to and from the list-file text of controls.txt. Loading reads the file and
 * applies it record by record over the defaults. It falls back to the defaults whole when no
 * record can be read or when one key or button is bound to two actions. Saving writes every action
 * and the dead zone. ActionOfKey and ActionOfPadButton return the first action that matches,
 * scanning in action order, so parsing must reject duplicates to keep those answers unambiguous.
 */
#include "app/control_bindings.h"

#include <algorithm>
#include <set>

#include "data/files.h"
#include "data/message_log.h"
#include "data/sp_list.h"

namespace {

// One row per action: its controls.txt name, two default keys (kNone for none) and a default pad
// button.
struct ActionRow {
  const char* name;
  GameKey key, key2;
  int pad;
};

constexpr GameKey kNone = key::KeyUnknown;

// Indexed by RaceAction. The game's pad numbering: 0 a, 1 b, 2 x, 3 y, 4 left shoulder,
// 5 right shoulder, 8 back, 9 start, 12 and 13 the D-pad's left and right.
constexpr ActionRow kActions[kRaceActionCount] = {
    {"steer_left", key::Letter('A'), key::Left, 12},
    {"steer_right", key::Letter('D'), key::Right, 13},
    {"paddle", key::Letter('W'), key::Up, 0},
    {"brake", key::Letter('S'), key::Down, 2},
    {"jump", key::Space, kNone, 3},
    {"trick", key::Letter('T'), kNone, 1},
    {"pause", key::Letter('P'), kNone, 9},
    {"reset", key::Letter('R'), kNone, 4},
    {"abort", key::Escape, kNone, 8},
    {"view_1", key::Digit(1), kNone, kNoPadButton},
    {"view_2", key::Digit(2), kNone, kNoPadButton},
    {"view_3", key::Digit(3), kNone, kNoPadButton},
    {"hud", key::Letter('H'), kNone, kNoPadButton},
    {"frame_rate", key::Letter('F'), kNone, kNoPadButton},
};

struct NamedKey {
  GameKey key;
  const char* name;
};

// Names for keys outside the letter, digit and F-key ranges, which KeyName builds arithmetically.
// Each listed code lies between key::A and key::F12, the range KeyFromName scans, so every name
// here can be read back.
constexpr NamedKey kNamedKeys[] = {
    {key::Escape, "Escape"}, {key::Control, "Ctrl"},  {key::Shift, "Shift"},
    {key::Space, "Space"},   {key::Return, "Return"}, {key::BackSpace, "Backspace"},
    {key::Tab, "Tab"},       {key::PageUp, "PageUp"}, {key::PageDown, "PageDown"},
    {key::End, "End"},       {key::Home, "Home"},     {key::Delete, "Delete"},
    {key::Left, "Left"},     {key::Right, "Right"},   {key::Up, "Up"},
    {key::Down, "Down"},     {key::Comma, ","},       {key::Period, "."},
};

struct PadName {
  const char* name;   // in controls.txt, as input scripts name the button
  const char* label;  // on screen
};

// Indexed by the pad button number 0..13; the position in the table is the button's number.
constexpr PadName kPadNames[kPadButtonCount] = {
    {"a", "A"},
    {"b", "B"},
    {"x", "X"},
    {"y", "Y"},
    {"leftshoulder", "LB"},
    {"rightshoulder", "RB"},
    {"leftstick", "L3"},
    {"rightstick", "R3"},
    {"back", "Back"},
    {"start", "Start"},
    {"dpup", "D-pad up"},
    {"dpdown", "D-pad down"},
    {"dpleft", "D-pad left"},
    {"dpright", "D-pad right"},
};

std::size_t Index(int action) {
  return static_cast<std::size_t>(action);
}

// Exact, case-sensitive match on the controls.txt name; an unknown or empty name gives -1.
int ActionOfName(const std::string& name) {
  for (int a = 0; a < kRaceActionCount; ++a) {
    if (name == kActions[a].name) return a;
  }
  return -1;
}

// A tag of the record that is there: an empty value is `none` (no key or button); an
// unknown name leaves `value` as it was and is named as a `what`.
void ReadNamedTag(const std::string& line, const char* tag, const char* what,
                  int (*fromName)(const std::string&), int none, int& value,
                  std::string& problems) {
  // A record without this tag leaves the binding as it was, usually the default.
  if (SPFindTag(line, tag) < 0) return;
  const std::string name = TrimText(SPRawValue(line, tag));
  // For example, "[key]Q" gives Letter('Q') = 16, and "[key]" with nothing after it gives kNone,
  // clearing the binding. "[key]Foo" also gives kNone from KeyFromName, but because the name was
  // not empty, the check below reports it and keeps the old value.
  const int v = name.empty() ? none : fromName(name);
  if (!name.empty() && v == none) {
    problems += std::string("unknown ") + what + " '" + name + "'; ";
    return;
  }
  value = v;
}

// True when a record was one the game reads.
bool ReadRecord(const std::string& line, ControlBindings& b, std::string& problems) {
  // A record that carries dead_zone is read only as the dead zone, and any action tag on it is
  // ignored. Unreadable text becomes -1, which fails the 5..60 range check.
  if (SPFindTag(line, "dead_zone") >= 0) {
    const int zone = TextToInt(TrimText(SPRawValue(line, "dead_zone")), -1);
    if (zone < kMinDeadZone || zone > kMaxDeadZone) {
      problems +=
          "dead zone out of " + IntToText(kMinDeadZone) + " to " + IntToText(kMaxDeadZone) + "; ";
      return false;
    }
    b.deadZone = zone;
    return true;
  }
  const std::string name = TrimText(SPRawValue(line, "action"));
  const int action = ActionOfName(name);
  // An unknown action name drops the whole record, including any key and pad tags it has.
  if (action < 0) {
    problems += "unknown action '" + name + "'; ";
    return false;
  }
  ReadNamedTag(line, "key", "key", KeyFromName, kNone, b.keys[Index(action)][0], problems);
  ReadNamedTag(line, "key2", "key", KeyFromName, kNone, b.keys[Index(action)][1], problems);
  ReadNamedTag(line, "pad", "gamepad button", PadButtonFromName, kNoPadButton, b.pad[Index(action)],
               problems);
  // True even when some of the record's tags named unknown keys or buttons: the action itself was
  // recognised.
  return true;
}

// A key or button given to two actions (or twice to one) makes the racing screen's choice
// depend on the table's order: such bindings are not used.
bool Unambiguous(const ControlBindings& b) {
  // The sets cover all actions together. For example, A on steer_left and A again as paddle's key2
  // makes the second insert fail.
  std::set<GameKey> keys;
  std::set<int> buttons;
  for (int a = 0; a < kRaceActionCount; ++a) {
    for (GameKey k : b.keys[Index(a)]) {
      if (k != kNone && !keys.insert(k).second) return false;
    }
    const int p = b.pad[Index(a)];
    if (p != kNoPadButton && !buttons.insert(p).second) return false;
  }
  return true;
}

std::string ControlsPath(const std::string& userDir) {
  return JoinPath(userDir, "controls.txt");
}

}  // namespace

ControlBindings DefaultControlBindings() {
  ControlBindings b;
  for (int a = 0; a < kRaceActionCount; ++a) {
    b.keys[Index(a)] = {kActions[a].key, kActions[a].key2};
    b.pad[Index(a)] = kActions[a].pad;
  }
  return b;
}

int ActionOfKey(const ControlBindings& b, GameKey k) {
  if (k == kNone) return -1;
  for (int a = 0; a < kRaceActionCount; ++a) {
    const auto& keys = b.keys[Index(a)];
    if (keys[0] == k || keys[1] == k) return a;
  }
  return -1;
}

int ActionOfPadButton(const ControlBindings& b, int button) {
  if (button == kNoPadButton) return -1;
  for (int a = 0; a < kRaceActionCount; ++a) {
    if (b.pad[Index(a)] == button) return a;
  }
  return -1;
}

const char* RaceActionName(int action) {
  return action >= 0 && action < kRaceActionCount ? kActions[action].name : "";
}

std::string KeyName(GameKey k) {
  // For example, code 2 gives "C", and Digit0 + 7 = 33 gives "7".
  if (k >= key::A && k <= key::Z) return std::string(1, static_cast<char>('A' + k - key::A));
  if (k >= key::Digit0 && k <= key::Digit9) {
    return std::string(1, static_cast<char>('0' + k - key::Digit0));
  }
  // Code 85 gives "F1" and code 96 gives "F12".
  if (k >= key::F1 && k <= key::F12) return "F" + IntToText(k - key::F1 + 1);
  for (const NamedKey& n : kNamedKeys) {
    if (n.key == k) return n.name;
  }
  return {};
}

GameKey KeyFromName(const std::string& name) {
  if (name.empty()) return kNone;
  // Reverses KeyName over every code from A to F12. Codes without a name return an empty string
  // and never match.
  for (GameKey k = key::A; k <= key::F12; ++k) {
    const std::string known = KeyName(k);
    if (!known.empty() && known == name) return k;
  }
  // A single lowercase letter is also accepted: 'q' - 32 is 'Q', so it maps to Letter('Q').
  // FormatControlBindings always writes the uppercase form.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return key::Letter(name[0] - 32);
  return kNone;
}

std::string PadButtonName(int button) {
  return button >= 0 && button < kPadButtonCount ? kPadNames[button].name : "";
}

int PadButtonFromName(const std::string& name) {
  for (int b = 0; b < kPadButtonCount; ++b) {
    if (name == kPadNames[b].name) return b;
  }
  return kNoPadButton;
}

std::string PadButtonLabel(int button) {
  return button >= 0 && button < kPadButtonCount ? kPadNames[button].label : "";
}

std::string FormatControlBindings(const ControlBindings& b) {
  std::string text;
  for (int a = 0; a < kRaceActionCount; ++a) {
    // Every action is written, with an empty value for each unbound slot. Read back, an empty
    // value gives none rather than the default, so a cleared binding stays cleared.
    text += std::string("*[action]") + kActions[a].name + "[key]" + KeyName(b.keys[Index(a)][0]) +
            "[key2]" + KeyName(b.keys[Index(a)][1]) + "[pad]" + PadButtonName(b.pad[Index(a)]) +
            "\n";
  }
  return text + "*[dead_zone]" + IntToText(b.deadZone) + "\n";
}

ControlBindings ParseControlBindings(const std::string& text, std::string& problems) {
  problems.clear();
  CSPList list;
  list.AddText(text);
  ControlBindings b = DefaultControlBindings();
  bool anyRecord = false, anyRead = false;
  for (const std::string& line : list) {
    if (TrimText(line).empty()) continue;
    anyRecord = true;
    // ReadRecord is called before the || so that every record is read, even after an earlier one
    // succeeded.
    anyRead = ReadRecord(line, b, problems) || anyRead;
  }
  // Only blank lines, or no text at all, counts as no file content.
  if (!anyRecord) return b;  // an empty file: the defaults, and no fault
  if (!anyRead) {
    problems += "no control the game can read: the default controls are used";
    return DefaultControlBindings();
  }
  if (!Unambiguous(b)) {
    problems += "a key or button is given to two actions: the default controls are used";
    return DefaultControlBindings();
  }
  // Reached only when some records were read: the partial bindings are kept, and the problems name
  // what was skipped.
  if (!problems.empty()) problems += "these were left out";
  return b;
}

ControlBindings LoadControlBindings(const std::string& userDir) {
  const std::string path = ControlsPath(userDir);
  std::string text;
  // A missing file is the normal first-run case, and it is not logged.
  if (!FileExists(path)) return DefaultControlBindings();
  if (!ReadWholeFile(path, text)) {
    LogMessage(path + " could not be read: the default controls are used");
    return DefaultControlBindings();
  }
  std::string problems;
  ControlBindings b = ParseControlBindings(text, problems);
  if (!problems.empty()) LogMessage(path + ": " + problems);
  return b;
}

bool SaveControlBindings(const std::string& userDir, const ControlBindings& b) {
  return WriteFileAtomic(ControlsPath(userDir), FormatControlBindings(b),
                         "cannot write the controls to");
}
