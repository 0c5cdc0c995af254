/*
 * Loads the lines of credits.lst with running pixel offsets and scrolls them up over the menu
 * background, starting over once every line has passed the top margin. OnEnter loads the list and
 * resets the scroll. Each OnFrame advances the scroll in ScrollOn, then draws the lines
 * LinesInView picks and then the leave hint. DrawnRects builds its rectangles from the same
 * LinesInView, HintTop and HintSize, so it matches the drawn frame.
 */
#include "states/credits_screen.h"

#include <algorithm>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"
#include "data/translations.h"
#include "gui/menu_style.h"
#include "render/font.h"
#include "states/screens.h"

namespace {

// The leave hint's top and size: its line stays under the scrolling text.
int HintTop() {
  return g_screen.height - static_cast<int>(44 * g_screen.scale);
}

unsigned HintSize() {
  return MenuFontSize(18);
}

}  // namespace

std::vector<CCreditLine> LoadCreditList() {
  std::vector<CCreditLine> lines;
  CSPList list;
  if (!list.Load(g_settings.data_dir, "credits.lst")) {
    LogMessage("could not load credits list");
    return lines;
  }
  int offset = 0;
  for (const std::string& line : list) {
    CCreditLine c;
    c.text = SPGetString(line, "text", "");
    c.size = SPGetFloat(line, "size", 1.0f);
    c.highlight = SPGetInt(line, "col", 0) != 0;
    offset += static_cast<int>(SPGetFloat(line, "offs", 0) * 1.2f * g_screen.scale);
    c.offset = offset;
    lines.push_back(c);
  }
  return lines;
}

unsigned CreditSize(const CCreditLine& line) {
  // The size is truncated to a whole step first, so 1.7 counts as 1 and gives 1 * 4 + 8 = 12. With
  // the font factor and the scale both at 1, the result is 13, since one is added after
  // truncating.
  const float size =
      (static_cast<int>(line.size) * 4 + 8) * g_fonts.fontScaleFactor * g_screen.scale;
  return size < 1 ? 0 : static_cast<unsigned>(size) + 1;
}

void CCredits::OnEnter() {
  lines_ = LoadCreditList();
  PlayMusic(g_settings.credits_music);
  scroll_ = 0;
  moving_ = true;
}

// A line is shown from when it is whole above the hint (a gap of half the hint's size)
// until its top has passed the top margin.
std::vector<CCredits::ShownLine> CCredits::LinesInView() const {
  std::vector<ShownLine> shown;
  const float top = 165 * g_screen.scale;
  const float H = static_cast<float>(g_screen.height);
  const float bottom = static_cast<float>(HintTop()) - static_cast<float>(HintSize()) / 2;
  for (const CCreditLine& line : lines_) {
    // At scroll 0, a line with offset 0 starts at H - top, which is 435 in a 600 pixel window at
    // scale 1.
    const float y = (H - top) - scroll_ + static_cast<float>(line.offset);
    const unsigned size = CreditSize(line);
    // A line is dropped once it is more than 10 scaled pixels above the top margin, or while its
    // bottom reaches into the room kept for the hint.
    if (size == 0 || y < top - 10 * g_screen.scale || y + static_cast<float>(size) > bottom) {
      continue;
    }
    shown.push_back({static_cast<int>(y), size, &line});
  }
  return shown;
}

void CCredits::ScrollOn(float dt) {
  const float top = 165 * g_screen.scale;
  const float H = static_cast<float>(g_screen.height);
  if (moving_) scroll_ += dt * 30;
  // The largest y is the lowest line. Because it starts at 0, lines that are all above the window
  // count as passed. An empty list never resets the scroll.
  float lowest = 0;
  for (const CCreditLine& line : lines_) {
    lowest = std::max(lowest, (H - top) - scroll_ + static_cast<float>(line.offset));
  }
  // Once the lowest line has passed the top margin the credits start again.
  if (!lines_.empty() && lowest < top) scroll_ = 0;
}

void CCredits::DrawnRects(std::vector<MouseRect>& rects) const {
  for (const ShownLine& l : LinesInView()) {
    rects.push_back(CentredLineRect(l.y, l.line->text, l.size));
  }
  rects.push_back(CentredLineRect(HintTop(), Text(kTextCreditsLeave), HintSize()));
}

void CCredits::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuBackground(g_screen.scale);
  ScrollOn(dt);
  for (const ShownLine& l : LinesInView()) {
    DrawCentredLine(l.y, l.line->text, l.size,
                    l.line->highlight ? colors::HighlightYellow : colors::White);
  }
  // How to leave, below the lowest line the credits scroll through.
  DrawCentredLine(HintTop(), Text(kTextCreditsLeave), HintSize(), colors::White);
  if (g_settings.ice_cursor) DrawCursor();
}

void CCredits::OnKey(GameKey k, bool release, int, int) {
  // M and U stay on this screen. Every other key that Acts lets through goes to the game type
  // selection.
  if (!Acts(k, release)) return;
  if (k == key::Letter('M')) {
    moving_ = !moving_;
  } else if (k == key::Letter('U')) {
    g_settings.menu_snow = !g_settings.menu_snow;
  } else {
    RequestState(g_gameTypeSelect);
  }
}

// Only presses leave this screen, and releases are ignored here and for the mouse.
void CCredits::OnJoystickButton(int, bool pressed) {
  if (pressed) RequestState(g_gameTypeSelect);
}

void CCredits::OnMouseButton(int, bool pressed, int, int) {
  if (pressed) RequestState(g_gameTypeSelect);
}
