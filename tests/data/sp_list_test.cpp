/*
 * Tests the tagged-line helpers and CSPList. Getters find a "[tag]" in a line and read the text
 * after it, up to the next tag or "#". They fall back to a caller's default when the tag is
 * missing or the value can't be parsed. Writers replace or append tagged values. CSPList gathers
 * text or a file into records, saves them back, indexes them by a tag's value and drops records
 * without one. Messages go to the shared message log, so tests that check it clear it first.
 */
#include "data/sp_list.h"

#include <gtest/gtest.h>

#include "support/logged.h"

#include "data/message_log.h"
#include "support/temp_dir.h"

namespace {

// Copies the list through its iterators so that a whole list compares in one assertion.
std::vector<std::string> Lines(const CSPList& list) {
  return {list.begin(), list.end()};
}

TEST(SPGetters, ReadValuesByTag) {
  // Spaces around tags vary on purpose. Each raw value runs from its "]" to the next "[" or "#",
  // so "[val] 5 # note" gives " 5 ", and "-2.5e1x" reads as -25 with the trailing "x" ignored.
  const std::string line = "[a]1[b]2 [name] Ice Rink  [x][val] 5 # note[f] -2.5e1x [blank]   ";
  EXPECT_EQ(SPGetInt(line, "a", -1), 1);
  EXPECT_EQ(SPGetInt(line, "b", -1), 2);
  EXPECT_EQ(SPGetString(line, "name", "def"), "Ice Rink");
  EXPECT_EQ(SPGetString(line, "x", "def"), "def");   // raw value empty
  EXPECT_EQ(SPGetString(line, "blank", "def"), "");  // only blanks: empty, not the default
  EXPECT_EQ(SPRawValue(line, "val"), " 5 ");
  EXPECT_EQ(SPGetInt(line, "val", -1), 5);
  EXPECT_FLOAT_EQ(SPGetFloat(line, "f", 0), -25.0f);
  EXPECT_EQ(SPGetInt(line, "missing", 42), 42);
  EXPECT_EQ(SPRawValue("", "a"), "");
  EXPECT_EQ(SPRawValue(line, ""), "");
}

// Tags match exactly and by case: a prefix, a tag inside a longer tag, or another case all miss.
TEST(SPGetters, TagsMatchExactly) {
  EXPECT_EQ(SPGetString("[name]abc", "nam", "none"), "none");
  EXPECT_EQ(SPGetString("[username]x", "name", "none"), "none");
  EXPECT_EQ(SPGetString("[Name]x", "name", "none"), "none");
}

// Leading blanks, a sign and trailing text are accepted, but "inf" and "nan" are not. ".5" is a
// float but no int. An int too large is clamped to 2147483647.
TEST(SPGetters, NumbersRejectNonDecimalText) {
  struct Case {
    const char* text;
    int asInt;
    float asFloat;
  } cases[] = {
      {"12abc", 12, 12.0f}, {"  -7", -7, -7.0f},
      {"+3", 3, 3.0f},      {"abc", -1, -1.0f},
      {"inf", -1, -1.0f},   {"nan", -1, -1.0f},
      {".5", -1, 0.5f},     {"", -1, -1.0f},
      {"-", -1, -1.0f},     {"99999999999", 2147483647, 99999999999.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInt(c.text, -1), c.asInt) << c.text;
    EXPECT_FLOAT_EQ(TextToFloat(c.text, -1.0f), c.asFloat) << c.text;
  }
}

// Only lowercase "true" and "false", or a number, decide. A nonzero number is true. "yes", "TRUE"
// and an empty value all give the default.
TEST(SPGetters, BooleansFollowTheirOwnWords) {
  struct Case {
    const char* line;
    bool def;
    bool expected;
  } cases[] = {
      {"[flag] yes", true, true},   {"[flag] yes", false, false}, {"[flag] TRUE", false, false},
      {"[flag] 2", false, true},    {"[flag] 0", true, false},    {"[flag] false", true, false},
      {"[flag] true", false, true}, {"[flag]", true, true},
  };
  for (const auto& c : cases) EXPECT_EQ(SPGetBool(c.line, "flag", c.def), c.expected) << c.line;
}

TEST(SPGetters, MultiNumberValuesAreAllOrNothing) {
  EXPECT_EQ(SPGetColor("[col] 0.5 0.5 0.5", "col"), (Color4{204, 204, 230, 0}));
  EXPECT_EQ(SPGetColor("[col] 1 0.5 0 1", "col"), (Color4{255, 127, 0, 255}));
  EXPECT_EQ(SPGetColor("[col] 7 -1 0 1", "col"), (Color4{255, 0, 0, 255}));  // clamped, no UB
  EXPECT_EQ(SPGetColor3("[c] 10 20 30", "c"), (Color4{10, 20, 30, 255}));
  EXPECT_EQ(SPGetColor3("[c] 10 20", "c"), (Color4{255, 255, 255, 255}));
  EXPECT_EQ(SPGetColorF("[c] 0.1 0.2 0.3", "c", 0.5f), (Color4f{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(SPGetVector3("[v] 1 2 x", "v", {9, 9, 9}), (Vec3{9, 9, 9}));
  EXPECT_EQ(SPGetVector3("[v] 1 -2.5 3", "v", {}), (Vec3{1, -2.5, 3}));
  EXPECT_EQ(SPGetVector2("[v] 4", "v"), (Vec2d{0, 0}));
  EXPECT_EQ(SPGetIndex3("[i] 1 2 3", "i"), (Index3{1, 2, 3}));
  EXPECT_EQ(SPGetIndex3("[i] 1 2", "i"), (Index3{0, 0, 0}));
}

// Texts for the screen stop at a size, never inside a character, and say so.
TEST(SPGetters, LongTextsAreCutAtAWholeCharacter) {
  // The cut falls at maxBytes, then backs off to a character start. For "M\xC3\xBChle" a cut at 2
  // would split the second character, so only "M" (1 byte) is kept.
  struct Case {
    std::string value;
    std::size_t maxBytes;
    std::string expected;
  } cases[] = {
      {"Birch Meadow", 12, "Birch Meadow"},
      {"Birch Meadow", 5, "Birch"},
      {"M\xC3\xBChle", 2, "M"},  // the cut would split the two bytes of the u with umlaut
      {"M\xC3\xBChle", 3, "M\xC3\xBC"},
      {"\xE2\x96\xB2\xE2\x96\xB2", 5, "\xE2\x96\xB2"},
      {std::string(1 << 20, 'x'), kMaxNameBytes, std::string(kMaxNameBytes, 'x')},
  };
  for (const Case& c : cases) {
    // The log is cleared for each case, so the cut message is checked for this call alone. It
    // appears exactly when the value was shortened.
    ClearMessageLog();
    EXPECT_EQ(SPGetText("[name] " + c.value, "name", "none", c.maxBytes, "cups.lst"), c.expected);
    EXPECT_EQ(Logged("cups.lst: [name] of " + std::to_string(c.value.size()) + " bytes is cut to " +
                     std::to_string(c.expected.size())),
              c.expected != c.value)
        << c.expected;
  }
  // A missing tag gives the default with nothing cut.
  EXPECT_EQ(SPGetText("[other] x", "name", "none", 8, "cups.lst"), "none");
}

// Setting an existing tag drops the blanks that followed its old value, and a missing tag is
// appended. Floats keep one decimal (2.25 gives "2.2"), and a "#" comment after the value
// survives. SPFindTag gives the offset of the tag's "[" (5 in "[n]-3[f]0.2"), or -1.
TEST(SPWriters, SetReplacesTheValueOrAppends) {
  std::string a = "[a] 5 [b] 6";
  SPSetInt(a, "a", 7);
  EXPECT_EQ(a, "[a]7[b] 6");
  std::string b = "[b]6";
  SPSetInt(b, "a", 7);
  EXPECT_EQ(b, "[b]6[a]7");
  std::string c = "[x]1 # comment";
  SPSetFloat(c, "x", 2.25f);
  EXPECT_EQ(c, "[x]2.2# comment");
  std::string d;
  SPAppendInt(d, "n", -3);
  SPAppendFloat(d, "f", 0.25f);
  EXPECT_EQ(d, "[n]-3[f]0.2");
  EXPECT_EQ(SPFindTag(d, "f"), 5);
  EXPECT_EQ(SPFindTag(d, "g"), -1);
}

// The padding width counts the sign ("-05"), and a number wider than the width is not cut.
// Trimming removes blanks and tabs only.
TEST(TextHelpers, FormatNumbers) {
  EXPECT_EQ(IntToPaddedText(7, 2), "07");
  EXPECT_EQ(IntToPaddedText(123, 2), "123");
  EXPECT_EQ(IntToPaddedText(-5, 3), "-05");
  EXPECT_EQ(IntToText(-42), "-42");
  EXPECT_EQ(FloatToText(2.5, 1), "2.5");
  EXPECT_EQ(FloatToText(0.3, 2), "0.30");
  EXPECT_EQ(FloatToText(1.005, 0), "1");
  EXPECT_EQ(VectorToText({1, -0.5, 0}), "1.00 -0.50 0.00");
  EXPECT_EQ(TrimText(" \t a b \t"), "a b");
  EXPECT_EQ(TrimText("\na\n"), "\na\n");  // only blanks and tabs are trimmed
}

// A "*" line opens a record, and the kept lines after it are appended. "#" lines and empty lines
// are skipped, and "a" stands alone before any star. So the result is "*b"+"c"+"e".
TEST(CSPListLoad, GathersRecordsByStarMarker) {
  CSPList list;
  list.AddText("a\n*b\nc\n#d\n\ne\n");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "*bce"}));
}

// In this mode a trailing backslash joins the next kept line, giving "x"+"y". Lines without a star
// stay separate instead of joining a record.
TEST(CSPListLoad, ContinuationModeJoinsBackslashLines) {
  CSPList list(true);
  list.AddText("x\\\n# skipped\ny\nz\n*w\n");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"xy", "z", "*w"}));
}

