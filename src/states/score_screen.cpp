/*
 * Shows the highscores of one course, chosen with two up-downs: the first picks a group by its
 * position in the group map, the second a course inside that group. Layout builds the widgets and
 * the Geometry that places the table. Update runs each frame, follows the group chooser, and
 * restarts the course at 0 when the group changes. ListCells turns the shown list into placed
 * texts, which serve both for drawing and for mouse rectangles. Every key reaches the widgets
 * first, then may load, save, quit or leave.
 */
#include "states/score_screen.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/highscores.h"
#include "gui/menu_style.h"
#include "states/screens.h"
#include "world/course.h"

namespace {

// The groups sit in a std::map, so position n is the n-th folder name in key order, reached by
// stepping from the start; a position out of range gives nullptr.
const CourseGroup* GroupAt(int position) {
  const auto& groups = CourseGroups();
  if (position < 0 || position >= static_cast<int>(groups.size())) return nullptr;
  return &std::next(groups.begin(), position)->second;
}

// A missing group counts 0 courses, which makes the course chooser's maximum -1.
int CourseCount(int group) {
  const CourseGroup* g = GroupAt(group);
  return g != nullptr ? static_cast<int>(g->courses.size()) : 0;
}

// Where "default" stands in the group order; the first group when there is none.
int DefaultGroupPosition() {
  const auto& groups = CourseGroups();
  const auto found = groups.find("default");
  return found == groups.end() ? 0 : static_cast<int>(std::distance(groups.begin(), found));
}

}  // namespace

// The group chooser and the group it was last seen at both start on "default", so the
// group shown is the group chosen, on every visit.
void CScore::OnEnter() {
  PlayMusic(g_settings.menu_music);
  group_ = DefaultGroupPosition();
  const CourseGroup* g = GroupAt(group_);
  groupName_ = g != nullptr ? g->name : "";
  widgets_.Reset();
  // With no group chooser, Layout takes this as a first layout: course 0 and no focus to restore,
  // instead of reading the widgets of the last visit.
  groupChooser_ = nullptr;
  Layout();
}

void CScore::Layout() {
  int course = 0;
  int focused = -2;  // none to restore on a first layout
  // On a later layout the course value and the focus are read before the widgets are rebuilt, so
  // the chosen course and the focused widget survive the rebuild.
  if (groupChooser_ != nullptr) {
    Update();
    course = courseChooser_->Value();
    focused = widgets_.FocusedIndex();
  }
  widgets_.Reset();
  const float s = g_screen.scale;
  const int W = g_screen.width, H = g_screen.height;
  Geometry& q = geometry_;
  // At most 550 scaled pixels, and narrower when the window leaves less room than an up-down plus
  // 16 px on each side.
  q.w = std::min(static_cast<int>(550 * s), W - 2 * (TUpDown::Width() + 16));
  q.h = static_cast<int>(50 * s);
  q.boxTop = H * 28 / 100;
  q.left = (W - std::min(W, q.w)) / 2;
  q.right = W - q.left;
  q.lineHeight = static_cast<int>(static_cast<float>(MenuFontSize(20)) * 1.2f);
  // Below the course's frame (which ends at boxTop + 2h + 18), also in windows too low for
  // the list to start at 46 % of the height.
  q.listTop = std::max(H * 46 / 100, q.boxTop + 2 * q.h + 18 + q.lineHeight / 2);
  q.c1 = static_cast<int>(115 * s);
  q.c2 = static_cast<int>(250 * s);
  q.c3 = static_cast<int>(375 * s);
  const int groups = static_cast<int>(CourseGroups().size());
  const int arrowsDown = (q.h - TUpDown::Height()) / 2;
  groupChooser_ =
      widgets_.CreateUpDown(q.right + 8, q.boxTop - 2 + arrowsDown, 0, groups - 1, group_);
  courseChooser_ = widgets_.CreateUpDown(q.right + 8, q.boxTop + q.h + 18 + arrowsDown, 0,
                                         CourseCount(group_) - 1, course);
  back_ = widgets_.CreateTextButton(Text(kTextBack), -1, H * 85 / 100, MenuFontSize(28));
  widgets_.CreateLabel(Text(kTextHighscoreList), -1, H * 18 / 100, colors::White, MenuFontSize(36));
  const unsigned medium = MenuFontSize(24);
  groupText_ = widgets_.CreateFramedText(q.left, q.boxTop - 2, q.w, q.h,
                                         CourseGroupTitle(groupName_), medium, true);
  courseText_ = widgets_.CreateFramedText(q.left, q.boxTop + q.h + 18, q.w, q.h, "", medium, true);
  if (focused != -2) RestoreFocus(focused);
  Update();
}

void CScore::Update() {
  // A new group restarts the course at 0 and bounds it by the group's course count: a group of 3
  // courses allows 0..2.
  if (groupChooser_->Value() != group_) {
    group_ = groupChooser_->Value();
    const CourseGroup* g = GroupAt(group_);
    groupName_ = g != nullptr ? g->name : "";
    courseChooser_->SetMaximum(CourseCount(group_) - 1);
    courseChooser_->SetValue(0);
    groupText_->SetText(CourseGroupTitle(groupName_));
  }
  groupText_->FollowFocus(groupChooser_->focus);
  courseText_->FollowFocus(courseChooser_->focus);
  courseText_->SetText(CourseName());
}

