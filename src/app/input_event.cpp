/*
 * Implements the queue that hands input from the platform shell to the frame, and builders that
 * each fill only the fields of their own event type, leaving the rest at the struct defaults. Push
 * appends under the mutex. Pop reads at head_, and once the last waiting event is taken, it clears
 * the vector and rewinds head_ to 0.
 */
#include "app/input_event.h"

InputEventQueue g_inputQueue;

void InputEventQueue::Push(const InputEvent& event) {
  std::lock_guard lock(mutex_);
  // Only the first push reserves room for 256 events; any later growth is left to the vector.
  if (events_.capacity() == 0) events_.reserve(256);
  events_.push_back(event);
}

std::optional<InputEvent> InputEventQueue::Pop() {
  std::lock_guard lock(mutex_);
  if (head_ == events_.size()) return std::nullopt;
  InputEvent e = events_[head_++];
  // Popped events stay in the vector until every waiting event has been read. Only then is it
  // emptied, and its capacity is kept.
  if (head_ == events_.size()) {
    events_.clear();
    head_ = 0;
  }
  return e;
}

InputEvent KeyEvent(int key, bool released, bool repeat) {
  InputEvent e;
  e.type = released ? EventKeyReleased : EventKeyPressed;
  e.key = key;
  // Stored as 0 or 1, since every field of InputEvent is an int.
  e.repeat = repeat ? 1 : 0;
  return e;
}

InputEvent MouseButtonEvent(bool pressed, int x, int y, int button) {
  InputEvent e;
  e.type = pressed ? EventMouseButtonPressed : EventMouseButtonReleased;
  e.button = button;
  e.buttonX = x;
  e.buttonY = y;
  return e;
}

InputEvent MouseWheelEvent(int steps) {
  InputEvent e;
  e.type = EventMouseWheelScrolled;
  e.wheel = steps;
  return e;
}

InputEvent MouseMoveEvent(int x, int y) {
  InputEvent e;
  e.type = EventMouseMoved;
  e.motionX = x;
  e.motionY = y;
  return e;
}

InputEvent TextEvent(int character) {
  InputEvent e;
  e.type = EventTextEntered;
  e.character = character;
  return e;
}

InputEvent JoystickMoveEvent(int axis, float position) {
  InputEvent e;
  e.type = EventJoystickMoved;
  e.axis = axis;
  e.position = position;
  return e;
}

InputEvent JoystickButtonEvent(int button, bool pressed) {
  InputEvent e;
  e.type = pressed ? EventJoystickButtonPressed : EventJoystickButtonReleased;
  e.joystickButton = button;
  return e;
}

InputEvent ResizeEvent(int width, int height) {
  InputEvent e;
  e.type = EventResized;
  e.width = width;
  e.height = height;
  return e;
}
