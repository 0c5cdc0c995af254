/*
 * Runs the practice race selection: a group chooser and a course chooser, five icon buttons for
 * light, snow, wind, mirroring and the die, a ghost checkbox, and Back and Race buttons. OnEnter
 * restores the remembered choices and builds the widgets through Layout. A later Layout call first
 * reads the live widgets back into group_, course_ and values_. Each frame, FollowGroup and
 * FollowGhost react to chooser changes and DrawCourse shows the chosen course. The input handlers
 * keep the conditions line in step. StartPracticeRace hands the choices to the practice setup and
 * starts loading.
 */
#include "states/race_select_screen.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/game_context.h"
#include "game/practice_start.h"
#include "gui/menu_style.h"
#include "render/drawables.h"
#include "render/font.h"
#include "render/texture.h"
#include "states/race_ghost.h"
#include "states/screens.h"
#include "world/course.h"

namespace {

CourseGroup* GroupAt(int position) {
  auto& groups = CourseGroups();
  if (position < 0 || position >= static_cast<int>(groups.size())) return nullptr;
  // CourseGroups is walked in its own order, so a position is the same index that OnEnter counts
  // and the group chooser holds. A position out of range gives null.
  return &std::next(groups.begin(), position)->second;
}

int CourseCount(const CourseGroup* group) {
  return group != nullptr ? static_cast<int>(group->courses.size()) : 0;
}

}  // namespace

// The screen opens on the current group and the course of the last practice race, with
// the conditions of the last race.
void CRaceSelect::OnEnter() {
  PlayMusic(g_settings.menu_music);
  group_ = 0;
  const CourseGroup* current = CurrentCourseGroup();
  int i = 0;
  for (auto& [name, group] : CourseGroups()) {
    // The index of the current group in that order; group_ stays 0 when no group matches.
    if (&group == current) group_ = i;
    ++i;
  }
  course_ = 0;
  if (const CourseGroup* g = GroupAt(group_); g != nullptr) {
    for (std::size_t k = 0; k < g->courses.size(); ++k) {
      // The last course whose key matches wins; with no match the first course is chosen.
      if (CourseKey(g->courses[k]) == g_context.course) course_ = static_cast<int>(k);
    }
  }
  values_[0] = g_context.light;
  values_[1] = g_context.snow;
  values_[2] = g_context.wind;
  values_[3] = g_context.course_settings.mirrored ? 1 : 0;
  widgets_.Reset();
  courseChooser_ = nullptr;
  ghostFor_.clear();
  Layout();
  widgets_.SetFocus(courseChooser_);
  SetConditionsText();
}

