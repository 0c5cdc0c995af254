/*
 * Exercises the widget list through its public calls: focus moved by keys, pointer and wheel, and
 * the up-down, icon-button, text-field and framed-text widgets. Each test gets a fresh fixture
 * whose SetUp resets shared globals so that text is measured with no font loaded and widths follow
 * from byte counts alone. Table-driven tests reuse the fixture's list for every case, call Reset
 * before each one, build widgets with Build, feed keys or text, and read back focus, values and
 * cursors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/state_manager.h"
#include "data/settings.h"
#include "gui/widget_list.h"
#include "render/font.h"

namespace {

// Widgets measured without a loaded font: every byte is half the size wide.
class WidgetTest : public ::testing::Test {
 protected:
  // Runs before every test because these globals are shared with the program's other suites; the
  // pixel figures in the tests below assume the 1280 x 720 screen at scale 1 and the empty font
  // list.
  void SetUp() override {
    g_screen = CScreen{1280, 720, 1.0f};
    g_fonts.fonts.clear();  // other suites of this program load fonts
    g_fonts.currentFont = 0;
    g_fonts.fontScaleFactor = 1.0f;
    g_settings.ice_cursor = false;
  }
  // One list per test; within a test each table case calls Reset so widgets from earlier cases do
  // not linger.
  WidgetList list;
};

// The widget kinds Build can make, one per entry of its list.
enum class Make { Label, Button, Field, UpDown, Icon };

// Creates the widgets in list order at x 10, each 60 pixels below the last and starting at y 60,
// so none overlap. The returned pointers keep creation order, which is the order FocusedIndex
// counts in: w[2] is index 2.
std::vector<TWidget*> Build(WidgetList& list, const std::vector<Make>& kinds) {
  std::vector<TWidget*> made;
  int y = 0;
  for (Make k : kinds) {
    y += 60;
    switch (k) {
      case Make::Label:
        made.push_back(list.CreateLabel("label", 10, y, {255, 255, 255, 255}, 20));
        break;
      case Make::Button:
        made.push_back(list.CreateTextButton("button", 10, y, 20));
        break;
      case Make::Field:
        made.push_back(list.CreateTextField("", 10, y, 300, 50));
        break;
      case Make::UpDown:
        // A range of 0 to 5 starting at 2.
        made.push_back(list.CreateUpDown(10, y, 0, 5, 2));
        break;
      case Make::Icon:
        // The last two arguments are the maximum 3 and the starting value 0, the same order
        // IconButtonsWrapAtBothEnds passes them in.
        made.push_back(list.CreateIconButton(10, y, 32, 14, 3, 0));
        break;
    }
  }
  return made;
}

// Creation gives the focus to the first widget whatever its kind, even though Tab later skips
// labels.
TEST_F(WidgetTest, FirstWidgetMadeHoldsTheFocusEvenALabel) {
  auto w = Build(list, {Make::Label, Make::Button});
  EXPECT_EQ(list.FocusedIndex(), 0);
  EXPECT_TRUE(w[0]->focus);
  EXPECT_FALSE(w[1]->focus);
}

// Each case lists widgets, key presses and the focus index they must end on. A widget that uses
// Left and Right keeps the focus on them, while Tab and, for the listed kinds, Up and Down still
// move it.
TEST_F(WidgetTest, KeysMoveTheFocusUnlessAWidgetOwnsThem) {
  struct Case {
    const char* name;
    std::vector<Make> widgets;
    std::vector<GameKey> keys;
    int focused;
  };
  const Case cases[] = {
      {"tab wraps", {Make::Button, Make::Button}, {key::Tab, key::Tab}, 0},
      {"down walks buttons", {Make::Button, Make::Button, Make::Button}, {key::Down}, 1},
      {"up from the first wraps", {Make::Button, Make::Button, Make::Button}, {key::Up}, 2},
      {"right walks buttons", {Make::Button, Make::Button}, {key::Right}, 1},
      {"a field keeps left and right", {Make::Field, Make::Button}, {key::Right, key::Left}, 0},
      {"tab leaves a field", {Make::Field, Make::Button}, {key::Tab}, 1},
      {"an up-down keeps left and right", {Make::UpDown, Make::Button}, {key::Right, key::Left}, 0},
      {"down leaves an up-down", {Make::UpDown, Make::Button}, {key::Down}, 1},
      {"up leaves an up-down", {Make::Button, Make::Button, Make::UpDown}, {key::Up, key::Up}, 1},
      {"an icon keeps left and right", {Make::Icon, Make::Button}, {key::Right}, 0},
      {"down leaves an icon", {Make::Icon, Make::Button}, {key::Down}, 1},
      {"down leaves a field", {Make::Field, Make::Button}, {key::Down}, 1},
      {"labels are skipped", {Make::Button, Make::Label, Make::Button}, {key::Tab}, 2},
      {"a release moves nothing", {Make::Button, Make::Button}, {}, 0},
  };
  for (const Case& c : cases) {
    list.Reset();
    Build(list, c.widgets);
    // Presses only: the second argument is false.
    for (GameKey k : c.keys) list.Key(k, false);
    // A Tab release after the presses must leave the focus where it is; in the case with no
    // presses it is the only key sent, and the focus stays at 0.
    list.Key(key::Tab, true);
    EXPECT_EQ(list.FocusedIndex(), c.focused) << c.name;
    ASSERT_NE(list.Focused(), nullptr) << c.name;
    EXPECT_TRUE(list.Focused()->focus) << c.name;
  }
}

// With the second button inactive, FocusNext from index 0 skips index 1 and lands on 2.
TEST_F(WidgetTest, FocusSkipsInactiveWidgetsAndStaysPutWithoutCandidates) {
  auto w = Build(list, {Make::Button, Make::Button, Make::Button});
  w[1]->SetActive(false);
  list.FocusNext();
  EXPECT_EQ(list.FocusedIndex(), 2);
  EXPECT_FALSE(w[0]->focus);
  w[0]->SetActive(false);
  w[2]->SetActive(false);
  list.FocusNext();  // no candidate: the widget after the previous one
  EXPECT_EQ(list.FocusedIndex(), 0);
}

// With no widgets every input returns nullptr, and neither focus move fails.
TEST_F(WidgetTest, AnEmptyListIgnoresEveryKeyAndMove) {
  for (GameKey k : {key::Tab, key::Up, key::Down, key::Left, key::Right, key::Return}) {
    EXPECT_EQ(list.Key(k, false), nullptr);
  }
  list.FocusPrevious();
  list.FocusNext();
  EXPECT_EQ(list.MouseMove(5, 5, 100, 100), nullptr);
  EXPECT_EQ(list.Click(100, 100), nullptr);
  EXPECT_EQ(list.Wheel(1, 100, 100), nullptr);
}

// Click hit-tests by position: the point lies on the first button, so that button is returned
// although Quit holds the focus, and the focus does not move.
TEST_F(WidgetTest, APressActivatesTheWidgetUnderThePointerNotTheFocusedOne) {
  auto* first = list.CreateTextButton("Practice", 100, 100, 20);
  auto* quit = list.CreateTextButton("Quit", 100, 200, 20);
  list.SetFocus(quit);
  EXPECT_EQ(list.Click(120, 110), first);
  EXPECT_EQ(list.Click(900, 600), nullptr);  // beside every button
  EXPECT_TRUE(quit->focus);
}

// Both far edges belong to the rectangle: 140 and 128 hit, while one pixel past either, 141 or
// 129, misses.
TEST_F(WidgetTest, MouseRectanglesIncludeTheirFarEdges) {
  auto* b = list.CreateTextButton("ab", 100, 100, 20);  // text 20 wide: rect 80..140, 104..128
  EXPECT_EQ(b->mouse.left, 80);
  EXPECT_EQ(b->mouse.top, 104);
  EXPECT_EQ(list.Click(140, 128), b);
  EXPECT_EQ(list.Click(141, 128), nullptr);
  EXPECT_EQ(list.Click(80, 129), nullptr);
}

// Traced: FocusNext moves the keyboard focus to 1, the pointer over the third moves it to 2, and
// leaving every widget returns it to the remembered 1 and clears the third's flag.
TEST_F(WidgetTest, ThePointerLeavingEveryWidgetGivesTheFocusBack) {
  auto w = Build(list, {Make::Button, Make::Button, Make::Button});
  list.FocusNext();  // keyboard reaches the second
  const MouseRect& third = w[2]->mouse;
  EXPECT_EQ(list.MouseMove(3, 3, third.left + 1, third.top + 1), w[2]);
  EXPECT_EQ(list.FocusedIndex(), 2);
  EXPECT_EQ(list.MouseMove(3, 3, 1200, 700), nullptr);
  EXPECT_EQ(list.FocusedIndex(), 1);
  EXPECT_TRUE(w[1]->focus);
  EXPECT_FALSE(w[2]->focus);
  // A remembered widget that went inactive is not given the focus again.
  w[1]->SetActive(false);
  // With the remembered widget inactive, leaving every widget leaves none focused, reported as
  // index -1.
  list.MouseMove(3, 3, 1200, 710);
  EXPECT_EQ(list.FocusedIndex(), -1);
}

// For each case the start value is clamped into min..max. Each key steps by the set step, or by 1
// while Shift is held, and a step stops at the nearer bound. The arrows' active flags must match
// whether the value can still move each way.
TEST_F(WidgetTest, UpDownClampsStepsAndGreysItsArrows) {
  struct Case {
    int min, max, value, step;
    bool shift;
    std::vector<GameKey> keys;
    int expected;
  };
  const Case cases[] = {
      {0, 5, 9, 1, false, {}, 5},                            // start value clamped
      {0, 5, -3, 1, false, {}, 0},                           // and from below
      {0, 5, 2, 1, false, {key::Right, key::Right}, 4},      // Right raises
      {0, 5, 2, 1, false, {key::Left}, 1},                   // Left lowers
      {0, 5, 5, 1, false, {key::Right}, 5},                  // at the maximum
      {0, 5, 0, 1, false, {key::Left}, 0},                   // at the minimum
      {0, -1, 3, 1, false, {key::Right, key::Left}, 0},      // an empty range is inert
      {0, 100, 20, 5, false, {key::Right, key::Right}, 30},  // coarse steps
      {0, 100, 20, 5, true, {key::Right, key::Right}, 22},   // Shift: steps of 1
      {0, 100, 98, 5, false, {key::Right}, 100},             // a step ends at the maximum
      {0, 100, 3, 5, false, {key::Left}, 0},                 // and at the minimum
      {0, 5, 2, 1, false, {key::Up, key::Down}, 2},          // Up and Down leave it alone
  };
  for (const Case& c : cases) {
    list.Reset();
    TUpDown* u = list.CreateUpDown(10, 10, c.min, c.max, c.value);
    u->SetStep(c.step);
    // Shift is read from the state manager's global held keys, not passed to Key; clearing them
    // after each case keeps it from leaking into later cases and suites.
    g_stateManager.held.keys[key::Shift] = c.shift;
    for (GameKey k : c.keys) {
      // Refocused before each key so that every key of the case reaches u.
      list.SetFocus(u);
      list.Key(k, false);
    }
    g_stateManager.held.Clear();
    EXPECT_EQ(u->Value(), c.expected) << c.min << ".." << c.max << " from " << c.value;
    // E.g. value 5 in 0..5: the raising arrow goes inactive while the lowering one stays active.
    EXPECT_EQ(u->Higher().active, u->Value() < c.max);
    EXPECT_EQ(u->Lower().active, u->Value() > c.min);
  }
  list.Reset();
  TUpDown* u = list.CreateUpDown(10, 10, 0, 3, 3);
  EXPECT_EQ(u->Higher().State(), 0);
  // Lowering the maximum below the value 3 pulls the value down to 1.
  u->SetMaximum(1);
  EXPECT_EQ(u->Value(), 1);
  u->SetActive(false);  // both arrows grey, whatever the value
  EXPECT_EQ(u->Lower().State(), 0);
  u->SetActive(true);
  // Active again with the value 1 above the minimum 0, the lowering arrow reports state 1 instead
  // of the greyed 0.
  EXPECT_EQ(u->Lower().State(), 1);
}

TEST_F(WidgetTest, UpDownArrowsSideBySideAndWheelStepTheValue) {
  TUpDown* u = list.CreateUpDown(100, 100, 0, 9, 4);
  // Drawn at menu scale / 0.8: the lowering arrow 32 x 1.25 wide at the left, the raising one
  // 6 x 1.25 to its right, both 16 x 1.25 high.
  EXPECT_EQ(TUpDown::Width(), 87);
  EXPECT_EQ(TUpDown::Height(), 20);
  // x 101 falls on the lowering arrow at the left, so 4 becomes 3.
  EXPECT_EQ(list.Click(101, 101), u);
  EXPECT_EQ(u->Value(), 3);
  // This point lies on the raising arrow, so 3 becomes 4.
  EXPECT_EQ(list.Click(100 + 47 + 1, 101), u);
  EXPECT_EQ(u->Value(), 4);
  EXPECT_EQ(list.Click(100 + 20, 100 + 30), nullptr);  // below the arrows
  EXPECT_EQ(list.Wheel(1, 101, 101), u);               // away from the player: raises
  EXPECT_EQ(u->Value(), 5);
  list.Wheel(-1, 0, 0);  // not over it: the focused widget takes it
  EXPECT_EQ(u->Value(), 4);
  list.Wheel(3, 0, 0);  // one step a notch
  EXPECT_EQ(u->Value(), 7);
  // Five notches from 7 would pass the maximum 9, so the value stops at 9.
  list.Wheel(5, 0, 0);
  EXPECT_EQ(u->Value(), 9);
}

// Values run from 0 to the maximum and wrap. A click past the maximum gives 0, Left below 0 gives
// the maximum, and a starting value above the maximum, 7 with maximum 1, becomes 0.
TEST_F(WidgetTest, IconButtonsWrapAtBothEnds) {
  struct Case {
    int maximum, value;
    std::vector<GameKey> keys;
    int clicks, expected;
  };
  const Case cases[] = {
      {3, 3, {}, 1, 0},
      {3, 0, {key::Left}, 0, 3},
      {3, 1, {key::Right, key::Right}, 0, 3},
      {0, 0, {key::Right, key::Left}, 2, 0},
      {1, 7, {}, 0, 0},
  };
  for (const Case& c : cases) {
    list.Reset();
    TIconButton* b = list.CreateIconButton(50, 50, 24, 14, c.maximum, c.value);
    // The button is the only widget, so it holds the focus and receives the keys.
    for (GameKey k : c.keys) list.Key(k, false);
    b->SetActive(false);  // clicks ignore the active flag
    // The point 82, 82 lies inside the button placed at 50, 50.
    for (int i = 0; i < c.clicks; ++i) EXPECT_EQ(list.Click(82, 82), b);
    EXPECT_EQ(b->Value(), c.expected);
  }
}

// Each typed entry is either a code point for TextInput or a key press tagged with K. Value
// returns UTF-8 bytes while Cursor counts code points, so in the two-byte cases one Left or Delete
// steps over a whole letter.
TEST_F(WidgetTest, TextFieldEditsNamesInCodePoints) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> typed;  // 0xFFFF0000 | key for a key press
    std::string text;
    std::size_t cursor;
  };
  constexpr std::uint32_t K = 0xFFFF0000u;
  const Case cases[] = {
      {"plain", {'a', 'b'}, "ab", 2},
      {"home then insert", {'a', 'b', K | key::Home, 'x'}, "xab", 1},
      {"backspace to empty",
       {'a', 'b', K | key::BackSpace, K | key::BackSpace, K | key::BackSpace},
       "",
       0},
      {"delete at the end", {'a', K | key::Delete}, "a", 1},
      {"delete in the middle", {'a', 'b', K | key::Left, K | key::Left, K | key::Delete}, "b", 0},
      {"delimiters refused", {'A', '[', 'b', ']', '#', 'c', '*'}, "Abc", 3},
      {"controls refused", {'\t', '\n', 8, 127, 0x85, 'z'}, "z", 1},
      {"beyond the font refused", {0x2603, 0x1F600, 'q'}, "q", 1},
      {"polish letters", {0x141, 'o', 0x15B}, "\xC5\x81o\xC5\x9B", 3},
      {"one step over two bytes",
       {0x15B, 'x', K | key::Left, K | key::Left, K | key::Delete},
       "x",
       0},
      {"end after home", {0x15B, 'x', K | key::Home, K | key::End, 'y'}, "\xC5\x9Bxy", 3},
  };
  for (const Case& c : cases) {
    list.Reset();
    TTextField* f = list.CreateTextField("", 10, 10, 300, 50);
    for (std::uint32_t t : c.typed) {
      // All of the high 16 bits set mark a key; the low 16 bits hold the key code.
      if ((t & K) == K) {
        list.Key(static_cast<GameKey>(t & 0xFFFF), false);
      } else {
        list.TextInput(t);
      }
    }
    EXPECT_EQ(f->Value(), c.text) << c.name;
    EXPECT_EQ(f->Cursor(), c.cursor) << c.name;
  }
}

// Twenty two-byte letters fit the 600-pixel frame, so only the length limit stops them:
// kMaxNameLength code points, each taking two bytes.
TEST_F(WidgetTest, TextFieldStopsAtSixteenCodePoints) {
  TTextField* f = list.CreateTextField("", 10, 10, 600, 50);  // room for 20 such letters
  for (int i = 0; i < 20; ++i) list.TextInput(0x15B);
  EXPECT_EQ(CodePointCount(f->Value()), kMaxNameLength);
  EXPECT_EQ(f->Value().size(), 2 * kMaxNameLength);
}

TEST_F(WidgetTest, TextFieldNeverRunsPastItsFrame) {
  // Font size 28 without a font: 14 pixels a letter; 74 of the 100 pixels take text.
  TTextField* f = list.CreateTextField("", 10, 10, 100, 50);
  for (char c : std::string("abcdefg")) list.TextInput(static_cast<std::uint32_t>(c));
  // Each letter is 14 pixels wide: five take 70 of the 74 pixels and a sixth would need 84, so f
  // and g are refused.
  EXPECT_EQ(f->Value(), "abcde");
  list.Key(key::Home, false);
  // Inserting at the start is refused the same way, because a sixth letter still needs 84 pixels,
  // and the cursor stays at 0.
  list.TextInput('x');
  EXPECT_EQ(f->Value(), "abcde");
  EXPECT_EQ(f->Cursor(), 0u);
}

TEST_F(WidgetTest, TextFieldClickFindsTheNearestBoundary) {
  // Font size 28 without a font: each byte 14 pixels, the text starting at x + 20 = 30.
  TTextField* f = list.CreateTextField("abcd", 10, 10, 300, 50);
  struct Case {
    int x;
    std::size_t cursor;
  };
  // Boundaries lie at 30, 44, 58, 72 and 86, and a click picks the nearest one. For example, 38 is
  // 8 from 30 and 6 from 44, so the cursor goes to 1. Clicks before the text or past its end give
  // 0 or 4.
  for (Case c : {Case{30, 0}, Case{36, 0}, Case{38, 1}, Case{73, 3}, Case{86, 4}, Case{300, 4},
                 Case{10, 0}}) {
    EXPECT_EQ(list.Click(c.x, 20), f);
    EXPECT_EQ(f->Cursor(), c.cursor) << "click at " << c.x;
  }
}

// FollowFocus(true) gives the text and the frame outline the same highlight, for plain and bright
// framed texts alike. FollowFocus(false) restores white text, and an inactive framed text refuses
// the focus and shows grey text.
TEST_F(WidgetTest, FramedTextsFollowAChoosersFocus) {
  TFramedText* plain = list.CreateFramedText(10, 10, 200, 50, "a", 20, false);
  TFramedText* bright = list.CreateFramedText(10, 80, 200, 50, "b", 20, true);
  plain->FollowFocus(true);
  bright->FollowFocus(true);
  EXPECT_EQ(plain->text.color, (Color4{255, 204, 0, 255}));
  EXPECT_EQ(plain->frame.outline, (Color4{255, 204, 0, 255}));
  EXPECT_EQ(bright->frame.outline, (Color4{255, 204, 0, 255}));
  plain->FollowFocus(false);
  EXPECT_EQ(plain->text.color, (Color4{255, 255, 255, 255}));
  plain->SetActive(false);
  plain->FollowFocus(true);
  EXPECT_FALSE(plain->focus);
  EXPECT_EQ(plain->text.color, (Color4{178, 178, 178, 255}));
}

}  // namespace
