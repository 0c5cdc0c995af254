#include "states/game_config_screen.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/sp_list.h"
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

// The window's size out of full screen in this run; the options' size before the shell
// has made a window.
ScreenSize RunWindowSize() {
  const ScreenSize own = g_stateManager.windowedSize;
  return own.width > 0 && own.height > 0 ? own : StartupScreenSize();
}

}  // namespace

void CGameConfig::Enter(ConfigEntry why) {
  entry_ = why;
  RequestState(*this);
}

void CGameConfig::OnEnter() {
  // Back from the controls screen, the values chosen here so far are kept.
  const ConfigEntry why = std::exchange(entry_, ConfigEntry::FromMenu);
  if (why == ConfigEntry::BackFromControls && choosers_[0] != nullptr) {
    Layout();
    PlayMusic(g_settings.config_music);
    return;
  }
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

// The window sizes offered: the display's sizes, the one the options give and the one this
// run's window has, smallest first.
std::vector<ScreenSize> CGameConfig::WindowSizes() {
  std::vector<ScreenSize> sizes = g_stateManager.displayModes;
  sizes.push_back(StartupScreenSize());
  sizes.push_back(RunWindowSize());
  auto less = [](const ScreenSize& a, const ScreenSize& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  };
  std::sort(sizes.begin(), sizes.end(), less);
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

int CGameConfig::WindowSizeIndex() const {
  const ScreenSize own = RunWindowSize();
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    if (sizes_[i] == own) return static_cast<int>(i);
  }
  return 0;
}

void CGameConfig::Layout() {
  const bool again = choosers_[0] != nullptr;
  if (again) {
    for (int i = 0; i < 4; ++i) values_[i] = choosers_[i]->Value();
  }
  const int focused = widgets_.FocusedIndex();
  widgets_.Reset();
  sizes_ = WindowSizes();
  const int W = g_screen.width, H = g_screen.height;
  const unsigned size = MenuFontSize(24), small = MenuFontSize(18), big = MenuFontSize(28);
  const int top = H * 24 / 100;
  const int left = (W - std::min(W - 32, static_cast<int>(550 * g_screen.scale))) / 2;
  const int right = W - left;
  // Seven rows, two lines naming the options file and the buttons below them.
  const int step = std::min(std::max(36, static_cast<int>(size * 1.6)),
                            (H * 96 / 100 - top - static_cast<int>(2.6f * small + 1.2f * big)) / 8);
  struct Row {
    int minimum, maximum, step;
    TextId label;
  };
  const Row rows[kRows] = {{0, 100, 5, kTextMusicVolume},
                           {0, 100, 5, kTextSoundVolume},
                           {0, LanguageCount() - 1, 1, kTextLanguage},
                           {1, 4, 1, kTextLevelOfDetail},
                           {0, 1, 1, kTextFullscreen},
                           {0, static_cast<int>(sizes_.size()) - 1, 1, kTextWindowSize}};
  const int shown[kRows] = {
      values_[0],       values_[1], values_[2], values_[3], g_stateManager.windowFullscreen,
      WindowSizeIndex()};
  // The arrows stand at the right end of each row, the value just before them.
  chooserX_ = right - TUpDown::Width();
  for (int i = 0; i < kRows; ++i) {
    const int y = top + i * step + (static_cast<int>(size) - TUpDown::Height()) / 2;
    choosers_[i] = widgets_.CreateUpDown(chooserX_, y, rows[i].minimum, rows[i].maximum, shown[i]);
    choosers_[i]->SetStep(rows[i].step);
  }
  controls_ =
      widgets_.CreateTextButton(Text(kTextControls) + " ...", left, top + kRows * step, size);
  const int fileY = top + (kRows + 1) * step;
  const int buttonsY = std::max(H * 84 / 100, fileY + static_cast<int>(2.6f * small));
  cancel_ = widgets_.CreateTextButton(Text(kTextCancel), left + 50, buttonsY, big);
  const std::string ok = Text(kTextOk);
  ok_ = widgets_.CreateTextButton(ok, right - LineWidth(ok, big) - 50, buttonsY, big);
  for (int i = 0; i < kRows; ++i) {
    labels_[i] =
        widgets_.CreateLabel(Text(rows[i].label), left, top + i * step, colors::White, size);
  }
  // The file's full path, whatever folder the game was started from.
  std::error_code error;
  std::filesystem::path file = std::filesystem::absolute(g_settings.options_file, error);
  const std::string path = error ? g_settings.options_file : file.lexically_normal().string();
  widgets_.CreateLabel(Text(kTextOptionsFileAt), -1, fileY, colors::White, small);
  widgets_.CreateLabel(FitByCuttingMiddle(path, small, W - 32), -1,
                       fileY + static_cast<int>(1.3f * small), colors::ValueBlue, small);
  if (again) RestoreFocus(focused);
}

std::string CGameConfig::ValueText(int row) const {
  const int v = choosers_[row]->Value();
  switch (row) {
    case 2:
      return v >= 0 && v < LanguageCount() ? Languages()[static_cast<std::size_t>(v)].name : "";
    case 4:
      return Text(v != 0 ? kTextOn : kTextOff);
    case 5:
      return v >= 0 && v < static_cast<int>(sizes_.size())
                 ? IntToText(sizes_[static_cast<std::size_t>(v)].width) + " x " +
                       IntToText(sizes_[static_cast<std::size_t>(v)].height)
                 : "";
    default:
      return IntToText(v);
  }
}

// Full screen and the window size take effect at once and are saved at once: the window
// the player sees is the one kept.
void CGameConfig::FollowDisplayChoice() {
  const bool fullscreen = choosers_[4]->Value() != 0;
  const int i = choosers_[5]->Value();
  if (i < 0 || i >= static_cast<int>(sizes_.size())) return;
  const ScreenSize size = sizes_[static_cast<std::size_t>(i)];
  CSettings& s = g_settings;
  const bool sizeChanged = !fullscreen && size != RunWindowSize();
  if (fullscreen == g_stateManager.windowFullscreen && !sizeChanged) return;
  s.fullscreen = fullscreen;
  g_stateManager.windowFullscreen = fullscreen;
  if (sizeChanged) {
    s.window_width = size.width;
    s.window_height = size.height;
    g_stateManager.windowedSize = size;
  }
  WriteOptions();
  g_stateManager.displayChanged = true;
}

// Where a row's value is drawn: ending a gap before the row's arrows.
int CGameConfig::ValueLeft(const std::string& value, unsigned size) const {
  return chooserX_ - static_cast<int>(12 * g_screen.scale) - LineWidth(value, size);
}

void CGameConfig::DrawnRects(std::vector<MouseRect>& rects) const {
  const unsigned size = MenuFontSize(24);
  for (int i = 0; i < kRows; ++i) {
    const std::string value = ValueText(i);
    rects.push_back(LineRect(ValueLeft(value, size), labels_[i]->y, value, size));
  }
}

void CGameConfig::OnFrame(float dt) {
  FollowDisplayChoice();
  BeginMenuFrame(dt);
  DrawMenuBackground(g_screen.scale);
  const unsigned size = MenuFontSize(24);
  // The window size matters only out of full screen.
  const bool windowed = choosers_[4]->Value() == 0;
  choosers_[5]->SetActive(windowed);
  for (int i = 0; i < kRows; ++i) {
    const bool focus = choosers_[i]->focus && labels_[i]->active;
    labels_[i]->SetColor(focus ? colors::HighlightYellow : colors::White);
    const std::string value = ValueText(i);
    DrawLine(ValueLeft(value, size), labels_[i]->y, value, size,
             i == 5 && !windowed ? colors::LightGrey : colors::ValueBlue);
  }
  widgets_.Draw();
}

void CGameConfig::Leave() {
  RequestState(g_gameTypeSelect);
}

// Nothing changed: nothing is written (the display rows were saved as they changed). A new
// language retranslates the texts and rebuilds the course catalogue, where the chosen
// course, held by its key, is found again.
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
