// The replay list (CReplays), from the main menu: the kept replays and the ghosts, newest
// first and grouped by course, with what each was raced with and what it gave. Return plays
// the chosen one, G races a practice race against it on its course and conditions, Delete
// deletes it after asking, F2 renames a kept replay. A replay that cannot be played (another
// game version, a changed or missing course, a damaged file) is listed with the reason.
#pragma once

#include <string>
#include <vector>

#include "race/replay_list.h"
#include "states/menu_state.h"

// Why the replay list is entered: from the main menu the list starts at its top; back from
// a replay played (or one that could not be loaded) the same replay stays chosen.
enum class ReplaysEntry { FromMenu, Back };

class CReplays : public MenuState {
 public:
  // Asks for the replay list, entered for `why`.
  void Enter(ReplaysEntry why);
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void OnMouseWheel(int steps) override;
  void DrawnRects(std::vector<MouseRect>& rects) const override;

  const std::vector<ReplayListEntry>& Entries() const { return entries_; }

 protected:
  void Layout() override;

 private:
  enum class Mode { Browse, ConfirmDelete, Rename };

  void Reload(const std::string& keepPath);
  void Play();
  void RaceAgainst();
  void AnswerDelete(bool yes);
  void FinishRename(bool keep);
  void Select(int entry);
  struct ShownLine {
    int x = 0, y = 0;  // top-left corner; x -1: centred on the window
    std::string text;
    unsigned size = 0;
    Color4 color;
  };
  std::vector<ShownLine> ShownLines() const;
  void AddEntry(const ReplayListEntry& e, int y, bool selected,
                std::vector<ShownLine>& lines) const;
  int RowHeight() const;
  int ListTop() const;
  int VisibleRows() const;

  ReplaysEntry entry_ = ReplaysEntry::FromMenu;  // the way in asked for, until entered
  std::vector<ReplayListEntry> entries_;
  // One row per course heading (-1 - index into headings_) or entry (its index).
  std::vector<int> rows_;
  std::vector<std::string> headings_;
  int selected_ = 0;  // entry index
  int firstRow_ = 0;  // the row at the top of the list
  Mode mode_ = Mode::Browse;
  TTextField* nameField_ = nullptr;
  std::string message_;
};
