/*
 * Tests the state manager's frame step with a recording state and a fake clock: every call a state
 * receives is logged as text and compared after one or more frames. SetUp installs the clock,
 * drains the input queue, zeroes the pointer and mouse globals and enters state a, then clears the
 * log so each test sees only its own calls. Frame advances the clock by 16 ms unless told
 * otherwise before stepping, so frame-time tests choose the measured gap exactly.
 */
#include "app/state_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/settings.h"

namespace {

// One log shared by both states, so the order of calls across a and b is visible.
std::vector<std::string> calls;
std::int64_t fakeNow = 0;
// The clock in nanoseconds; a test sets the measured gap by moving fakeNow before stepping.
std::int64_t FakeClock() {
  return fakeNow;
}

// Records every call it receives; optional hooks let a test act inside a call.
class RecordingState : public State {
 public:
  explicit RecordingState(std::string name) : name_(std::move(name)) {}
  void OnEnter() override { calls.push_back(name_ + ".enter"); }
  void OnFrame(float) override {
    calls.push_back(name_ + ".frame");
    // The hook runs after the call is logged, so whatever it causes appears later in the log.
    if (onFrame) onFrame();
  }
  // A line holds the key code, press or release and pointer position, as in "a.key 58 down @0,0".
  void OnKey(GameKey k, bool release, int x, int y) override {
    calls.push_back(name_ + ".key " + std::to_string(k) + (release ? " up" : " down") + " @" +
                    std::to_string(x) + "," + std::to_string(y));
    if (onKey) onKey();
  }
  void OnMouseMotion(int dx, int dy) override {
    calls.push_back(name_ + ".motion " + std::to_string(dx) + "," + std::to_string(dy));
  }
  void OnLeave() override { calls.push_back(name_ + ".leave"); }
  void OnResize() override { calls.push_back(name_ + ".resize"); }
  void OnFocusLost() override { calls.push_back(name_ + ".focus-lost"); }

  std::function<void()> onFrame, onKey;

 private:
  std::string name_;
};

class StateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    fakeNow = 1'000'000'000;
    SetFrameClock(FakeClock);
    ResetJoystickAxisMemory();
    // Drains events an earlier test may have left in the global queue.
    while (g_inputQueue.Pop()) {
    }
    g_pointerX = g_pointerY = g_mouseX = g_mouseY = 0;
    EnterFirstState(a_);
    calls.clear();
  }
  void TearDown() override { SetFrameClock(nullptr); }

  void Frame(std::int64_t advanceNs = 16'000'000) {
    fakeNow += advanceNs;
    StepFrame();
  }

  RecordingState a_{"a"}, b_{"b"};
};

TEST_F(StateManagerTest, KeyThatChangesStateDropsTheRestOfTheFramesInput) {
  // The change requested inside the first key event is taken at once: a leaves, b enters and gets
  // the frame, and the Return release queued behind it reaches no one.
  a_.onKey = [&] { RequestState(b_); };
  g_inputQueue.Push(KeyEvent(key::Return, false));
  g_inputQueue.Push(KeyEvent(key::Return, true));
  Frame();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a.key 58 down @0,0", "a.leave", "b.enter", "b.frame"}));
  EXPECT_EQ(g_stateManager.current, &b_);
}

TEST_F(StateManagerTest, RequestingTheCurrentStateLeavesAndEntersIt) {
  RequestState(a_);
  RequestState(b_);  // a later request replaces the first
  RequestState(a_);
  // Only the last request counts, and requesting the state already current still runs leave and
  // enter on it.
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.leave", "a.enter", "a.frame"}));
}

