/*
 * Runs the cup screen, keeping the cup's progress across visits and drawing either the races still
 * to drive or the cup's outcome. Enter records why the screen is entered, and OnEnter consumes
 * that reason once to start, update or keep the progress before calling Layout. Layout fills
 * geometry_, head_ and requirements_, which OnFrame and DrawnRects then read, so those two must
 * agree on every position. The lives helpers build one LivesLayout that both drawing and the
 * rectangle list use.
 */
#include "states/event_screen.h"

#include <algorithm>
#include <utility>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/events.h"
#include "game/game_context.h"
#include "gui/menu_style.h"
#include "render/drawables.h"
#include "render/font.h"
#include "render/texture.h"
#include "states/screens.h"
#include "world/course.h"

namespace {

constexpr Color4 kLifeBoxFill{115, 166, 217, 255};

}  // namespace

LivesLayout LayOutLives(int windowWidth, int y, int races, int lives) {
  LivesLayout l;
  // More lives than three full boxes can hold, or no races, returns boxWidth 0, which the callers
  // read as no boxes.
  if (races <= 0 || lives > 3 * races) return l;
  // The boxes are 40 * races + 8 wide with 4 pixels between them, 120 * races + 32 in all, and
  // centred. With 3 races in an 800 pixel window, x0 is 204 and the boxes start at 204, 336 and
  // 468.
  const int x0 = (windowWidth - 120 * races - 32) / 2;
  l.boxX = {x0, x0 + 40 * races + 12, x0 + 80 * races + 24};
  l.boxWidth = 40 * races + 8;
  for (int i = 0; i < lives; ++i) {
    // Each box fills before the next one. With 3 races, lives 3 and 4 go into the second box at x
    // 342 and 382.
    const int box = std::min(i / races, 2);
    l.icons.push_back({l.boxX[static_cast<std::size_t>(box)] + (i % races) * 40 + 6, y + 4});
  }
  return l;
}

namespace {

// "Lives: N" at the left of the boxes, centred above them when the window has no room
// there, alone when there are no boxes; the line's top-left corner.
struct LivesLabel {
  std::string text;
  unsigned size = 0;
  int x = -1, y = 0;  // x -1: centred on the window
};

LivesLabel PlaceLivesLabel(const LivesLayout& l, int y, int lives) {
  // x stays -1, which means centred, unless it is set below.
  LivesLabel label{Text(kTextLivesColon) + " " + IntToText(lives), MenuFontSize(20)};
  const int labelX = l.boxX[0] - 12 - LineWidth(label.text, label.size);
  const int lineHeight = static_cast<int>(label.size * 1.2);
  // If the label would start left of x 4, it moves 2 pixels above the boxes and stays centred.
  // Otherwise it is centred vertically on the 40 pixel boxes and placed 12 pixels left of the
  // first box. With no boxes, it is centred on the window.
  if (l.boxWidth > 0 && labelX < 4) {
    label.y = y - lineHeight - 2;
  } else {
    label.y = y + (40 - lineHeight) / 2;
    if (l.boxWidth > 0) label.x = labelX;
  }
  return label;
}

}  // namespace

void DrawLives(int y, int races, int lives) {
  const LivesLayout l = LayOutLives(g_screen.width, y, races, lives);
  const LivesLabel label = PlaceLivesLabel(l, y, lives);
  if (label.x < 0) {
    DrawCentredLine(label.y, label.text, label.size, colors::White);
  } else {
    DrawLine(label.x, label.y, label.text, label.size, colors::White);
  }
  if (l.boxWidth == 0) return;
  for (int x : l.boxX) DrawFramedBox(x, y, l.boxWidth, 40, 1, kLifeBoxFill, colors::Black, 1.0f);
  Sprite icon;
  icon.texture = GetCommonTexture(21);
  // Without the icon texture, the boxes stay empty.
  if (icon.texture == nullptr) return;
  icon.width = icon.texture->width;
  icon.height = icon.texture->height / 2;  // the upper half
  for (const auto& [x, top] : l.icons) {
    icon.x = static_cast<float>(x);
    icon.y = static_cast<float>(top);
    DrawSprite(icon);
  }
}

