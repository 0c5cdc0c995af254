#include "states/game_config_screen.h"

#include <algorithm>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/game_context.h"
#include "gui/menu_style.h"
#include "render/font.h"
#include "states/screens.h"
#include "world/course.h"

namespace {

int LanguageCount() {
  return static_cast<int>(Languages().size());
}

}  // namespace

void CGameConfig::OnEnter() {
  // Back from the controls screen, the values chosen here so far are kept.
  if (g_stateManager.previous == &g_controls && choosers_[0] != nullptr) {
    Layout();
    PlayMusic(g_settings.config_music);
    return;
  }
  returnTo_ = g_stateManager.previous;
  const CSettings& s = g_settings;
  stored_[0] = std::clamp(s.music_volume, 0, 100);
  stored_[1] = std::clamp(s.sound_volume, 0, 100);
  stored_[2] = std::clamp(s.language, 0, LanguageCount() - 1);
  stored_[3] = std::clamp(s.detail_level, 1, 4);
  std::copy(std::begin(stored_), std::end(stored_), std::begin(values_));
  widgets_.Reset();
  choosers_[0] = nullptr;
  Layout();
  PlayMusic(g_settings.config_music);
}

void CGameConfig::Layout() {
  const bool again = choosers_[0] != nullptr;
  if (again) {
    for (int i = 0; i < 4; ++i) values_[i] = choosers_[i]->Value();
  }
  const int focused = widgets_.FocusedIndex();
  widgets_.Reset();
  const int W = g_screen.width, H = g_screen.height;
  const int top = H * 30 / 100;
  const int left = (W - std::min(W, static_cast<int>(550 * g_screen.scale))) / 2;
  const int right = W - left;
  const int step = std::max(36, static_cast<int>(MenuFontSize(24) * 1.6));
  struct Row {
    int minimum, maximum, step;
    TextId label;
  };
  const Row rows[4] = {{0, 100, 5, kTextMusicVolume},
                       {0, 100, 5, kTextSoundVolume},
                       {0, LanguageCount() - 1, 1, kTextLanguage},
                       {1, 4, 1, kTextLevelOfDetail}};
  const unsigned size = MenuFontSize(24);
  // The arrows stand at the right end of each row, the value just before them.
  chooserX_ = right - TUpDown::Width();
  for (int i = 0; i < 4; ++i) {
    const int y = top + i * step + (static_cast<int>(size) - TUpDown::Height()) / 2;
    choosers_[i] =
        widgets_.CreateUpDown(chooserX_, y, rows[i].minimum, rows[i].maximum, values_[i]);
    choosers_[i]->SetStep(rows[i].step);
  }
  const unsigned big = MenuFontSize(28);
  cancel_ = widgets_.CreateTextButton(Text(kTextCancel), left + 50, H * 80 / 100, big);
  const std::string ok = Text(kTextOk);
  ok_ = widgets_.CreateTextButton(ok, right - LineWidth(ok, big) - 50, H * 80 / 100, big);
  for (int i = 0; i < 4; ++i) {
    labels_[i] =
        widgets_.CreateLabel(Text(rows[i].label), left, top + i * step, colors::White, size);
  }
  controls_ = widgets_.CreateTextButton(Text(kTextControls) + " ...", left, top + 4 * step, size);
  if (again) RestoreFocus(focused);
}

void CGameConfig::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuBackground(g_screen.scale);
  const unsigned size = MenuFontSize(24);
  for (int i = 0; i < 4; ++i) {
    const bool focus = choosers_[i]->focus && labels_[i]->active;
    labels_[i]->SetColor(focus ? colors::HighlightYellow : colors::White);
    const int v = choosers_[i]->Value();
    const std::string value =
        i == 2 ? (v >= 0 && v < LanguageCount() ? Languages()[static_cast<std::size_t>(v)].name
                                                : std::string())
               : std::to_string(v);
    const int gap = static_cast<int>(12 * g_screen.scale);
    DrawLine(chooserX_ - gap - LineWidth(value, size), labels_[i]->y, value, size,
             colors::ValueBlue);
  }
  const unsigned small = MenuFontSize(20);
  const int H = g_screen.height;
  DrawCentredLine(H * 68 / 100, Text(kTextMoreOptions1), small, colors::LightGrey);
  DrawCentredLine(H * 72 / 100, Text(kTextMoreOptions2), small, colors::LightGrey);
  widgets_.Draw();
}

void CGameConfig::Leave() {
  if (returnTo_ != nullptr) {
    RequestState(*returnTo_);
  } else {
    RequestState(g_gameTypeSelect);
  }
}

// Nothing changed: nothing is written. A new language retranslates the texts and rebuilds
// the course catalogue, so the chosen course is forgotten.
void CGameConfig::ApplyConfiguration() {
  int v[4];
  for (int i = 0; i < 4; ++i) v[i] = choosers_[i]->Value();
  if (std::equal(std::begin(v), std::end(v), std::begin(stored_))) {
    Leave();
    return;
  }
  CSettings& s = g_settings;
  s.music_volume = std::clamp(v[0], 0, 100);
  SetMusicVolume(s.music_volume);
  s.sound_volume = v[1];
  s.detail_level = v[3];
  ApplyFontOption();
  if (v[2] != stored_[2]) {
    s.language = v[2];
    LoadTranslations(v[2]);
    g_context.course = nullptr;
    LoadCourseGroups();
  }
  WriteOptions();
  Leave();
}

void CGameConfig::Activate(const TWidget* widget) {
  if (widget == cancel_) {
    Leave();
  } else if (widget == ok_) {
    ApplyConfiguration();
  } else if (widget == controls_) {
    RequestState(g_controls);
  }
}

void CGameConfig::OnKey(GameKey k, bool release, int, int) {
  if (!Acts(k, release)) return;
  if (k == key::Letter('U')) {
    g_settings.menu_snow = !g_settings.menu_snow;
  } else if (k == key::Escape) {
    Leave();
  } else if (k == key::Return) {
    Activate(widgets_.Focused());
  } else {
    widgets_.Key(k, false);
  }
}

void CGameConfig::OnMouseButton(int button, bool pressed, int x, int y) {
  if (!pressed || button > 1) return;
  Activate(widgets_.Click(x, y));
}
