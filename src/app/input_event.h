// Input events as the platform shell queues them for the next frame.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

enum InputEventType : int {
  EventClosed = 0,
  EventResized = 1,
  EventTextEntered = 4,
  EventKeyPressed = 5,
  EventKeyReleased = 6,
  EventMouseWheelScrolled = 7,
  EventMouseButtonPressed = 8,
  EventMouseButtonReleased = 9,
  EventMouseMoved = 10,
  EventJoystickButtonPressed = 11,
  EventJoystickButtonReleased = 12,
  EventJoystickMoved = 13,
};

// Every field is 32 bits; a field the type does not use is 0, except key, which is -1.
struct InputEvent {
  int type = EventClosed;
  int key = -1;
  int repeat = 0;  // 1 for a key press the keyboard repeats while the key is held
  int character = 0;
  int button = 0;                // 1 left, 2 middle, 3 right
  int wheel = 0;                 // notches, positive away from the player
  int buttonX = 0, buttonY = 0;  // pixels
  int motionX = 0, motionY = 0;  // pixels, absolute
  int width = 0, height = 0;     // pixels
  int axis = 0;
  float position = 0;  // -100..100: stick value x 100
  int joystickButton = 0;
};

// First-in first-out, unbounded; one mutex serialises the shell's pushes and the frame's
// pops, held only while one event goes in or out.
class InputEventQueue {
 public:
  void Push(const InputEvent& event);
  std::optional<InputEvent> Pop();

 private:
  std::mutex mutex_;
  // Events from `head_` on are waiting; emptied, the vector keeps its room, so that input
  // costs no allocation once the queue has held its most.
  std::vector<InputEvent> events_;
  std::size_t head_ = 0;
};

extern InputEventQueue g_inputQueue;

// Builders for the shell and for tests.
InputEvent KeyEvent(int key, bool released, bool repeat = false);
InputEvent MouseButtonEvent(bool pressed, int x, int y, int button = 1);
InputEvent MouseWheelEvent(int steps);
InputEvent MouseMoveEvent(int x, int y);
InputEvent TextEvent(int character);
InputEvent JoystickMoveEvent(int axis, float position);
InputEvent JoystickButtonEvent(int button, bool pressed);
InputEvent ResizeEvent(int width, int height);
