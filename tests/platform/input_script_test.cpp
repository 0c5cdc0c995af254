/*
 * Tests the input-script parser and player. ParseInputScript turns lines of frame number, action
 * and arguments into ScriptLines, or into an error naming the line. ScriptEvents turns a line into
 * the SDL events that a person's input would make, and ScriptPlayer releases lines as their frames
 * come. Gamepad lines make no SDL events: the player writes them into a GamepadReading, and
 * GamepadPoller turns that reading into queue events only on change. The checks go through the
 * shell's own key translation and UTF-8 decoder, so a script is judged by what the game would see.
 */
#include "platform/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_key.h"
#include "platform/input_translation.h"

namespace {

// Expects exactly one parsed line and no error. It returns an empty ScriptLine when parsing
// failed, so callers can still index the result.
ScriptLine OnlyLine(const std::string& text) {
  InputScript s = ParseInputScript(text);
  EXPECT_TRUE(s.error.empty()) << text << ": " << s.error;
  EXPECT_EQ(s.lines.size(), 1u) << text;
  return s.lines.empty() ? ScriptLine{} : s.lines[0];
}

// The game keys a press line ends up as, through the shell's own translation.
TEST(InputScript, KeyNamesReachTheGameKeysTheyName) {
  struct Case {
    const char* name;
    GameKey key;
  } cases[] = {{"Left", key::Left},        {"Return", key::Return},  {"Escape", key::Escape},
               {"Space", key::Space},      {"T", key::Letter('T')},  {"t", key::Letter('T')},
               {"1", key::Digit(1)},       {"F5", key::Function(5)}, {"Backspace", key::BackSpace},
               {"Left Shift", key::Shift}, {"PageUp", key::PageUp},  {"Keypad 5", key::KeyUnknown}};
  // Letter names match in either case, so 'T' and 't' give the same key, and 'Left Shift' becomes
  // the single Shift key. Keypad 5 parses but translates to KeyUnknown.
  for (const auto& c : cases) {
    ScriptLine line = OnlyLine(std::string("3 press ") + c.name);
    std::vector<SDL_Event> events = ScriptEvents(line);
    ASSERT_EQ(events.size(), 1u) << c.name;
    EXPECT_EQ(events[0].type, SDL_KEYDOWN) << c.name;
    EXPECT_EQ(TranslateKey(events[0].key.keysym.sym), c.key) << c.name;
  }
  // repeat makes a key-down event flagged as an auto-repeat, while press leaves the repeat flag at
  // 0.
  std::vector<SDL_Event> held = ScriptEvents(OnlyLine("0 repeat Escape"));
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].type, SDL_KEYDOWN);
  EXPECT_EQ(held[0].key.repeat, 1);
  EXPECT_EQ(ScriptEvents(OnlyLine("0 press Escape"))[0].key.repeat, 0);
  // Wheel notches pass through as the vertical wheel amount with their sign kept: -3 and 1 arrive
  // as -3 and 1.
  for (int steps : {-3, 1}) {
    std::vector<SDL_Event> wheel = ScriptEvents(OnlyLine("2 wheel " + std::to_string(steps)));
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(wheel[0].type, SDL_MOUSEWHEEL);
    EXPECT_EQ(wheel[0].wheel.y, steps);
  }
  std::vector<SDL_Event> up = ScriptEvents(OnlyLine("0 release Down"));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].type, SDL_KEYUP);
  EXPECT_EQ(TranslateKey(up[0].key.keysym.sym), key::Down);
}

