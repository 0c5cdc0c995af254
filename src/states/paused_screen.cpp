#include "states/paused_screen.h"

#include "app/state_manager.h"
#include "data/settings.h"
#include "data/translations.h"
#include "gui/hud.h"
#include "gui/menu_style.h"
#include "race/camera.h"
#include "render/drawables.h"
#include "render/render_mode.h"
#include "states/screens.h"

void CPaused::OnFrame(float timeStep) {
  RaceSession& s = scene_.session;
  UpdateView(s.body, s.camera, 0);
  DrawRaceScene(scene_, switches_, timeStep);
  // The scene dimmed, so that a pause never looks like a frozen game, and how to go on.
  if (scene_.capture.Taking()) {
    scene_.capture.Frame(timeStep);
    return;
  }
  ScopedRenderMode mode(MenuScreen);
  RectangleShape veil;
  veil.width = static_cast<float>(g_screen.width);
  veil.height = static_cast<float>(g_screen.height);
  veil.fill = kPauseVeil;
  DrawRectangle(veil);
  DrawCentredLine(g_screen.height / 2, Hint(), MenuFontSize(24), colors::HighlightYellow);
  scene_.capture.Frame(timeStep);
}

// How to go on, in the words of the device the player last used.
const std::string& CPaused::Hint() {
  return Text(g_stateManager.padLastUsed ? kTextPausedPad : kTextPausedKeys);
}

void CPaused::DrawnRects(std::vector<MouseRect>& rects) const {
  const unsigned size = MenuFontSize(24);
  const int width = LineWidth(Hint(), size);
  rects.push_back(
      {(g_screen.width - width) / 2, g_screen.height / 2, width, static_cast<int>(size)});
  if (g_settings.hud_visible) HudCornerRects(rects);
}

void CPaused::OnKey(GameKey k, bool release, int, int) {
  using namespace key;
  if (release) return;
  if (k == Letter('C')) {
    scene_.capture.Request();  // a picture of the race without the pause's veil
  } else if (k == Function(5)) {
    switches_.sky = !switches_.sky;
  } else if (k == Function(6)) {
    switches_.fog = !switches_.fog;
  } else if (k == Function(7)) {
    switches_.terrain = !switches_.terrain;
  } else if (k == Function(8)) {
    switches_.trees = !switches_.trees;
  } else {
    g_racing.Enter(RacingEntry::Resume);
  }
}

void CPaused::OnMouseButton(int, bool, int, int) {
  g_racing.Enter(RacingEntry::Resume);
}