void LivesRects(int y, int races, int lives, std::vector<MouseRect>& rects) {
  const LivesLayout l = LayOutLives(g_screen.width, y, races, lives);
  const LivesLabel label = PlaceLivesLabel(l, y, lives);
  const int width = LineWidth(label.text, label.size);
  // The label's rectangle is one font size high, and a centred label starts at half of the window
  // width less the text width.
  rects.push_back({label.x < 0 ? (g_screen.width - width) / 2 : label.x, label.y, width,
                   static_cast<int>(label.size)});
  if (l.boxWidth == 0) return;
  for (int x : l.boxX) rects.push_back({x, y, l.boxWidth, 40});
}

int CEvent::Races() const {
  const CCupDef* cup = ContextCup();
  // This is 0 without a cup, which leaves every loop over the races empty.
  return cup != nullptr ? static_cast<int>(cup->races.size()) : 0;
}

const CRaceDef* CEvent::CurrentRace() const {
  const int i = progress_.race;
  // Any index outside the cup's races gives no current race, and OnFrame and DrawnRects treat that
  // as nothing to play.
  if (i < 0 || i >= Races()) return nullptr;
  return ContextCup()->races[static_cast<std::size_t>(i)];
}

void CEvent::Enter(CupEntry why) {
  entry_ = why;
  RequestState(*this);
}

// A cup starts afresh only when chosen on the cup selection, and takes a race's result
// only on the way back from the race-over screen; any other way in (a race that failed to
// load, "No" to leaving the cup) finds the cup as it was.
void CEvent::OnEnter() {
  // Exchange resets entry_ to Back, so any later entry that does not go through Enter finds the
  // cup as it was.
  const CupEntry why = std::exchange(entry_, CupEntry::Back);
  if (why == CupEntry::Chosen) {
    progress_ = StartCupProgress(Races());
  } else if (why == CupEntry::RaceOver && g_context.game_type == 1) {
    if (ApplyRaceResult(progress_, Races(), g_context.race_result)) {
      AddPassedCup(*ContextCup());
    }
  }
  widgets_.Reset();
  // Clearing race_ tells Layout that there is no old focus to restore.
  race_ = nullptr;
  Layout();
  widgets_.SetFocus(progress_.ready == CupReady::Racing ? race_ : ok_);
  PlayMusic(g_settings.menu_music);
}

// The cup's name and its description, wrapped to the race list's width, from a fifth of
// the window down; the y below them.
int CEvent::LayOutHead() {
  head_.clear();
  const CCupDef* cup = ContextCup();
  const unsigned big = MenuFontSize(32), small = MenuFontSize(18);
  int y = g_screen.height * 20 / 100;
  head_.push_back(widgets_.CreateLabel(cup != nullptr ? cup->name : "", -1, y, colors::White, big));
  y += static_cast<int>(big * 1.2);
  if (cup == nullptr) return y;
  // The current font size is set to the description's size before wrapping. The wrap width comes
  // from geometry_.w, which Layout sets before calling here.
  g_fonts.currentSize = small;
  for (std::string line : WrapText(cup->desc, static_cast<float>(geometry_.w))) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Trailing spaces are trimmed so that each centred line is measured without them.
    head_.push_back(widgets_.CreateLabel(line, -1, y, colors::NightBlue, small));
    y += static_cast<int>(small * 1.2);
  }
  return y;
}

