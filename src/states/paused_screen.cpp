#include "states/paused_screen.h"

#include "app/state_manager.h"
#include "data/settings.h"
#include "data/translations.h"
#include "gui/menu_style.h"
#include "race/camera.h"
#include "render/drawables.h"
#include "render/render_mode.h"
#include "states/screens.h"

void CPaused::OnFrame(float timeStep) {
  RaceSession& s = scene_.session;
  UpdateView(s.body, s.camera, 0);
  DrawRaceScene(scene_, switches_, timeStep);
  // The scene dimmed, so that a pause never looks like a frozen game, and how to go on in
  // the words of the device the player last used.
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
  const TextId hint = g_stateManager.padLastUsed ? kTextPausedPad : kTextPausedKeys;
  DrawCentredLine(g_screen.height / 2, Text(hint), MenuFontSize(24), colors::HighlightYellow);
  scene_.capture.Frame(timeStep);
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
