// The highscore screen (CScore): a course group and a course are chosen with two
// up-downs, and the best eight results on that course are listed with rank, points,
// player, herring and time. It opens on the group "default" (or the first group when there
// is none of that name); a course without results shows "No entries for this race".
// L reads the highscore file again, S writes it, Q quits.
#pragma once

#include <string>
#include <vector>

#include "states/menu_state.h"

struct CScoreList;

class CScore : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void DrawnRects(std::vector<MouseRect>& rects) const override;

  // What the screen shows: the group's and course's names ("" when there is none) and
  // the list (nullptr when the course has no results yet).
  const std::string& GroupName() const { return groupName_; }
  std::string CourseDir() const;
  std::string CourseName() const;
  const CScoreList* ShownList() const;
  // Follows the choosers as a frame does before it draws.
  void Update();

 protected:
  void Layout() override;

 private:
  struct Cell {
    int x = 0, y = 0;  // top-left corner
    std::string text;
  };
  std::vector<Cell> ListCells() const;
  void DrawList() const;
  void Leave();

  struct Geometry {
    int w = 0, h = 0, boxTop = 0, left = 0, right = 0, listTop = 0, lineHeight = 0;
    int c1 = 0, c2 = 0, c3 = 0;
  } geometry_;
  int group_ = 0;  // position of the shown group in the group order (alphabetical)
  std::string groupName_;
  TUpDown* groupChooser_ = nullptr;
  TUpDown* courseChooser_ = nullptr;
  TFramedText* groupText_ = nullptr;
  TFramedText* courseText_ = nullptr;
  TTextButton* back_ = nullptr;
};
