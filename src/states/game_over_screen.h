// The race-over screen: the race's result (in a cup with the level reached and the change
// of lives) over the race frame, after the character's finish, won or lost animation on
// courses that end with a run-out; Return or a click goes back to where the race was chosen.
// After a practice race R races the same course and conditions again at once; after a
// finished one K keeps a copy of its replay, once, and G races again with the finished run
// as the ghost (on the gamepad Start, X and Y). A line at the bottom says which work.
#pragma once

#include <string>
#include <vector>

#include "app/state.h"
#include "game/highscores.h"  // RaceScore, the points of a race
#include "gui/widgets.h"      // MouseRect
#include "states/race_scene.h"

class CGameOver : public State {
 public:
  explicit CGameOver(RaceScene& scene) : scene_(scene) {}
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void OnJoystickButton(int button, bool pressed) override;
  // What the screen draws over the race (the result box, its lines, the prompts), as window
  // rectangles; nothing while the end animation runs.
  void DrawnRects(std::vector<MouseRect>& rects) const;

 private:
  bool CanRaceGhost() const;
  bool CanRaceAgain() const;
  void RaceAgain();
  void KeepReplay();
  void RaceAgainstRun();
  void ShowResult(std::vector<MouseRect>* rects) const;
  void ShowPrompts(std::vector<MouseRect>* rects) const;
  void Leave();
  void StartEndAnimation();
  bool CanKeepReplay() const;

  RaceScene& scene_;
  KeyframeAnim endAnimation_;
  int highscorePosition_ = kNotScored;  // the race's place in its highscore list, from 0
  std::string keptPath_;                // where K kept a copy of this race's replay; empty before
};
