/*
 * Runs the replay list screen. Reload reads the entries and builds rows_, one flat list of course
 * headings (negative values) and entry indices, and Select moves firstRow_ so that the chosen row,
 * with its heading, is in view. ShownLines builds every text line, and both OnFrame and DrawnRects
 * use it, so the rectangles given always match what is drawn. Keys act by mode_: Browse moves,
 * plays and starts actions; ConfirmDelete waits for Y, N or Escape; Rename hands keys to the text
 * field that Layout creates. Play and RaceAgainst set up g_raceScene and start the loading screen.
 */
#include "states/replays_screen.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/characters.h"
#include "game/game_context.h"
#include "game/practice_start.h"
#include "gui/menu_style.h"
#include "render/font.h"
#include "states/screens.h"
#include "world/course.h"

namespace {

std::string DateText(std::time_t when) {
  std::tm local{};
  char text[32];
  // "?" stands in for the date when the time cannot be converted or formatted.
  if (localtime_r(&when, &local) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) {
    return "?";
  }
  return text;
}

std::string CharacterText(const std::string& dir) {
  const CCharacterEntry* c = FindCharacter(dir);
  // The folder name is shown when no character of that folder is offered.
  return c != nullptr ? c->name : dir;
}

std::string ConditionsText(const ReplayHeader& h) {
  // Each value is clamped to 0..3 and added to the first text id of its group, so an out-of-range
  // header value still picks one of the four texts from that id on.
  return Text(kTextLightSunny + std::clamp(h.light, 0, 3)) + ", " +
         Text(kTextSnowNo + std::clamp(h.snow, 0, 3)) + ", " +
         Text(kTextWindNo + std::clamp(h.wind, 0, 3)) + ", " +
         Text(h.mirrored ? kTextMirrorTrackOn : kTextMirrorTrackOff);
}

TextId FitText(ReplayFit fit) {
  switch (fit) {
    case ReplayFit::OtherVersion:
      return kTextOtherVersion;
    case ReplayFit::CourseChanged:
      return kTextCourseChanged;
    case ReplayFit::NoCourse:
      return kTextCourseMissing;
    // Damaged and any other value fall here.
    default:
      return kTextDamagedReplay;
  }
}

std::string Known(int value, const std::string& unit) {
  // A negative value means it was not recorded, shown as "-".
  return value >= 0 ? IntToText(value) + unit : "-";
}

}  // namespace

void CReplays::Enter(ReplaysEntry why) {
  // The way in is only stored here; OnEnter reads it when the state is entered.
  entry_ = why;
  RequestState(*this);
}

void CReplays::OnEnter() {
  // Whatever was played back is over: the next race is raced.
  g_raceScene.replay.playing = false;
  g_raceScene.replay.fromList = false;
  mode_ = Mode::Browse;
  message_.clear();
  // exchange puts entry_ back to FromMenu, so only an entry asked for as Back keeps the chosen
  // path; the size check also covers an empty list.
  const bool back = std::exchange(entry_, ReplaysEntry::FromMenu) == ReplaysEntry::Back;
  const std::string keep =
      back && selected_ < static_cast<int>(entries_.size()) ? entries_[selected_].path : "";
  Reload(keep);
  Layout();
  PlayMusic(g_settings.menu_music);
}

// The list read again; the selection stays on `keepPath` when it is still there.
void CReplays::Reload(const std::string& keepPath) {
  entries_ = ListReplays(ReplayFolder(), g_settings.courses_dir);
  rows_.clear();
  headings_.clear();
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    // A heading row goes in wherever the course name differs from the entry before: entries on
    // courses A, A, B give rows_ {-1, 0, 1, -2, 2} and headings_ {A, B}.
    if (i == 0 || entries_[i].courseName != entries_[i - 1].courseName) {
      headings_.push_back(entries_[i].courseName);
      rows_.push_back(-static_cast<int>(headings_.size()));
    }
    rows_.push_back(i);
  }
  selected_ = 0;
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    // When the path is not found the selection stays on the first entry.
    if (entries_[i].path == keepPath) selected_ = i;
  }
  // Scrolling starts from the top; Select then moves it down to the selection.
  firstRow_ = 0;
  Select(selected_);
}

