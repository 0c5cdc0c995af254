/*
 * Checks the pure input helpers with no window or device. It covers the key table from SDL
 * keycodes to game key numbers, the scaling of pointer positions from window to drawable pixels,
 * the gamepad poller, which queues events only when a reading changes, and the UTF-8 decoder used
 * for text input.
 */
#include "platform/input_translation.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyTable, MapsTheGameKeysAndNothingElse) {
  struct Case {
    SDL_Keycode sdl;
    GameKey game;
  } cases[] = {
      {SDLK_a, 0},       {SDLK_z, 25},         {SDLK_0, 26},        {SDLK_9, 35},
      {SDLK_ESCAPE, 36}, {SDLK_LCTRL, 37},     {SDLK_RCTRL, 37},    {SDLK_LSHIFT, 38},
      {SDLK_RSHIFT, 38}, {SDLK_SPACE, 57},     {SDLK_RETURN, 58},   {SDLK_BACKSPACE, 59},
      {SDLK_TAB, 60},    {SDLK_PAGEUP, 61},    {SDLK_PAGEDOWN, 62}, {SDLK_END, 63},
      {SDLK_HOME, 64},   {SDLK_DELETE, 66},    {SDLK_LEFT, 71},     {SDLK_RIGHT, 72},
      {SDLK_UP, 73},     {SDLK_DOWN, 74},      {SDLK_F1, 85},       {SDLK_F12, 96},
      {SDLK_KP_5, -1},   {SDLK_LALT, -1},      {SDLK_LGUI, -1},     {SDLK_COMMA, 39},
      {SDLK_PERIOD, 40}, {SDLK_SEMICOLON, -1}, {SDLK_F13, -1},      {SDLK_KP_ENTER, -1},
  };
  // The key name is printed with a failure so the failing row can be found.
  for (const auto& c : cases) EXPECT_EQ(TranslateKey(c.sdl), c.game) << SDL_GetKeyName(c.sdl);
}

TEST(PointerScaling, ScalesToDrawablePixelsAndRounds) {
  // The drawable is 2560x1440 and the window 1280x720, so the factor is 2. Then 100.4*2 = 200.8
  // rounds to 201 and 50.6*2 = 101.2 rounds to 101.
  PixelPoint p = ScalePointer(100.4f, 50.6f, 2560, 1440, 1280, 720);
  EXPECT_EQ(p.x, 201);
  EXPECT_EQ(p.y, 101);
  p = ScalePointer(10.2f, 10.7f, 0, 0, 1280, 720);  // no drawable yet: factor 1
  // 10.7 gives 11, so the result is rounded to nearest, not truncated.
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 11);
}

TEST(Gamepad, SticksAndButtonsBecomeEventsOnChange) {
  InputEventQueue queue;
  GamepadPoller poller;
  // Each call builds a fresh reading and feeds it to the same poller, which keeps the previous
  // state between calls. It then drains the queue, so the returned events belong to that one poll
  // only.
  auto poll = [&](float x, float y, std::initializer_list<int> pressed = {}) {
    GamepadReading r;
    r.stickX = x;
    r.stickY = y;
    for (int b : pressed) r.buttons[b] = true;
    poller.Poll(r, queue);
    std::vector<InputEvent> out;
    while (auto e = queue.Pop()) out.push_back(*e);
    return out;
  };
  EXPECT_TRUE(poll(0.03f, 0).empty());  // dead zone
  auto events = poll(0.5f, 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EventJoystickMoved);
  EXPECT_EQ(events[0].axis, 0);
  // A stick at 0.5 is reported as 50, and a stick at -1.0 is reported as -100.
  EXPECT_FLOAT_EQ(events[0].position, 50.0f);
  // The same reading again is no change, so no event is queued.
  EXPECT_TRUE(poll(0.5f, 0).empty());
  events = poll(0.5f, -1.0f);  // pushed fully up
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].axis, 1);
  EXPECT_FLOAT_EQ(events[0].position, -100.0f);
  events = poll(0.5f, -1.0f, {8});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EventJoystickButtonPressed);
  EXPECT_EQ(events[0].joystickButton, 8);
  // Leaving button 8 out of the pressed list reads as its release.
  events = poll(0.5f, -1.0f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EventJoystickButtonReleased);
}

TEST(TextInput, DecodesUtf8AndReplacesBrokenBytes) {
  // Covers sequences of one, two, three and four bytes.
  EXPECT_EQ(DecodeUtf8("aé€😀"), (std::vector<int>{'a', 0xE9, 0x20AC, 0x1F600}));
  // A lead byte with no continuation becomes a single '?'.
  EXPECT_EQ(DecodeUtf8("\xE9"), (std::vector<int>{'?'}));
  // Each of the two bytes of the cut-off sequence becomes '?', and the 'x' after them is decoded
  // normally.
  EXPECT_EQ(DecodeUtf8("\xE2\x82x"), (std::vector<int>{'?', '?', 'x'}));
  EXPECT_EQ(DecodeUtf8("\xFF"
                       "a"),
            (std::vector<int>{'?', 'a'}));
}

}  // namespace
