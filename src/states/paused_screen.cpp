#include "states/paused_screen.h"

#include "app/state_manager.h"
#include "data/settings.h"
#include "data/translations.h"
#include "gui/menu_style.h"
#include "race/camera.h"
#include "render/render_mode.h"
#include "states/screens.h"

void CPaused::OnFrame(float timeStep) {
  RaceSession& s = scene_.session;
  UpdateView(s.body, s.camera, 0);
  DrawRaceScene(scene_, switches_, timeStep);
  // How to go on, in the words of the device the player last used.
  ScopedRenderMode mode(MenuScreen);
  const TextId hint = g_stateManager.padLastUsed ? kTextPausedPad : kTextPausedKeys;
  DrawCentredLine(g_screen.height / 2, Text(hint), MenuFontSize(24), colors::HighlightYellow);
}

void CPaused::OnKey(GameKey k, bool release, int, int) {
  using namespace key;
  if (release || k == Letter('C')) return;
  if (k == Function(5)) {
    switches_.sky = !switches_.sky;
  } else if (k == Function(6)) {
    switches_.fog = !switches_.fog;
  } else if (k == Function(7)) {
    switches_.terrain = !switches_.terrain;
  } else if (k == Function(8)) {
    switches_.trees = !switches_.trees;
  } else {
    RequestState(g_racing);
  }
}

void CPaused::OnMouseButton(int, bool, int, int) {
  RequestState(g_racing);
}