void CReplays::Layout() {
  widgets_.Reset();
  nameField_ = nullptr;
  // The text field exists only while renaming an entry; in the other modes widgets_ stays empty.
  if (mode_ != Mode::Rename || entries_.empty()) return;
  const int W = g_screen.width;
  nameField_ = widgets_.CreateTextField(entries_[selected_].name, W / 4, g_screen.height * 82 / 100,
                                        W / 2, static_cast<int>(MenuFontSize(20) * 3 / 2));
  nameField_->Key(key::End, false);  // the cursor after the old name
}

int CReplays::RowHeight() const {
  return std::max(8, static_cast<int>(MenuFontSize(16) * 13 / 10));
}

int CReplays::ListTop() const {
  return g_screen.height * 12 / 100;
}

int CReplays::VisibleRows() const {
  // Each row takes two row heights, the entry's line and the detail line below it, and the list
  // ends where the message line sits.
  return std::max(1, (g_screen.height * 78 / 100 - ListTop()) / (2 * RowHeight()));
}

// The entry becomes the selection and its row is brought into view.
void CReplays::Select(int entry) {
  if (entries_.empty()) return;
  selected_ = std::clamp(entry, 0, static_cast<int>(entries_.size()) - 1);
  const int row =
      static_cast<int>(std::find(rows_.begin(), rows_.end(), selected_) - rows_.begin());
  // A course's heading stays in view above its first entry.
  const int top = row > 0 && rows_[row - 1] < 0 ? row - 1 : row;
  if (top < firstRow_) firstRow_ = top;
  if (row >= firstRow_ + VisibleRows()) firstRow_ = row - VisibleRows() + 1;
}

void CReplays::AddEntry(const ReplayListEntry& e, int y, bool selected,
                        std::vector<ShownLine>& lines) const {
  const unsigned size = MenuFontSize(16), small = MenuFontSize(13);
  const int x = g_screen.width * 6 / 100;
  const Color4 color = selected ? colors::HighlightYellow : colors::White;
  std::string line = DateText(e.modified);
  // A damaged entry's header is not read, so only its date is shown.
  if (e.fit != ReplayFit::Damaged) {
    const ReplayHeader& h = e.header;
    line += "   " + (h.player.empty() ? std::string("-") : h.player) + "   " +
            CharacterText(h.character) + "   " + FloatToText(h.time, 2) + " s   " +
            Known(h.herring, " " + Text(kTextHerrings)) + "   " + Known(h.score, " pts");
  }
  if (e.ghost) line += "   (" + Text(kTextGhostTag) + ")";
  if (selected) lines.push_back({x - static_cast<int>(size), y, ">", size, color});
  lines.push_back({x, y, line, size, color});
  const int below = y + RowHeight() * 9 / 10;
  if (e.fit == ReplayFit::Playable) {
    lines.push_back({x + 12, below, ConditionsText(e.header), small, colors::LightGrey});
  } else {
    // An unplayable entry shows its name and the reason in red in place of the conditions.
    lines.push_back({x + 12, below, e.name + ": " + Text(FitText(e.fit)), small, colors::LightRed});
  }
}