// From the top: the cup's name and description, the lives, the races, what the next race
// asks, and the buttons, pushed below the table when the window is too low for it.
void CEvent::Layout() {
  // The focus index is kept across the rebuild only when widgets already exist; -2 means there is
  // none to restore.
  const int focused = race_ != nullptr ? widgets_.FocusedIndex() : -2;
  widgets_.Reset();
  const int W = g_screen.width, H = g_screen.height;
  const float s = g_screen.scale;
  Geometry& q = geometry_;
  q.w = std::min(W, static_cast<int>(800 * s));
  q.left = (W - q.w) / 2;
  q.right = W - q.left;
  // At scale 1 a row is 48 pixels, so four races give a list box 4 * 48 + 20 = 212 pixels high,
  // which is the size DrawRaceList frames.
  q.rowStep = static_cast<int>(32 * s / 0.8) + 8;
  const int headBottom = LayOutHead();
  // The lives start at a third of the window, or lower if the head runs further down. The list
  // follows 52 pixels below, which leaves room for the 40 pixel boxes.
  q.livesTop = std::max(H * 33 / 100, headBottom + 8);
  q.listTop = q.livesTop + 52;
  const int listBottom = q.listTop + q.rowStep * Races() + 20;
  const CRaceDef* race = CurrentRace();
  requirements_ = race != nullptr
                      ? LayOutRequirements(*race, W / 2, listBottom + 10, MenuFontSize(20))
                      : RequirementsTable{};
  const unsigned big = MenuFontSize(28);
  // An empty table has top and height 0, which puts Back and Race at 80% of the height. A table
  // that reaches lower pushes them 4 pixels below it, while Ok stays at 80%.
  const int buttonsY = std::max(H * 80 / 100, requirements_.top + requirements_.height + 4);
  back_ = widgets_.CreateTextButton(Text(kTextBack), q.left + 100, buttonsY, big);
  const std::string go = Text(kTextRace);
  race_ = widgets_.CreateTextButton(go, q.right - LineWidth(go, big) - 100, buttonsY, big);
  ok_ = widgets_.CreateTextButton(Text(kTextOk), -1, H * 80 / 100, big);
  const bool racing = progress_.ready == CupReady::Racing && race != nullptr;
  // The cup's name and description show only while a race is still to be driven.
  for (TLabel* label : head_) label->SetVisible(racing);
  if (focused != -2) RestoreFocus(focused);
}

void CEvent::DrawRaceList() const {
  const Geometry& q = geometry_;
  const float s = g_screen.scale;
  const CCupDef* cup = ContextCup();
  const int n = Races();  // 0 without a cup
  DrawFramedBox(q.left, q.listTop, q.w, n * q.rowStep + 20, 3, colors::BackgroundBlue,
                colors::White, 1.0f);
  const unsigned size = MenuFontSize(24), small = MenuFontSize(15);
  for (int i = 0; i < n; ++i) {
    const CRaceDef& race = *cup->races[static_cast<std::size_t>(i)];
    const CourseEntry* course = RaceCourse(race);
    const int y = q.listTop + i * q.rowStep;
    const bool current = i == progress_.race;
    // A race without a course entry shows its dir, and the current race is drawn in yellow.
    DrawLine(q.left + 29, y + 10, course != nullptr ? course->name : race.dir, size,
             current ? colors::HighlightYellow : colors::White);
    const std::string conditions = RaceConditionsText(race);
    // The conditions end 16 pixels left of the checkbox column and are centred against the larger
    // name text. Races before the current one are ticked.
    DrawLine(q.right - static_cast<int>(50 * s / 0.8) - 16 - LineWidth(conditions, small),
             y + 10 + static_cast<int>(size - small) / 2, conditions, small,
             current ? colors::White : colors::NightBlue);
    TCheckbox box(q.right - static_cast<int>(50 * s / 0.8), y + 14, 32, "", size);
    box.checked = i < progress_.race;
    box.Draw();
  }
}

void CEvent::DrawnRects(std::vector<MouseRect>& rects) const {
  const Geometry& q = geometry_;
  const float s = g_screen.scale;
  // These rectangles follow OnFrame. There are none without a race, lives at 35% plus the two
  // outcome lines once the cup is decided, and otherwise the list rows and the table.
  const bool playable = CurrentRace() != nullptr;
  const bool racing = progress_.ready == CupReady::Racing;
  if (!playable) return;
  LivesRects(racing ? q.livesTop : g_screen.height * 35 / 100, Races(), progress_.lives, rects);
  if (!racing) {
    const int H = g_screen.height;
    const unsigned size = MenuFontSize(28);
    const bool won = progress_.ready == CupReady::Won;
    rects.push_back(
        CentredLineRect(H * 50 / 100, Text(won ? kTextCupWon : kTextNotAdvanced), size));
    rects.push_back(CentredLineRect(
        H * 60 / 100,
        won ? Text(kTextReachedLevel) + " " + IntToText(CupLevel(progress_.lives, Races()))
            : Text(kTextNoLivesLeft),
        size));
    return;
  }
  rects.push_back({q.left, q.listTop, q.w, Races() * q.rowStep + 20});
  const unsigned size = MenuFontSize(24), small = MenuFontSize(15);
  for (int i = 0; i < Races(); ++i) {
    const CRaceDef& race = *ContextCup()->races[static_cast<std::size_t>(i)];
    const CourseEntry* course = RaceCourse(race);
    const int y = q.listTop + i * q.rowStep;
    rects.push_back(
        LineRect(q.left + 29, y + 10, course != nullptr ? course->name : race.dir, size));
    const std::string conditions = RaceConditionsText(race);
    rects.push_back(
        LineRect(q.right - static_cast<int>(50 * s / 0.8) - 16 - LineWidth(conditions, small),
                 y + 10 + static_cast<int>(size - small) / 2, conditions, small));
    rects.push_back(
        TCheckbox(q.right - static_cast<int>(50 * s / 0.8), y + 14, 32, "", size).Bounds());
  }
  const RequirementsTable& t = requirements_;
  rects.push_back({t.left, t.top, t.width, t.height});
  for (const RequirementsTable::Cell& cell : t.cells) {
    rects.push_back(LineRect(cell.x, cell.y, cell.text, t.size));
  }
}

