#include "states/help_screen.h"

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "gui/menu_style.h"
#include "states/screens.h"

void CHelp::OnEnter() {
  Layout();
  PlayMusic(g_settings.credits_music);
}

void CHelp::Layout() {
  widgets_.Reset();
  const int H = g_screen.height;
  widgets_.CreateLabel(Text(kTextKeyboardFunctions), 40, H * 5 / 100, colors::White,
                       MenuFontSize(24));
  const unsigned size = MenuFontSize(20);
  const int step = static_cast<int>(size * 1.4);
  for (int i = 0; i < 13; ++i) {
    widgets_.CreateLabel(Text(kTextHelpViewMode + i), 40, H * 15 / 100 + i * step, colors::White,
                         size);
  }
  widgets_.CreateLabel(Text(kTextPressAnyKeyToReturn), -1, H * 90 / 100, colors::White, size);
}

void CHelp::OnFrame(float dt) {
  BeginMenuFrame(dt);
  widgets_.Draw();
}

void CHelp::OnKey(GameKey k, bool release, int, int) {
  if (Acts(k, release) && g_stateManager.previous != nullptr) {
    RequestState(*g_stateManager.previous);
  }
}

void CHelp::OnMouseButton(int, bool pressed, int, int) {
  if (pressed && g_stateManager.previous != nullptr) RequestState(*g_stateManager.previous);
}