TEST_F(StateManagerTest, FrameTimeHasAFloorButNoCeiling) {
  // A 2 microsecond gap is raised to the 0.0001 s floor, while a 3 s gap passes through unchanged.
  Frame(2'000);
  EXPECT_FLOAT_EQ(FrameTime, 0.0001f);
  Frame(3'000'000'000);
  EXPECT_FLOAT_EQ(FrameTime, 3.0f);
}

TEST_F(StateManagerTest, FixedFrameTimeReplacesTheMeasuredStep) {
  // A non-zero fixed step replaces both a long and a short measured gap; setting it back to zero
  // restores measurement, so 50 ms gives 0.05.
  g_stateManager.fixedFrameTime = 0.02f;
  Frame(3'000'000'000);
  EXPECT_EQ(FrameTime, 0.02f);
  Frame(2'000);
  EXPECT_EQ(FrameTime, 0.02f);
  g_stateManager.fixedFrameTime = 0;
  Frame(50'000'000);
  EXPECT_FLOAT_EQ(FrameTime, 0.05f);
}

TEST_F(StateManagerTest, FocusLossGoesToTheCurrentStateAtOnce) {
  // Focus loss is delivered during the call rather than queued for the next frame.
  NotifyFocusLost();
  RequestState(b_);
  NotifyFocusLost();  // a change still pending: a is current until the next step
  Frame();
  NotifyFocusLost();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.focus-lost", "a.focus-lost", "a.leave", "b.enter",
                                             "b.frame", "b.focus-lost"}));
  calls.clear();
  g_stateManager.current = nullptr;  // before the first frame there is no one to tell
  NotifyFocusLost();
  EXPECT_TRUE(calls.empty());
}

TEST_F(StateManagerTest, QuitDuringFrameFinishesThatFrameOnly) {
  // A quit requested in a's frame stops every later frame from reaching a state; the global flag
  // is cleared at the end so later tests start without it.
  a_.onFrame = [] { RequestQuit(); };
  Frame();
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.frame"}));
  g_stateManager.quitRequested = false;
}

TEST_F(StateManagerTest, CloseBehindAKeyDeliversTheKeyThenSkipsTheFrame) {
  g_pointerX = 12;
  g_pointerY = 34;
  g_inputQueue.Push(KeyEvent(key::Space, false));
  // The default event is the close type: the key before it is still delivered with the pointer
  // position, but the frame is skipped.
  g_inputQueue.Push(InputEvent{});  // EventClosed
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.key 57 down @12,34"}));
  EXPECT_TRUE(g_stateManager.quitRequested);
  g_stateManager.quitRequested = false;
}

TEST_F(StateManagerTest, StickPastHalfWayGivesOnePressPerPush) {
  // Axis values are percentages: a crossing beyond 50 either way gives one press and release, and
  // dropping back below rearms the axis, so 90 after 70 adds nothing and 50, -50 and 0 give
  // nothing.
  const float positions[] = {70, 90, 20, 70, -70, 50, -50, 0};
  for (float p : positions) g_inputQueue.Push(JoystickMoveEvent(0, p));
  g_inputQueue.Push(JoystickMoveEvent(5, 100));  // any non-zero axis counts as vertical
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "a.key 72 down @0,0", "a.key 72 up @0,0",  // 0.7: Right
                       "a.key 72 down @0,0", "a.key 72 up @0,0",  // back to 0.2, then 0.7
                       "a.key 71 down @0,0", "a.key 71 up @0,0",  // straight to -0.7: Left
                       "a.key 74 down @0,0", "a.key 74 up @0,0",  // axis 1 down
                       "a.frame"}));
}

TEST_F(StateManagerTest, GamepadButtonsMapToMenuKeys) {
  struct Case {
    int button;
    GameKey key;
  } cases[] = {{0, key::Return}, {1, key::Escape}, {10, key::Up},
               {11, key::Down},  {12, key::Left},  {13, key::Right}};
  for (const auto& c : cases) {
    calls.clear();
    g_inputQueue.Push(JoystickButtonEvent(c.button, true));
    g_inputQueue.Push(JoystickButtonEvent(c.button, false));
    Frame();
    // Each mapped button gives a key press, a key release and the frame, three calls in all.
    ASSERT_EQ(calls.size(), 3u) << c.button;
    EXPECT_EQ(calls[0], "a.key " + std::to_string(c.key) + " down @0,0");
  }
  calls.clear();
  // Buttons outside the mapped set are dropped, leaving only the frame in the log.
  for (int unused : {2, 3, 8, 9}) g_inputQueue.Push(JoystickButtonEvent(unused, true));
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.frame"}));
}

TEST_F(StateManagerTest, MotionIsDeliveredAsDeltasFromTheLastDispatchedPosition) {
  g_inputQueue.Push(MouseMoveEvent(10, 20));
  g_inputQueue.Push(MouseMoveEvent(15, 18));
  Frame();
  // The first move is measured from the zeroed globals, giving 10,20; the second gives 15-10,
  // 18-20, that is 5,-2.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.motion 10,20", "a.motion 5,-2", "a.frame"}));
  EXPECT_EQ(g_mouseX, 15);
}

TEST_F(StateManagerTest, ResizeNotifiesOnlyForANewSize) {
  g_screen.width = 800;
  g_screen.height = 600;
  // A resize to the size already held gives no callback; the new size gives one, updates the
  // screen and keeps the scale at 1.
  g_inputQueue.Push(ResizeEvent(800, 600));
  g_inputQueue.Push(ResizeEvent(1024, 768));
  g_inputQueue.Push(InputEvent{.type = 3});  // an unused type is dropped
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.resize", "a.frame"}));
  EXPECT_EQ(g_screen.width, 1024);
  EXPECT_FLOAT_EQ(g_screen.scale, 1.0f);
}

}  // namespace