// Every line of text the screen shows: the title, the list (or that there is none), the
// last message and the keys or the question of the moment. Centred lines have x -1.
std::vector<CReplays::ShownLine> CReplays::ShownLines() const {
  std::vector<ShownLine> lines;
  const int H = g_screen.height;
  const unsigned size = MenuFontSize(16);
  lines.push_back({-1, H * 3 / 100, Text(kTextReplays), MenuFontSize(28), colors::White});
  if (entries_.empty())
    lines.push_back({-1, H * 40 / 100, Text(kTextNoReplays), size, colors::White});
  const int step = 2 * RowHeight();
  int y = ListTop();
  const int end = std::min(static_cast<int>(rows_.size()), firstRow_ + VisibleRows());
  for (int r = firstRow_; r < end; ++r, y += step) {
    const int row = rows_[r];
    if (row < 0) {
      // -row - 1 undoes the heading encoding: row -1 is headings_[0].
      lines.push_back({g_screen.width * 4 / 100, y + RowHeight() / 2, headings_[-row - 1],
                       MenuFontSize(20), colors::DarkYellow});
    } else {
      AddEntry(entries_[row], y, row == selected_, lines);
    }
  }
  std::string prompt = Text(kTextReplayListKeys);
  if (mode_ == Mode::ConfirmDelete) {
    prompt = Text(kTextDeleteReplayQuestion) + "  '" + entries_[selected_].name +
             "'   Y: " + Text(kTextYes) + "   N: " + Text(kTextNo);
  } else if (mode_ == Mode::Rename) {
    prompt = Text(kTextNewName);
  }
  // The message line is always added, even empty, so the line list keeps the same shape.
  lines.push_back({-1, H * 78 / 100, message_, size, colors::LightRed});
  lines.push_back({-1, H * 91 / 100, prompt, size, colors::HighlightYellow});
  return lines;
}

void CReplays::DrawnRects(std::vector<MouseRect>& rects) const {
  for (const ShownLine& l : ShownLines()) {
    rects.push_back(l.x < 0 ? CentredLineRect(l.y, l.text, l.size)
                            : LineRect(l.x, l.y, l.text, l.size));
  }
}

void CReplays::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuFrame();
  for (const ShownLine& l : ShownLines()) {
    if (l.x < 0) {
      DrawCentredLine(l.y, l.text, l.size, l.color);
    } else {
      DrawLine(l.x, l.y, l.text, l.size, l.color);
    }
  }
  widgets_.Draw();
}

void CReplays::Play() {
  const ReplayListEntry& e = entries_[selected_];
  std::string error;
  RaceReplay& r = g_raceScene.replay;
  // Loading is tried only for a playable entry; a playable one that fails to load is reported as
  // damaged, with the loader's error logged.
  if (e.fit != ReplayFit::Playable || !LoadReplayToPlay(e.path, r, error)) {
    if (!error.empty()) LogMessage(error);
    message_ =
        e.name + ": " + Text(FitText(e.fit == ReplayFit::Playable ? ReplayFit::Damaged : e.fit));
    r.playing = false;
    return;
  }
  // A non-empty answer is the reason the race cannot be set up, shown as a changed course.
  const std::string refused = PrepareReplayRace(r);
  if (!refused.empty()) {
    LogMessage("cannot play the replay " + e.path + ": " + refused);
    message_ = e.name + ": " + Text(kTextCourseChanged);
    r.playing = false;
    return;
  }
  // fromList is set only once the race is ready; OnEnter clears it again on the way back.
  r.fromList = true;
  g_loading.Load(RaceOrigin::Replays);
}

// A practice race on the replay's course and conditions, the player on their own character,
// with the replay as the ghost.
void CReplays::RaceAgainst() {
  const ReplayListEntry& e = entries_[selected_];
  Replay run;
  std::string error;
  const CourseEntry* course = FindCourse(e.header.course);
  // Only a finished, playable run on a course that is still offered can serve as a ghost.
  if (e.fit != ReplayFit::Playable || !e.header.finished || course == nullptr ||
      !LoadReplay(e.path, run, error)) {
    if (!error.empty()) LogMessage(error);
    message_ = Text(kTextNotAGhost);
    return;
  }
  const ReplayHeader& h = run.header;
  StartPractice(*course, {h.light, h.snow, h.wind, h.mirrored, true});
  g_context.course_settings.tree_size = h.treeSize;
  g_context.course_settings.tree_variation = h.treeVariation;
  // The run is moved last because h refers into its header.
  g_raceScene.ghost.chosen = std::move(run);
  g_loading.Load(RaceOrigin::Replays);
}