std::string CScore::CourseDir() const {
  const CourseGroup* g = GroupAt(group_);
  const int c = courseChooser_ != nullptr ? courseChooser_->Value() : 0;
  // Returns an empty dir when the group is gone or the chooser points past its courses, and
  // ShownList takes that as no list.
  if (g == nullptr || c < 0 || c >= static_cast<int>(g->courses.size())) return "";
  return g->courses[static_cast<std::size_t>(c)].dir;
}

std::string CScore::CourseName() const {
  const CourseGroup* g = GroupAt(group_);
  const int c = courseChooser_ != nullptr ? courseChooser_->Value() : 0;
  if (g == nullptr || c < 0 || c >= static_cast<int>(g->courses.size())) return "";
  return g->courses[static_cast<std::size_t>(c)].name;
}

const CScoreList* CScore::ShownList() const {
  const std::string dir = CourseDir();
  if (dir.empty()) return nullptr;
  const CScoreList* list = FindScoreList(g_highscores.table, groupName_, dir);
  // A list with no scores counts as absent, so the table shows "no entries".
  return list != nullptr && list->numScores > 0 ? list : nullptr;
}

// The shown list's texts where they stand: place, points, player, herring and time on each
// row, "no entries" alone where the list would start. Each column starts at its place in the
// frame's layout or, when the column before is wider (a long name), a font size after it;
// a table grown too wide for the window moves left until it fits.
std::vector<CScore::Cell> CScore::ListCells() const {
  const Geometry& q = geometry_;
  const unsigned size = MenuFontSize(20);
  const CScoreList* list = ShownList();
  if (list == nullptr) {
    const int width = LineWidth(Text(kTextNoEntries), size);
    return {{(g_screen.width - width) / 2, q.listTop, Text(kTextNoEntries)}};
  }
  constexpr int kColumns = 5;
  std::vector<std::array<std::string, kColumns>> rows;
  std::array<int, kColumns> widths{};
  for (int d = 0; d < list->numScores; ++d) {
    const CScoreEntry& e = list->scores[static_cast<std::size_t>(d)];
    rows.push_back({Text(static_cast<TextId>(kText1st + d)), IntToText(e.points), e.player,
                    IntToText(e.herring) + "  " + Text(kTextHerrings),
                    FloatToText(e.time, 1) + "  " + Text(kTextSec)});
    for (std::size_t c = 0; c < kColumns; ++c) {
      widths[c] = std::max(widths[c], LineWidth(rows.back()[c], size));
    }
  }
  const std::array<int, kColumns> at = {0, q.h, q.c1, q.c2, q.c3};
  std::array<int, kColumns> x{};
  for (std::size_t c = 0; c < kColumns; ++c) {
    x[c] = q.left + at[c];
    // Each column starts at its frame position, or one font size past the widest text before it.
    // At scale 1 with left 100, h 50 and size 20, x[1] is 150; widths[1] of 40 keeps column 2 at
    // 215, while a 60 px name pushes it to 230.
    if (c > 0) x[c] = std::max(x[c], x[c - 1] + widths[c - 1] + static_cast<int>(size));
  }
  // How far the last column's right edge passes a point 8 px short of the window's right edge;
  // negative when the table fits.
  const int overflow = x[kColumns - 1] + widths[kColumns - 1] - (g_screen.width - 8);
  std::vector<Cell> cells;
  for (std::size_t d = 0; d < rows.size(); ++d) {
    const int y = q.listTop + static_cast<int>(d) * q.lineHeight;
    for (std::size_t c = 0; c < kColumns; ++c) {
      // Every column shifts left by the overflow, clamped so that a table that fits does not move
      // and the first column stops 8 px from the left edge.
      cells.push_back({x[c] - std::clamp(overflow, 0, x[0] - 8), y, rows[d][c]});
    }
  }
  return cells;
}

void CScore::DrawnRects(std::vector<MouseRect>& rects) const {
  const unsigned size = MenuFontSize(20);
  // Uses the same cells as DrawList, so the reported rectangles match the drawn text.
  for (const Cell& c : ListCells()) rects.push_back(LineRect(c.x, c.y, c.text, size));
}

void CScore::DrawList() const {
  const unsigned size = MenuFontSize(20);
  for (const Cell& c : ListCells()) DrawLine(c.x, c.y, c.text, size, colors::White);
}

void CScore::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuBackground(g_screen.scale);
  Update();
  DrawList();
  widgets_.Draw();
}

void CScore::Leave() {
  RequestState(g_gameTypeSelect);
}

void CScore::OnKey(GameKey k, bool release, int, int) {
  widgets_.Key(k, release);
  // The widgets see every key; only keys that Acts accepts go on to the shortcuts below.
  if (!Acts(k, release)) return;
  if (k == key::Letter('L')) {
    LoadHighscores();
  } else if (k == key::Letter('S')) {
    SaveHighscores();
  } else if (k == key::Letter('Q')) {
    RequestQuit();
  } else if (k == key::Escape || k == key::Return) {
    Leave();
  }
}

void CScore::OnMouseButton(int button, bool pressed, int x, int y) {
  // Only presses of buttons 0 and 1 count, and a click on Back leaves.
  if (!pressed || button > 1) return;
  if (widgets_.Click(x, y) == back_) Leave();
}