// Load drops "\r", takes a last line without a newline, and keeps NUL and non-UTF-8 bytes and very
// long lines. An empty file still loads, as no lines.
TEST(CSPListLoad, ToleratesAwkwardFiles) {
  TempDir dir;
  const std::string longValue(200000, 'v');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf", "*[a]1\r\n*[b]2\r\n", {"*[a]1", "*[b]2"}},
      {"no final newline", "*[a]1\n*[b]2", {"*[a]1", "*[b]2"}},
      {"nul bytes", std::string("*[a]1\0x\n*[b]2\n", 14), {std::string("*[a]1\0x", 7), "*[b]2"}},
      {"not utf-8", "*[name]\xff\xfe\xe9\n", {"*[name]\xff\xfe\xe9"}},
      {"long line", "*[v]" + longValue + "\n", {"*[v]" + longValue}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    CSPList list;
    ASSERT_TRUE(list.Load(dir.Write("f.lst", c.bytes))) << c.name;
    EXPECT_EQ(Lines(list), c.lines) << c.name;
  }
  CSPList list;
  // The value stops at the digit, so the getter reads 1 whatever follows.
  list.AddText("*[a]1\0x\n");
  EXPECT_EQ(SPGetInt(list.Line(0), "a", 0), 1);
}

// A failed Load returns false, leaves the lines already added, and logs one message with the
// joined path.
TEST(CSPListLoad, MissingFileIsReportedAndLeavesTheListAlone) {
  TempDir dir;
  CSPList list;
  list.Add("kept");
  ClearMessageLog();
  EXPECT_FALSE(list.Load(dir.Path(), "absent.lst"));
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"kept"}));
  ASSERT_EQ(MessageLog().Count(), 1u);
  EXPECT_EQ(MessageLog().Line(0), "CSPList::Load - unable to open " + dir.File("absent.lst"));
}