void CRaceSelect::Layout() {
  // -2 marks a first layout, which restores no focus; OnEnter then focuses the course chooser
  // itself.
  int focused = -2;  // none to restore on a first layout
  bool ghostTicked = false, ghostShown = false;
  if (courseChooser_ != nullptr) {
    group_ = groupChooser_->Value();
    course_ = courseChooser_->Value();
    // Only the four conditions are kept; the die has no value of its own.
    for (int i = 0; i < 4; ++i) values_[i] = icons_[i]->Value();
    focused = widgets_.FocusedIndex();
    ghostTicked = ghost_->checked;
    ghostShown = ghost_->active;
  }
  widgets_.Reset();
  const float s = g_screen.scale;
  const int W = g_screen.width, H = g_screen.height;
  Geometry& q = geometry_;
  // The boxes leave room for their choosers' arrows on the right inside the window.
  q.w = std::min(static_cast<int>(550 * s), W - 2 * (TUpDown::Width() + 16));
  q.h = static_cast<int>(50 * s);
  q.top = H * 30 / 100;
  q.left = (W - std::min(W, q.w)) / 2;
  q.right = W - q.left;
  q.pw = static_cast<int>(192 * s);
  q.ph = static_cast<int>(144 * s);
  q.dw = q.w - q.pw - 20;
  q.textX = q.left + q.pw + 20;
  const int t = static_cast<int>(32 * s);
  const int iconY = q.top + 2 * q.h + 35;
  // u spaces the icons: the icon size plus 6, times 1.5. Five icons span t + 4u, centred by
  // firstX; with t at 32, u is 57 and the row is 260 wide.
  const int u = static_cast<int>((t + 6) * 1.5);
  const int firstX = (W - t - 4 * u) / 2;
  q.conditionsY = iconY + t + 6;
  q.previewTop = q.conditionsY + static_cast<int>(35 * s);
  constexpr int kTextures[5] = {14, 15, 16, 28, 30};
  // Each icon's top value: 0..3 for the first three, 0..1 for mirroring, and 0 for the die, which
  // only acts when clicked.
  constexpr int kMaxima[5] = {3, 3, 3, 1, 0};
  for (int i = 0; i < 5; ++i) {
    icons_[i] = widgets_.CreateIconButton(firstX + i * u, iconY, t, kTextures[i], kMaxima[i],
                                          i < 4 ? values_[i] : 0);
  }
  // The buttons at 85 % of the height, or below the author line in a low window.
  const unsigned big = MenuFontSize(28);
  const int authorBottom = q.previewTop + q.ph + 10 + static_cast<int>(MenuFontSize(16)) + 4;
  // The buttons go at 85 % of the height, or lower if the author line needs it, but never so low
  // that the big font leaves the window. With H at 600, that is 510 unless authorBottom is larger.
  const int buttonsY = std::min(std::max(H * 85 / 100, authorBottom), H - static_cast<int>(big));
  // Between "Back" and "Race!", where it fits in the smallest windows too.
  const unsigned tagSize = MenuFontSize(20);
  const std::string tag = Text(kTextGhost);
  // The checkbox's width is the text plus 40 pixels, centred in the window.
  const int tagWidth = LineWidth(tag, tagSize) + 8 + 32;
  ghost_ = widgets_.CreateCheckbox((W - tagWidth) / 2, buttonsY, tagWidth, tag, tagSize);
  // On a later layout the box gets back its tick and whether it was offered. On the first it
  // starts hidden until FollowGhost decides.
  ghost_->checked = ghostTicked;
  ghost_->SetActive(ghostShown);
  ghost_->SetVisible(ghostShown);
  const std::string go = Text(kTextRace);
  race_ = widgets_.CreateTextButton(go, q.right - LineWidth(go, big) - 50, buttonsY, big);
  back_ = widgets_.CreateTextButton(Text(kTextBack), q.left + 50, buttonsY, big);
  const unsigned medium = MenuFontSize(24);
  const int groups = static_cast<int>(CourseGroups().size());
  const int arrowsDown = (q.h - TUpDown::Height()) / 2;
  groupChooser_ =
      widgets_.CreateUpDown(q.left + q.w + 8, q.top + arrowsDown, 0, groups - 1, group_);
  groupName_ = widgets_.CreateFramedText(q.left, q.top, q.w, q.h, "", medium, true);
  // The course range comes from the group the new chooser stands on.
  const int courses = CourseCount(GroupAt(groupChooser_->Value()));
  courseChooser_ = widgets_.CreateUpDown(q.left + q.w + 8, q.top + q.h + 20 + arrowsDown, 0,
                                         courses - 1, course_);
  courseName_ = widgets_.CreateFramedText(q.left, q.top + q.h + 20, q.w, q.h, "", medium, true);
  // group_ takes the chooser's value, so FollowGroup on the next frame sees no change and does not
  // reset the course choice.
  group_ = groupChooser_->Value();
  if (const CourseGroup* g = GroupAt(group_)) groupName_->SetText(CourseGroupTitle(g->name));
  if (focused != -2) RestoreFocus(focused);
}

const CourseEntry* CRaceSelect::ChosenCourse() const {
  const CourseGroup* g = GroupAt(group_);
  const int c = courseChooser_->Value();
  // Null when the group is gone or the course index is outside the group's list, such as -1 in an
  // empty group.
  if (g == nullptr || c < 0 || c >= static_cast<int>(g->courses.size())) return nullptr;
  return &g->courses[static_cast<std::size_t>(c)];
}

// A new group: it becomes the current one and its first course is chosen.
void CRaceSelect::FollowGroup() {
  // Runs every frame; only a change in the chooser's value does anything.
  if (groupChooser_->Value() == group_) return;
  group_ = groupChooser_->Value();
  const CourseGroup* g = GroupAt(group_);
  if (g != nullptr) SetCurrentCourseGroup(g->name);
  g_context.course.clear();
  // A group without courses gives a maximum of -1. ChosenCourse then returns null and OnFrame
  // makes Race inactive.
  courseChooser_->SetMaximum(CourseCount(g) - 1);
  courseChooser_->SetValue(0);
  groupName_->SetText(g != nullptr ? CourseGroupTitle(g->name) : "");
}