void CReplays::AnswerDelete(bool yes) {
  mode_ = Mode::Browse;
  if (!yes) return;
  std::string error;
  if (!DeleteReplay(entries_[selected_], error)) {
    LogMessage(error);
    message_ = error;
    return;
  }
  const int at = selected_;
  Reload("");
  // The same position stays chosen, clamped to the new last entry; when the list became empty,
  // Select does nothing.
  Select(std::min(at, static_cast<int>(entries_.size()) - 1));
}

void CReplays::FinishRename(bool keep) {
  // The name is read first, because Layout resets the widgets and clears nameField_.
  const std::string name = nameField_ != nullptr ? TrimText(nameField_->Value()) : "";
  mode_ = Mode::Browse;
  Layout();
  // Escape or an unchanged name leaves the file alone.
  if (!keep || name == entries_[selected_].name) return;
  std::string error;
  if (!RenameReplay(entries_[selected_], name, error)) {
    message_ = error;
    return;
  }
  // The folder is the path without the name and the four characters of ".rpl": "/r/run.rpl" with
  // name "run" gives "/r/", so the reload keeps the renamed file chosen.
  const std::string folder = entries_[selected_].path.substr(
      0, entries_[selected_].path.size() - entries_[selected_].name.size() - 4);
  Reload(folder + name + ".rpl");
}

void CReplays::OnKey(GameKey k, bool release, int, int) {
  if (mode_ == Mode::Rename) {
    // Only presses of Return or Escape end the rename; every other key, and every release, goes to
    // the text field.
    if (!release && (k == key::Return || k == key::Escape)) {
      if (Acts(k, release)) FinishRename(k == key::Return);
    } else {
      widgets_.Key(k, release);
    }
    return;
  }
  if (!Acts(k, release)) return;
  if (mode_ == Mode::ConfirmDelete) {
    // Other keys are ignored while the question is shown; Escape counts as no.
    if (k == key::Letter('Y') || k == key::Letter('N') || k == key::Escape) {
      AnswerDelete(k == key::Letter('Y'));
    }
    return;
  }
  if (k == key::Escape) {
    RequestState(g_gameTypeSelect);
    return;
  }
  if (entries_.empty()) return;
  message_.clear();
  if (k == key::Up || k == key::Down) {
    Select(selected_ + (k == key::Down ? 1 : -1));
  } else if (k == key::PageUp || k == key::PageDown) {
    Select(selected_ + (k == key::PageDown ? VisibleRows() : -VisibleRows()));
  } else if (k == key::Return) {
    Play();
  } else if (k == key::Letter('G')) {
    RaceAgainst();
  } else if (k == key::Delete) {
    mode_ = Mode::ConfirmDelete;
  } else if (k == key::Function(2)) {
    // F2 on a ghost calls RenameReplay with an empty name instead of opening the text field; its
    // error, if any, becomes the message.
    if (entries_[selected_].ghost) {
      std::string error;
      RenameReplay(entries_[selected_], "", error);
      message_ = error;
    } else {
      mode_ = Mode::Rename;
      Layout();
    }
  }
}

// A click on an entry chooses it; on the chosen one it plays it.
void CReplays::OnMouseButton(int button, bool pressed, int, int y) {
  if (!pressed || button != 1 || mode_ != Mode::Browse || entries_.empty()) return;
  // Each row is two row heights tall, counted from the first row in view.
  const int r = firstRow_ + (y - ListTop()) / (2 * RowHeight());
  // Clicks above the list, below its last row or on a heading do nothing.
  if (y < ListTop() || r >= static_cast<int>(rows_.size()) || rows_[r] < 0) return;
  if (rows_[r] == selected_) {
    Play();
  } else {
    Select(rows_[r]);
  }
}

void CReplays::OnMouseWheel(int steps) {
  // A positive wheel step moves the selection up the list.
  if (mode_ == Mode::Browse) Select(selected_ - steps);
}