// Save writes every line with "\n", empty ones included. Loading it back skips the empty line.
TEST(CSPListSave, WritesLinesThatLoadBack) {
  TempDir dir;
  CSPList out;
  out.Add("*[name]one");
  out.Add("");
  out.Add("*[name]two [size] 3");
  ASSERT_TRUE(out.Save(dir.Path(), "list.lst"));
  EXPECT_EQ(dir.Read("list.lst"), "*[name]one\n\n*[name]two [size] 3\n");
  CSPList in;
  ASSERT_TRUE(in.Load(dir.File("list.lst")));
  EXPECT_EQ(Lines(in), (std::vector<std::string>{"*[name]one", "*[name]two [size] 3"}));
}

TEST(CSPListIndex, MapsEachKeyToItsOwnLine) {
  CSPList list;
  list.AddText("*[name] a\n*[other]x\n*[name]b\n*[name]   \n*[name]a\n");
  ListIndex index;
  list.MakeIndex(index, "name");
  EXPECT_EQ(index.size(), 2u);
  EXPECT_EQ(index["a"], 4u);  // the last occurrence wins
  EXPECT_EQ(index["b"], 2u);  // a line without the key before it changes nothing
}

// Each dropped record is logged with its file name and the whole line. A blank value counts as
// missing.
TEST(CSPListIndex, UnkeyedLinesAreDroppedAndNamed) {
  ClearMessageLog();
  CSPList list;
  list.AddText("*[other]x\n*[name]b\n*[name] \n");
  list.DropUnkeyed("name", "things.lst");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"*[name]b"}));
  EXPECT_TRUE(Logged("things.lst: a record without its [name] is left out: *[other]x"));
  EXPECT_TRUE(Logged("things.lst: a record without its [name] is left out: *[name] "));
}

}  // namespace