void CRaceSelect::DrawCourse() const {
  const Geometry& q = geometry_;
  const CourseEntry* course = ChosenCourse();
  // The name is set here on each frame, so it always follows the course chooser's current value.
  courseName_->SetText(course != nullptr ? course->name : "");
  if (course == nullptr) return;
  DrawFramedTexture(course->preview.get(), q.left + 3, q.previewTop, q.pw, q.ph, 3, colors::White);
  DrawFramedBox(q.right - q.dw, q.previewTop - 3, q.dw, q.ph + 6, 3, colors::BackgroundBlue,
                colors::White, 1.0f);
  const unsigned size = MenuFontSize(16);
  {
    // A long description line ends at the box's frame instead of running past it.
    ClipScope clip(q.right - q.dw + 3, q.previewTop, q.dw - 6, q.ph);
    for (std::size_t i = 0; i < course->description.size() && i < kMaxDescriptionLines; ++i) {
      // Lines are size pixels apart, up to kMaxDescriptionLines of them.
      DrawLine(q.textX + 8, q.previewTop + static_cast<int>(i * size), course->description[i], size,
               colors::White);
    }
  }
  DrawCentredLine(q.previewTop + q.ph + 10, Text(kTextAuthor) + ":  " + course->author, size,
                  colors::White);
}

// A course or mirroring of its own: the box is offered, ticked, when the player has a ghost
// there; it keeps the player's choice while they stay the same.
void CRaceSelect::FollowGhost() {
  const CourseEntry* course = ChosenCourse();
  const bool mirrored = icons_[3]->Value() != 0;
  // The ghost file's path doubles as the key of the course and mirroring. An unchanged key keeps
  // the box as the player left it.
  const std::string key = course != nullptr ? PlayerGhostPath(*course, mirrored) : "";
  if (key == ghostFor_) return;
  ghostFor_ = key;
  // The ghost file is loaded to test it only when the key changes, not on every frame.
  const bool usable = course != nullptr && PlayerGhostUsable(*course, mirrored);
  ghost_->checked = usable;
  ghost_->SetActive(usable);
  ghost_->SetVisible(usable);
}

void CRaceSelect::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuBackground(g_screen.scale);
  FollowGroup();
  FollowGhost();
  groupName_->FollowFocus(groupChooser_->focus);
  courseName_->FollowFocus(courseChooser_->focus);
  race_->SetActive(ChosenCourse() != nullptr);
  DrawCourse();
  DrawCentredLine(geometry_.conditionsY, conditions_, MenuFontSize(16), colors::ValueBlue);
  if (!failure_.empty()) {
    DrawCentredLine(g_screen.height * 78 / 100, failure_, MenuFontSize(20), colors::LightRed);
  }
  // T toggles reloadItems; while it is on, the tree settings that C and V cycle are shown.
  if (g_context.course_settings.reloadItems) {
    const unsigned size = MenuFontSize(24);
    const int H = g_screen.height;
    const auto& cs = g_context.course_settings;
    DrawCentredLine(H * 85 / 100, "Load trees.png", size, colors::CursorYellow);
    DrawCentredLine(H * 90 / 100,
                    "Size: " + std::to_string(cs.tree_size) +
                        " Variation: " + std::to_string(cs.tree_variation),
                    size, colors::CursorYellow);
  }
  widgets_.Draw();
}

void CRaceSelect::ShowLoadFailure(const std::string& course) {
  failure_ = "The course '" + course + "' could not be loaded.";
}

