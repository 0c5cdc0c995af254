/*
 * Reads and writes the game's line-based record files. CSPList splits loaded text into lines,
 * drops '#' comments and joins lines into records, by '*' markers or, in continuation mode, by a
 * trailing backslash. Each record holds "[tag] value" pairs: SPRawValue cuts a value from after
 * its tag to the next '[' or '#', and the SPGet functions parse it with ReadNumber or TextToBool,
 * falling back to a default. The Within and text getters also clamp or cut a value and log the
 * change with the file's name. SPSet and SPAppend write values back, and Save joins the lines
 * through WriteFileAtomic.
 */
#include "data/sp_list.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "data/files.h"
#include "data/message_log.h"

namespace {

// Only space and tab, so TrimText keeps other white space.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Reads one decimal number from `pos` on, skipping leading white space as C's readers do.
// Stops at the first character that cannot continue the number; false if none was read.
template <typename T>
bool ReadNumber(const std::string& s, std::size_t& pos, T& out) {
  while (pos < s.size() && (IsBlank(s[pos]) || s[pos] == '\n' || s[pos] == '\r' || s[pos] == '\v' ||
                            s[pos] == '\f')) {
    ++pos;
  }
  std::size_t start = pos;
  // A leading '+' is stepped over, since from_chars does not accept one; a '-' stays for
  // from_chars to read.
  if (start < s.size() && s[start] == '+') ++start;
  // Only plain decimal text counts: no "inf", "nan" or hexadecimal forms.
  std::size_t first = start;
  if (first < s.size() && s[first] == '-') ++first;
  if (first >= s.size()) return false;
  // ".5" passes this test, but an integer read then fails at from_chars, which needs a digit.
  bool digitOrPoint = (s[first] >= '0' && s[first] <= '9') || s[first] == '.';
  if (!digitOrPoint) return false;
  const char* begin = s.data() + start;
  const char* end = s.data() + s.size();
  if constexpr (std::is_integral_v<T>) {
    // Parsed as long long so one path serves every integer type; the result is then clamped into
    // T.
    long long wide = 0;
    auto [ptr, ec] = std::from_chars(begin, end, wide);
    if (ptr == begin) return false;
    if (ec == std::errc::result_out_of_range) {
      // An overflow saturates by sign: "99999999999999999999" becomes the largest value, its
      // negative the smallest.
      wide = (*begin == '-') ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
    // Example for int: "3000000000" fits a long long and is clamped to 2147483647.
    wide =
        std::clamp<long long>(wide, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    out = static_cast<T>(wide);
    // pos moves past the number, so ReadNumbers continues from there; "12.7" read as an int gives
    // 12 and leaves pos at '.', where a further integer read fails.
    pos = static_cast<std::size_t>(ptr - s.data());
  } else {
    auto [ptr, ec] = std::from_chars(begin, end, out, std::chars_format::general);
    if (ptr == begin) return false;
    // An exponent beyond float's range, such as "1e99", reads as 0.
    if (ec == std::errc::result_out_of_range) out = 0;
    pos = static_cast<std::size_t>(ptr - s.data());
  }
  return true;
}

template <typename T, std::size_t N>
bool ReadNumbers(const std::string& text, std::array<T, N>& out) {
  // Reads the N numbers from one shared position; the first failure returns false, and callers
  // then return their whole default.
  std::size_t pos = 0;
  for (auto& v : out) {
    if (!ReadNumber(text, pos, v)) return false;
  }
  return true;
}

std::uint8_t UnitToByte(float v) {
  float scaled = v * 255.0f;
  // The negated test also sends NaN to 0. Example: 0.5 scales to 127.5 and truncates to 127.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<std::uint8_t>(scaled);
}

std::string ShortNumber(float v) {
  char buf[32];
  // %g keeps messages short: 0.5 prints as "0.5", 1000000 as "1e+06".
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

void CSPList::AddFileLine(std::string line) {
  // Only a '#' in the first column makes a comment; "  # x" is kept as text.
  if (line.empty() || line[0] == '#') return;
  if (!continuationMode_) {
    // Blanks before the record marker are what an editor's indenting leaves: the line is
    // still a record of its own.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return;
    if (line[first] == '*') line.erase(0, first);
    // After the first record, a line without '*' is stray and is glued to the previous record with
    // no separator: "*[a]1" then "[b]2" give "*[a]1[b]2".
    if (line[0] != '*' && !lines_.empty()) ++strayLines_;
    // The very first line starts a record even without a '*'.
    if (line[0] == '*' || lines_.empty()) {
      lines_.push_back(std::move(line));
    } else {
      lines_.back() += line;
    }
    return;
  }
  // In continuation mode the trailing backslash is removed and the next line is appended: "ab\"
  // then "cd" give "abcd".
  bool continued = line.back() == '\\';
  if (continued) line.pop_back();
  if (lastContinued_ && !lines_.empty()) {
    lines_.back() += line;
  } else {
    lines_.push_back(std::move(line));
  }
  lastContinued_ = continued;
}

void CSPList::AddText(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    std::size_t stop = (lf == std::string::npos) ? text.size() : lf;
    std::size_t len = stop - start;
    // A CR before the LF is dropped, so CRLF files give the same lines as LF files.
    if (len > 0 && text[stop - 1] == '\r') --len;
    AddFileLine(text.substr(start, len));
    // After a final LF, start equals the size and the loop ends, so a trailing newline adds no
    // empty line.
    start = stop + 1;
  }
}

bool CSPList::Load(const std::string& path) {
  std::string text;
  // ReadWholeFile reports nothing for a missing file, so this message covers that case too; a
  // failed read leaves the list unchanged.
  if (!ReadWholeFile(path, text)) {
    LogMessage("CSPList::Load - unable to open ", path);
    return false;
  }
  // The lines are added to whatever the list already holds.
  AddText(text);
  return true;
}

bool CSPList::Load(const std::string& folder, const std::string& name) {
  return Load(JoinPath(folder, name));
}

bool CSPList::Save(const std::string& path) const {
  std::string text;
  for (const auto& line : lines_) {
    text += line;
    text += '\n';
  }
  return WriteFileAtomic(path, text, "CSPList::Save - unable to open ");
}

bool CSPList::Save(const std::string& folder, const std::string& name) const {
  return Save(JoinPath(folder, name));
}

void CSPList::MakeIndex(ListIndex& index, const std::string& tag) const {
  index.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Lines without the tag are left out; of two lines with the same value, the later line's index
    // is kept.
    std::string key = TrimText(SPRawValue(lines_[i], tag));
    if (!key.empty()) index[key] = static_cast<unsigned>(i);
  }
}

void CSPList::DropUnkeyed(const std::string& tag, const std::string& file) {
  std::erase_if(lines_, [&](const std::string& line) {
    if (!TrimText(SPRawValue(line, tag)).empty()) return false;
    // Each dropped record is logged with at most its first 80 bytes.
    LogMessage(file + ": a record without its [" + tag + "] is left out: " + line.substr(0, 80));
    return true;
  });
}

std::string SPRawValue(const std::string& line, const std::string& tag) {
  // Example: "*[name] bob [age] 7" with tag "name" gives " bob ". The value is not trimmed, and
  // only the first "[name]" counts.
  if (line.empty() || tag.empty()) return {};
  const std::string key = "[" + tag + "]";
  std::size_t at = line.find(key);
  if (at == std::string::npos) return {};
  std::size_t start = at + key.size();
  // A value ends at the next '[' or '#', so neither can appear inside a value.
  std::size_t stop = line.find_first_of("[#", start);
  if (stop == std::string::npos) stop = line.size();
  return line.substr(start, stop - start);
}

std::string SPGetString(const std::string& line, const std::string& tag, const std::string& def) {
  std::string raw = SPRawValue(line, tag);
  // Only an absent or empty value gives def; a value of blanks trims to an empty string, which is
  // returned.
  if (raw.empty()) return def;
  return TrimText(raw);
}

int SPGetInt(const std::string& line, const std::string& tag, int def) {
  // Leading white space is skipped and text after the number ignored: " 12abc" gives 12.
  return TextToInt(SPRawValue(line, tag), def);
}

float SPGetFloat(const std::string& line, const std::string& tag, float def) {
  return TextToFloat(SPRawValue(line, tag), def);
}

namespace {

template <typename T>
T Within(T v, const std::string& tag, NumberRange range, const std::string& file) {
  if (v >= range.lo && v <= range.hi) return v;
  // Example: range 0..1 and value 1.5 keep 1 and log "[tag] 1.5 is outside 0 to 1, using 1".
  const T kept = v < range.lo ? range.lo : range.hi;
  LogMessage(file + ": [" + tag + "] " + ShortNumber(static_cast<float>(v)) + " is outside " +
             ShortNumber(range.lo) + " to " + ShortNumber(range.hi) + ", using " +
             ShortNumber(static_cast<float>(kept)));
  return kept;
}

}  // namespace

float SPGetFloatWithin(const std::string& line, const std::string& tag, float def,
                       NumberRange range, const std::string& file) {
  return Within(SPGetFloat(line, tag, def), tag, range, file);
}

Vec3 SPGetVector3Within(const std::string& line, const std::string& tag, const Vec3& def,
                        NumberRange range, const std::string& file) {
  const Vec3 v = SPGetVector3(line, tag, def);
  // Each component is clamped and logged on its own, so one vector can log three messages.
  return {Within(v.x, tag, range, file), Within(v.y, tag, range, file),
          Within(v.z, tag, range, file)};
}

std::string SPGetText(const std::string& line, const std::string& tag, const std::string& def,
                      std::size_t maxBytes, const std::string& file) {
  std::string text = SPGetString(line, tag, def);
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;  // not inside a UTF-8 sequence: back to the start of one
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  LogMessage(file + ": [" + tag + "] of " + std::to_string(text.size()) + " bytes is cut to " +
             std::to_string(end));
  text.resize(end);
  return text;
}

bool SPGetBool(const std::string& line, const std::string& tag, bool def) {
  // "0", "false", "1" and "true" match exactly; another number is true when non-zero, and other
  // text such as "yes" gives def.
  return TextToBool(TrimText(SPRawValue(line, tag)), def);
}

Vec2d SPGetVector2(const std::string& line, const std::string& tag) {
  std::array<double, 2> v{};
  if (!ReadNumbers(SPRawValue(line, tag), v)) return {};
  return {v[0], v[1]};
}

Vec3 SPGetVector3(const std::string& line, const std::string& tag, const Vec3& def) {
  std::array<double, 3> v{};
  if (!ReadNumbers(SPRawValue(line, tag), v)) return def;
  return {v[0], v[1], v[2]};
}

Index3 SPGetIndex3(const std::string& line, const std::string& tag) {
  std::array<int, 3> v{};
  if (!ReadNumbers(SPRawValue(line, tag), v)) return {};
  return {v[0], v[1], v[2]};
}

Color4 SPGetColor(const std::string& line, const std::string& tag) {
  std::array<float, 4> v{};
  // Components are floats in 0..1 scaled to bytes; fewer than four numbers give the fixed colour
  // 204, 204, 230 with alpha 0.
  if (!ReadNumbers(SPRawValue(line, tag), v)) return {204, 204, 230, 0};
  return {UnitToByte(v[0]), UnitToByte(v[1]), UnitToByte(v[2]), UnitToByte(v[3])};
}

Color4 SPGetColor3(const std::string& line, const std::string& tag) {
  std::array<int, 3> v{};
  // Three integers taken as bytes with alpha 255; a failed read gives opaque white.
  if (!ReadNumbers(SPRawValue(line, tag), v)) return {255, 255, 255, 255};
  return {static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
          static_cast<std::uint8_t>(v[2]), 255};
}

Color4f SPGetColorF(const std::string& line, const std::string& tag, float def) {
  std::array<float, 4> v{};
  if (!ReadNumbers(SPRawValue(line, tag), v)) return {def, def, def, def};
  return {v[0], v[1], v[2], v[3]};
}

int SPFindTag(const std::string& line, const std::string& tag) {
  std::size_t at = line.find("[" + tag + "]");
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

void SPAppendInt(std::string& line, const std::string& tag, int value) {
  // Appended as is: no blank goes before the tag, and a tag already on the line is not replaced,
  // as SPSetInt would do.
  line += "[" + tag + "]" + IntToText(value);
}

void SPAppendFloat(std::string& line, const std::string& tag, float value) {
  // One decimal: 3.14 is written as "3.1".
  line += "[" + tag + "]" + FloatToText(value, 1);
}

namespace {

void SetValueText(std::string& line, const std::string& tag, const std::string& text) {
  int at = SPFindTag(line, tag);
  if (at < 0) {
    line += "[" + tag + "]" + text;
    return;
  }
  // The value starts after '[', the tag and ']', that is tag size plus two; as in SPRawValue it
  // runs to the next '[' or '#'.
  std::size_t start = static_cast<std::size_t>(at) + tag.size() + 2;
  std::size_t stop = line.find_first_of("[#", start);
  if (stop == std::string::npos) stop = line.size();
  // Example: setting 'a' to 5 in "[a]1 [b]2" gives "[a]5[b]2", since the blank before "[b]"
  // belonged to the old value.
  line.replace(start, stop - start, text);
}

}  // namespace

void SPSetInt(std::string& line, const std::string& tag, int value) {
  SetValueText(line, tag, IntToText(value));
}

void SPSetFloat(std::string& line, const std::string& tag, float value) {
  SetValueText(line, tag, FloatToText(value, 1));
}

std::string TrimText(const std::string& s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && IsBlank(s[first])) ++first;
  while (last > first && IsBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

int TextToInt(const std::string& s, int def) {
  std::size_t pos = 0;
  int v = 0;
  return ReadNumber(s, pos, v) ? v : def;
}

float TextToFloat(const std::string& s, float def) {
  std::size_t pos = 0;
  float v = 0;
  return ReadNumber(s, pos, v) ? v : def;
}

bool TextToBool(const std::string& s, bool def) {
  if (s == "0" || s == "false") return false;
  if (s == "1" || s == "true") return true;
  std::size_t pos = 0;
  int v = 0;
  return ReadNumber(s, pos, v) ? v != 0 : def;
}

std::string IntToText(int v) {
  return std::to_string(v);
}

std::string IntToPaddedText(int v, int width) {
  // The magnitude is taken as long long so INT_MIN can be negated; the sign counts toward the
  // width: -5 at width 3 gives "-05".
  std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : v);
  std::string sign = v < 0 ? "-" : "";
  int pad = width - static_cast<int>(sign.size() + digits.size());
  return sign + std::string(pad > 0 ? pad : 0, '0') + digits;
}

std::string FloatToText(double v, int decimals) {
  char buf[64];
  // The precision is kept within 0..20.
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 20), v);
  return buf;
}

std::string VectorToText(const Vec3& v) {
  // Two decimals per component, separated by single blanks: (1, 2.5, -3) gives "1.00 2.50 -3.00".
  return FloatToText(static_cast<float>(v.x), 2) + " " + FloatToText(static_cast<float>(v.y), 2) +
         " " + FloatToText(static_cast<float>(v.z), 2);
}
