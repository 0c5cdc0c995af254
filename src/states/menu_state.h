// What every menu screen shares: its own widget list, the menu frame (background blue,
// the menu render mode, menu snow), the pointer and wheel handling, and the rule that held
// keys repeat only where repeating makes sense.
//
// A screen lays itself out in Layout(), which its OnEnter calls after the entry work
// (music, choices) and which runs again on every window resize; Layout() rebuilds the
// widgets and carries over the values they held.
#pragma once

#include <string>
#include <vector>

#include "app/state.h"
#include "gui/widget_list.h"

class MenuState : public State {
 public:
  void OnResize() override { Layout(); }
  void OnMouseMotion(int dx, int dy) override;
  void OnMouseWheel(int steps) override;
  void OnTextInput(int character) override;
  // The screen's widgets as last laid out (for tests and the layout checks).
  const WidgetList& Widgets() const { return widgets_; }
  // What the screen draws itself besides its widgets (pictures, boxes, lines of text), as
  // window rectangles of its current layout; the title logo and the corners are left out.
  virtual void DrawnRects(std::vector<MouseRect>& /*rects*/) const {}

 protected:
  virtual void Layout() = 0;
  // The frame's start: the menu render mode, the background blue and the menu snow. The
  // mode stays selected until the frame ends.
  void BeginMenuFrame(float dt);
  // True for a key event a menu acts on: a press, and for Return, Escape and letters only
  // a first press (holding Escape must not walk back through every screen).
  static bool Acts(GameKey key, bool release);
  // After a new layout: the focus back on the widget at `index` of the old list (the
  // layout makes the same widgets in the same order), or on none for -1.
  void RestoreFocus(int index);
  // The rectangles of a line drawn by DrawLine and DrawCentredLine (menu_style.h).
  static MouseRect LineRect(int x, int y, const std::string& text, unsigned size);
  static MouseRect CentredLineRect(int y, const std::string& text, unsigned size);

  WidgetList widgets_;
};