// Every condition in words under the icons, the focused one first; the die says what it
// does while it has the focus.
void CRaceSelect::SetConditionsText() {
  struct Choice {
    int icon;
    TextId first;
    int count;
  };
  constexpr Choice kChoices[4] = {{0, kTextLightSunny, 4},
                                  {1, kTextSnowNo, 4},
                                  {2, kTextWindNo, 4},
                                  {3, kTextMirrorTrackOff, 2}};
  // While the die has the focus, its explanation replaces the conditions line.
  if (icons_[4]->focus) {
    conditions_ = Text(kTextRandomizeSettings);
    return;
  }
  conditions_.clear();
  for (const Choice& c : kChoices) {
    const int v = icons_[c.icon]->Value();
    // Values outside a choice's count are skipped. Otherwise the text is first + value; for
    // example, snow value 2 gives the text two after kTextSnowNo.
    if (v < 0 || v >= c.count) continue;
    conditions_ += (conditions_.empty() ? "" : "   ") + Text(c.first + v);
  }
}

void CRaceSelect::RandomizeConditions() {
  // The generator is made once and kept across entries to the screen, seeded from the program seed
  // or 1, so its sequence continues from click to click.
  if (!random_.has_value()) random_.emplace(g_program.seed.value_or(1));
  // Mirroring takes 0 or 1, and the other three conditions take 0..3, within the icons' maxima.
  icons_[3]->SetValue(random_->Below(2));
  for (int i = 0; i < 3; ++i) icons_[i]->SetValue(random_->Below(4));
}

void CRaceSelect::StartPracticeRace() {
  const CourseEntry* course = ChosenCourse();
  if (course == nullptr) return;
  StartPractice(*course, {icons_[0]->Value(), icons_[1]->Value(), icons_[2]->Value(),
                          icons_[3]->Value() != 0, ghost_->active && ghost_->checked});
  g_loading.Load(RaceOrigin::Practice);
}

void CRaceSelect::OnKey(GameKey k, bool release, int, int) {
  if (!Acts(k, release)) return;
  // Return starts the race from the ghost box too, with the box as it stands.
  if (k != key::Return || widgets_.Focused() != ghost_) widgets_.Key(k, false);
  // Recomputed after every key, since a key can move the focus or change an icon's value.
  SetConditionsText();
  auto& cs = g_context.course_settings;
  if (k == key::Letter('C')) {
    // Cycles through 1..5: 5 % 5 + 1 is 1, and 3 % 5 + 1 is 4.
    cs.tree_size = cs.tree_size % 5 + 1;
  } else if (k == key::Letter('V')) {
    cs.tree_variation = cs.tree_variation % 5 + 1;
  } else if (k == key::Letter('T')) {
    cs.reloadItems = !cs.reloadItems;
  } else if (k == key::Letter('U')) {
    g_settings.menu_snow = !g_settings.menu_snow;
  } else if (k == key::Return) {
    if (widgets_.Focused() == back_) {
      RequestState(g_gameTypeSelect);
    } else {
      StartPracticeRace();
    }
  } else if (k == key::Escape) {
    RequestState(g_gameTypeSelect);
  }
}

void CRaceSelect::OnMouseButton(int button, bool pressed, int x, int y) {
  if (!pressed || button > 1) return;
  const TWidget* hit = widgets_.Click(x, y);
  if (hit == race_) {
    StartPracticeRace();
  } else if (hit == back_) {
    RequestState(g_gameTypeSelect);
  } else if (hit == icons_[4]) {
    RandomizeConditions();
  }
  // Recomputed after any click, since a click can change an icon or the focus.
  SetConditionsText();
}

void CRaceSelect::OnMouseMotion(int dx, int dy) {
  MenuState::OnMouseMotion(dx, dy);
  // The line is recomputed after the base handling, so any focus change it made shows in the
  // conditions text.
  SetConditionsText();
}

void CRaceSelect::DrawnRects(std::vector<MouseRect>& rects) const {
  const Geometry& q = geometry_;
  const unsigned size = MenuFontSize(16);
  rects.push_back(CentredLineRect(q.conditionsY, conditions_, size));
  const CourseEntry* course = ChosenCourse();
  if (course == nullptr) return;
  // Six pixels wider and taller than the picture, to take in its frame.
  rects.push_back({q.left, q.previewTop - 3, q.pw + 6, q.ph + 6});
  rects.push_back({q.right - q.dw, q.previewTop - 3, q.dw, q.ph + 6});
  rects.push_back(
      CentredLineRect(q.previewTop + q.ph + 10, Text(kTextAuthor) + ":  " + course->author, size));
}

void CRaceSelect::OnMouseWheel(int steps) {
  MenuState::OnMouseWheel(steps);
  SetConditionsText();
}
