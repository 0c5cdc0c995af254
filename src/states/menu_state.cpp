/*
 * Shared input and frame helpers for menu screens. Pointer, wheel and text events go on to the
 * screen's widget list, and BeginMenuFrame starts each frame. Acts filters keys, RestoreFocus
 * brings back the focus after a new layout, and the two rectangle helpers measure drawn lines for
 * DrawnRects.
 */
#include "states/menu_state.h"

#include "app/state_manager.h"
#include "data/settings.h"
#include "gui/menu_snow.h"
#include "gui/menu_style.h"
#include "render/render_mode.h"

void MenuState::OnMouseMotion(int dx, int dy) {
  // The widgets get both the motion and the absolute pointer; the menu snow follows the pointer
  // too.
  widgets_.MouseMove(dx, dy, g_mouseX, g_mouseY);
  MenuSnowPointer(g_mouseX, g_mouseY);
}

void MenuState::OnMouseWheel(int steps) {
  widgets_.Wheel(steps, g_mouseX, g_mouseY);
}

void MenuState::OnTextInput(int character) {
  // Characters of 0 or less are dropped.
  if (character > 0) widgets_.TextInput(static_cast<std::uint32_t>(character));
}

void MenuState::BeginMenuFrame(float dt) {
  SelectRenderMode(RenderMode::MenuScreen);
  ClearToBackground();
  UpdateAndDrawMenuSnow(dt);
}

bool MenuState::Acts(GameKey k, bool release) {
  if (release) return false;
  // While keyRepeat is set, Return, Escape and A to Z are refused; other keys, such as the arrows,
  // still act. The letter test assumes A to Z are contiguous among the GameKey values.
  if (!g_stateManager.keyRepeat) return true;
  return !(k == key::Return || k == key::Escape || (k >= key::A && k <= key::Z));
}

void MenuState::RestoreFocus(int index) {
  // Any negative index clears the focus. An index past the new list's end leaves the focus as it
  // was.
  if (index < 0) {
    widgets_.ClearFocus();
  } else if (TWidget* w = widgets_.At(static_cast<std::size_t>(index))) {
    widgets_.SetFocus(w);
  }
}

MouseRect MenuState::LineRect(int x, int y, const std::string& text, unsigned size) {
  // The height is the font size in pixels.
  return {x, y, LineWidth(text, size), static_cast<int>(size)};
}

MouseRect MenuState::CentredLineRect(int y, const std::string& text, unsigned size) {
  const int width = LineWidth(text, size);
  return {(g_screen.width - width) / 2, y, width, static_cast<int>(size)};
}
