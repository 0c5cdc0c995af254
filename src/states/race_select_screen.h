// The practice screen (CRaceSelect): a course group and a course with its preview,
// description and author, and the race conditions (light, snow, wind, mirror, and a
// button that draws them at random). C, V and T tune the trees of the next load. A "Ghost"
// box, ticked at first, offers the player's best run of the course and mirroring to race
// against; it is hidden while there is none.
#pragma once

#include <optional>
#include <string>

#include "math/random_stream.h"
#include "states/menu_state.h"

struct CourseEntry;
struct CourseGroup;

class CRaceSelect : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void OnMouseMotion(int dx, int dy) override;
  void OnMouseWheel(int steps) override;
  void DrawnRects(std::vector<MouseRect>& rects) const override;

  const std::string& ConditionsText() const { return conditions_; }
  // Shown until the screen is left: the race chosen here could not be loaded.
  void ShowLoadFailure(const std::string& course);
  void OnLeave() override { failure_.clear(); }

 protected:
  void Layout() override;

 private:
  const CourseEntry* ChosenCourse() const;
  void FollowGroup();
  void SetConditionsText();
  void RandomizeConditions();
  void StartPracticeRace();
  void DrawCourse() const;
  void FollowGhost();

  struct Geometry {
    int w = 0, h = 0, top = 0, left = 0, right = 0, pw = 0, ph = 0, dw = 0, textX = 0;
    int conditionsY = 0, previewTop = 0;
  } geometry_;
  int group_ = 0;                 // position of the shown group in the group order (alphabetical)
  int course_ = 0;                // position of the chosen course in its group
  int values_[4] = {0, 0, 0, 0};  // light, snow, wind, mirror
  std::string conditions_;
  std::string failure_;
  TIconButton* icons_[5] = {};  // light, snow, wind, mirror, random
  // The random button's own stream, seeded with the run's seed at its first press.
  std::optional<RandomStream> random_;
  TCheckbox* ghost_ = nullptr;
  std::string ghostFor_;  // the course and mirroring the ghost box was last set for
  TUpDown* groupChooser_ = nullptr;
  TUpDown* courseChooser_ = nullptr;
  TFramedText* groupName_ = nullptr;
  TFramedText* courseName_ = nullptr;
  TTextButton* race_ = nullptr;
  TTextButton* back_ = nullptr;
};