TEST(InputScript, ReadsFramesPointerTextAndWindowEvents) {
  // Comment lines and blank lines are skipped but still counted, and leading blanks, tabs and CRLF
  // endings are accepted. That is why the first kept line reports line number 3.
  InputScript s = ParseInputScript(
      "# set-up\n"
      "\n"
      "  0 move 10 20\r\n"
      "0\tclick 5 6\n"
      "12 text  two  words \n"
      "12 focus-lost\n"
      "30 focus-gained\n"
      "31 minimize\n"
      "31 restore\n"
      "40 quit\n");
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_EQ(s.lines.size(), 8u);
  EXPECT_EQ(s.lines[0].lineNumber, 3);
  EXPECT_EQ(s.lines[1].action, ScriptAction::Click);
  EXPECT_EQ(s.lines[2].frame, 12);
  EXPECT_EQ(s.lines[2].text, " two  words ");  // everything after one blank, as it stands
  // In script order, the four window lines map to these SDL window event codes.
  const Uint8 window[] = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                          SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED};
  for (int i = 0; i < 4; ++i) {
    std::vector<SDL_Event> e = ScriptEvents(s.lines[3 + i]);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, SDL_WINDOWEVENT);
    EXPECT_EQ(e[0].window.event, window[i]);
  }
  EXPECT_EQ(ScriptEvents(s.lines[7])[0].type, SDL_QUIT);

  // A click is where a person's is: the pointer moves there, then presses and releases.
  std::vector<SDL_Event> click = ScriptEvents(s.lines[1]);
  ASSERT_EQ(click.size(), 3u);
  EXPECT_EQ(click[0].type, SDL_MOUSEMOTION);
  EXPECT_EQ(click[0].motion.x, 5);
  EXPECT_EQ(click[1].type, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(click[2].type, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(click[2].button.y, 6);
}

TEST(InputScript, LongTextArrivesInPiecesThatDecodeToTheWholeText) {
  std::string typed;
  for (int i = 0; i < 20; ++i) typed += "né";  // 3 bytes a pair: pieces must not split é
  std::vector<SDL_Event> events = ScriptEvents(OnlyLine("0 text " + typed));
  // Text too long for one SDL text event is split into pieces. Decoding each piece and joining the
  // results must give back the typed code points, which holds only if no piece cuts through the
  // two bytes of an é.
  ASSERT_GT(events.size(), 1u);
  std::vector<int> codes;
  for (const SDL_Event& e : events) {
    ASSERT_EQ(e.type, SDL_TEXTINPUT);
    for (int c : DecodeUtf8(e.text.text)) codes.push_back(c);
  }
  EXPECT_EQ(codes, DecodeUtf8(typed));
}

// A scripted pad goes through the poller like a real one: events only for changes.
TEST(InputScript, GamepadLinesDriveTheGamepadPoller) {
  InputScript s = ParseInputScript(
      "0 press pad:a\n"
      "0 axis pad:leftx 0.5\n"
      "1 axis pad:lefty -1\n"
      "1 press pad:dpup\n"
      "1 press pad:back\n"
      "2 release pad:a\n"
      "2 axis pad:leftx 0.03\n");
  ASSERT_TRUE(s.error.empty()) << s.error;
  // ScriptEvents gives no events for gamepad lines; they act only through the player's
  // GamepadReading.
  for (const ScriptLine& line : s.lines) EXPECT_TRUE(ScriptEvents(line).empty());
  ScriptPlayer player(s.lines);
  GamepadReading pad;
  GamepadPoller poller;
  InputEventQueue queue;
  std::vector<std::string> seen;
  auto noEvents = [](const SDL_Event&) { FAIL() << "a gamepad line made an SDL event"; };
  // Each frame, the player writes that frame's pad lines into the reading. The poller then queues
  // only what changed since its last poll, so frame 3, with no lines, adds nothing.
  for (long frame = 0; frame < 4; ++frame) {
    player.PlayUntil(frame, noEvents, pad);
    poller.Poll(pad, queue);
    while (auto e = queue.Pop()) {
      seen.push_back(std::to_string(frame) + ":" + std::to_string(e->type) + "/" +
                     std::to_string(e->type == EventJoystickMoved ? e->axis : e->joystickButton) +
                     "/" + std::to_string(static_cast<int>(e->position)));
    }
  }
  // Each entry reads frame, event type, axis or button, then position. Stick positions are scaled
  // so that 0.5 reads as 50 and -1 as -100, and in each of these frames the axis event comes
  // before the button events.
  EXPECT_EQ(seen, (std::vector<std::string>{"0:13/0/50",  // stick x half right
                                            "0:11/0/0",   // A pressed
                                            "1:13/1/-100", "1:11/8/0",
                                            "1:11/10/0",    // View is 8, D-pad up 10
                                            "2:13/0/0",     // 0.03 is inside the dead zone
                                            "2:12/0/0"}));  // A released
}

// Blank lines and comment lines count toward the line number, as in the jump and later cases, and
// a frame number lower than the one before it is an error.
TEST(InputScript, MalformedLinesAreNamedByTheirNumber) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"0 quit\nx press Return\n", "line 2: 'x' is not a frame number"},
      {"-1 quit\n", "line 1: '-1' is not a frame number"},
      {"\n\n3 jump\n", "line 3: unknown event 'jump'"},
      {"0 press\n", "line 1: press needs a key"},
      {"0 press Lefty\n", "line 1: press unknown key 'Lefty'"},
      {"0 release pad:z\n", "line 1: release unknown gamepad button 'pad:z'"},
      {"0 press pad:guide\n", "line 1: press 'pad:guide' is a gamepad button the game"},
      {"0 move 10\n", "line 1: move needs X and Y"},
      {"0 click 10 -2\n", "line 1: click needs X and Y"},
      {"0 axis pad:rightx 1\n", "line 1: axis needs pad:leftx or pad:lefty"},
      {"0 axis pad:leftx 1.5\n", "line 1: axis needs a stick value from -1 to 1"},
      {"0 axis pad:lefty\n", "line 1: axis needs a stick value"},
      {"0 text\n", "line 1: text needs the text to type"},
      {"0 quit now\n", "line 1: unexpected 'now' after the quit event"},
      {"0 press Return Return\n", "line 1: press unknown key 'Return Return'"},
      {"5 quit\n# later\n4 quit\n", "line 3: frame 4 comes after frame 5"},
      {"0 repeat pad:a\n", "line 1: repeat needs a keyboard key"},
      {"0 wheel\n", "line 1: wheel needs the notches"},
      {"0 wheel 0\n", "line 1: wheel needs the notches"},
      {"0 wheel 2.5\n", "line 1: wheel needs the notches"},
      {"0 wheel 3 4\n", "line 1: unexpected '4' after the wheel event"},
  };
  for (const auto& c : cases) {
    InputScript s = ParseInputScript(c.script);
    // rfind at position 0 is a prefix check, so a message may carry more text after the expected
    // words. A failed parse keeps no lines at all.
    EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << c.script << " gave: " << s.error;
    EXPECT_TRUE(s.lines.empty()) << c.script;
  }
}

TEST(InputScript, PlayerPlaysEachLineOnceWhenItsFrameComes) {
  // The lines sit at frames 0, 2, 2 and 5. The sink appends each event's key symbol as a
  // character, so the string shows what has been played and in what order.
  InputScript s = ParseInputScript("0 press A\n2 press B\n2 press C\n5 press D\n");
  ScriptPlayer player(s.lines);
  GamepadReading pad;
  std::string played;
  auto sink = [&](const SDL_Event& e) { played += static_cast<char>(e.key.keysym.sym); };
  player.PlayUntil(0, sink, pad);
  EXPECT_EQ(played, "a");
  player.PlayUntil(1, sink, pad);
  EXPECT_EQ(played, "a");
  player.PlayUntil(3, sink, pad);  // a frame skipped over still gets its lines
  EXPECT_EQ(played, "abc");
  player.PlayNext(sink, pad);  // no frames while minimised: the next line regardless
  EXPECT_EQ(played, "abcd");
  EXPECT_FALSE(player.Pending());
  // Once every line has been played, later frames play nothing more.
  player.PlayUntil(100, sink, pad);
  EXPECT_EQ(played, "abcd");
}

}  // namespace
