// A screen of the game. Exactly one state is current; the state manager delivers its input
// and calls OnFrame once per frame. A state is identified by the address of its one
// instance, which owns the screen's data (its widgets, its choices).
#pragma once

#include "app/game_key.h"

class State {
 public:
  virtual ~State() = default;
  virtual void OnEnter() = 0;
  virtual void OnFrame(float timeStep) = 0;  // seconds
  virtual void OnKey(GameKey, bool /*release*/, int /*x*/, int /*y*/) {}
  virtual void OnMouseButton(int /*button*/, bool /*pressed*/, int /*x*/, int /*y*/) {}
  virtual void OnMouseMotion(int /*dx*/, int /*dy*/) {}
  // The wheel turned by `steps` notches, positive away from the player.
  virtual void OnMouseWheel(int /*steps*/) {}
  // Menu screens get the stick as arrow keys (past half-way, once per push).
  virtual void OnJoystickAxis(int axis, float value);
  // Menu screens get A as Return, B as Escape and the D-pad as arrow keys.
  virtual void OnJoystickButton(int button, bool pressed);
  virtual void OnTextInput(int /*character*/) {}
  virtual void OnLeave() {}
  virtual void OnResize() {}
  // The window lost the keyboard focus, was minimised or hidden (a race pauses). May come
  // more than once for one absence; screens that care must take it calmly.
  virtual void OnFocusLost() {}
};
