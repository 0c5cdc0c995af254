// The string-pair list format: one record per line, values addressed by bracketed tags
// ("[name]ice [texture]ice.png"). Every data and settings file of the game is read and
// written through CSPList and the getters below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "math/vec_math.h"

struct Color4 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color4&) const = default;
};

struct Color4f {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color4f&) const = default;
};

struct Vec2d {
  double x = 0, y = 0;
  bool operator==(const Vec2d&) const = default;
};

struct Index3 {
  int a = 0, b = 0, c = 0;
  bool operator==(const Index3&) const = default;
};

using ListIndex = std::unordered_map<std::string, unsigned>;

class CSPList {
 public:
  explicit CSPList(bool continuationMode = false) : continuationMode_(continuationMode) {}

  // Appends the file's lines; false (with a logged message) when it cannot be opened.
  bool Load(const std::string& path);
  bool Load(const std::string& folder, const std::string& name);
  // Replaces the file whole: written to a temporary file, synced and renamed over it.
  bool Save(const std::string& path) const;
  bool Save(const std::string& folder, const std::string& name) const;

  void Add(std::string line) { lines_.push_back(std::move(line)); }
  std::size_t Count() const { return lines_.size(); }
  const std::string& Line(std::size_t i) const { return lines_[i]; }
  std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
  std::vector<std::string>::const_iterator end() const { return lines_.end(); }

  // Maps every non-empty `tag` value to the position of its line, so that records read one
  // per line are found by their key; a repeated key keeps its last line. The map is not
  // cleared first.
  void MakeIndex(ListIndex& index, const std::string& tag) const;
  // Drops the lines without a `tag` value, each reported as a record of `file` without its
  // key: nothing could look them up.
  void DropUnkeyed(const std::string& tag, const std::string& file);

  // Splits raw file text into list lines by the same rules as Load.
  void AddText(const std::string& text);
  // Lines read that did not start a record (no "*" before them, blanks aside) and were
  // joined to the record before. Lists of records (players, highscores) cannot read them.
  std::size_t StrayLines() const { return strayLines_; }

 private:
  void AddFileLine(std::string line);

  std::vector<std::string> lines_;
  bool continuationMode_;
  bool lastContinued_ = false;
  std::size_t strayLines_ = 0;
};

// Getters on one line: they never modify the line and return the fallback on bad values.
std::string SPRawValue(const std::string& line, const std::string& tag);
std::string SPGetString(const std::string& line, const std::string& tag,
                        const std::string& def = "");
int SPGetInt(const std::string& line, const std::string& tag, int def);
float SPGetFloat(const std::string& line, const std::string& tag, float def);
bool SPGetBool(const std::string& line, const std::string& tag, bool def);
Vec2d SPGetVector2(const std::string& line, const std::string& tag);
Vec3 SPGetVector3(const std::string& line, const std::string& tag, const Vec3& def);
Index3 SPGetIndex3(const std::string& line, const std::string& tag);
Color4 SPGetColor(const std::string& line, const std::string& tag);
Color4 SPGetColor3(const std::string& line, const std::string& tag);
Color4f SPGetColorF(const std::string& line, const std::string& tag, float def);

// The values a number of a data file may take for its meaning (a friction, a size, a time).
struct NumberRange {
  float lo = 0, hi = 0;
};
// As SPGetFloat, for a number that must stay within `range`: a value outside it is brought to
// the nearer end and reported, naming `file` and the field, so that a damaged list can never
// feed the physics a number it cannot work with.
float SPGetFloatWithin(const std::string& line, const std::string& tag, float def,
                       NumberRange range, const std::string& file);
// The same for each number of a vector ("x y z").
Vec3 SPGetVector3Within(const std::string& line, const std::string& tag, const Vec3& def,
                        NumberRange range, const std::string& file);
// As SPGetString, for a text shown on screen (a name, a description): one longer than
// `maxBytes` is cut at the last whole character within them and reported, naming `file`.
std::string SPGetText(const std::string& line, const std::string& tag, const std::string& def,
                      std::size_t maxBytes, const std::string& file);
// Bytes of a name a data file may give (a course, cup, event or character).
inline constexpr std::size_t kMaxNameBytes = 64;
// Bytes of a description a data file may give (what the menus' boxes show, many times over).
inline constexpr std::size_t kMaxDescriptionBytes = 1024;

// Writers on one line.
int SPFindTag(const std::string& line, const std::string& tag);
void SPAppendInt(std::string& line, const std::string& tag, int value);
void SPAppendFloat(std::string& line, const std::string& tag, float value);
void SPSetInt(std::string& line, const std::string& tag, int value);
void SPSetFloat(std::string& line, const std::string& tag, float value);

// Text helpers.
std::string TrimText(const std::string& s);
int TextToInt(const std::string& s, int def);
float TextToFloat(const std::string& s, float def);
bool TextToBool(const std::string& s, bool def);
std::string IntToText(int v);
std::string IntToPaddedText(int v, int width);
std::string FloatToText(double v, int decimals);
std::string VectorToText(const Vec3& v);