void CEvent::DrawOutcome() const {
  const int H = g_screen.height;
  const unsigned size = MenuFontSize(28);
  // A won cup shows the level CupLevel gives for the lives left and the race count, and a lost cup
  // shows both lines in light red.
  if (progress_.ready == CupReady::Won) {
    DrawCentredLine(H * 50 / 100, Text(kTextCupWon), size, colors::White);
    DrawCentredLine(H * 60 / 100,
                    Text(kTextReachedLevel) + " " + IntToText(CupLevel(progress_.lives, Races())),
                    size, colors::White);
  } else {
    DrawCentredLine(H * 50 / 100, Text(kTextNotAdvanced), size, colors::LightRed);
    DrawCentredLine(H * 60 / 100, Text(kTextNoLivesLeft), size, colors::LightRed);
  }
}

void CEvent::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuBackground(g_screen.scale);
  const bool playable = CurrentRace() != nullptr;
  const bool racing = progress_.ready == CupReady::Racing;
  if (playable && racing) {
    DrawRaceList();
    DrawRequirements(requirements_, -1);
  }
  if (playable && !racing) DrawOutcome();
  if (playable) {
    DrawLives(racing ? geometry_.livesTop : g_screen.height * 35 / 100, Races(), progress_.lives);
  }
  // Visibility is reset every frame. Race shows only while racing with a race, Back while racing
  // or with no race, and Ok only once a cup with a current race is decided.
  race_->SetVisible(racing && playable);
  race_->SetActive(racing && playable);
  back_->SetVisible(racing || !playable);
  back_->SetActive(racing || !playable);
  ok_->SetVisible(!racing && playable);
  ok_->SetActive(!racing && playable);
  widgets_.Draw();
}

void CEvent::StartCupRace() {
  const CRaceDef* race = CurrentRace();
  // Without a race to drive, or when PrepareCupRace fails, the screen goes back to the cup
  // selection instead of loading.
  if (progress_.ready != CupReady::Racing || race == nullptr || !PrepareCupRace(*race)) {
    g_eventSelect.Enter(CupSelectEntry::BackFromCup);
    return;
  }
  g_loading.Load(RaceOrigin::Cup);
}

void CEvent::OnKey(GameKey k, bool release, int, int) {
  if (!Acts(k, release)) return;
  if (k == key::Letter('U')) {
    g_settings.menu_snow = !g_settings.menu_snow;
  } else if (k == key::Return && widgets_.Focused() == race_ && race_->active) {
    StartCupRace();
  } else if (k == key::Return || k == key::Escape) {
    Leave();
  } else {
    widgets_.Key(k, false);
  }
}

void CEvent::OnMouseButton(int button, bool pressed, int x, int y) {
  // Only presses of buttons 0 and 1 count.
  if (!pressed || button > 1) return;
  const TWidget* hit = widgets_.Click(x, y);
  if (hit == race_) {
    StartCupRace();
  } else if (hit == back_ || hit == ok_) {
    Leave();
  }
}

// Back to the cup selection; with a race driven in a cup still under way, only after the
// question whether to lose that progress.
void CEvent::Leave() {
  const bool inProgress = progress_.ready == CupReady::Racing && progress_.driven > 0;
  if (inProgress) {
    RequestState(leave_);
  } else {
    g_eventSelect.Enter(CupSelectEntry::BackFromCup);
  }
}
