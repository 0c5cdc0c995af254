// The cup screen (CEvent): the chosen cup with its description, the lives left, its races
// with their light, snow and wind and the one to drive next, and what that race asks for
// bronze, silver and gold; after the last race, or the last life, what became of the cup.
// The cup's progress lives here and survives the trips through the race screens; leaving a
// cup with a race behind it asks first (CLeaveCup).
#pragma once

#include <array>
#include <vector>

#include "game/race_result.h"
#include "states/cup_requirements.h"
#include "states/leave_cup_screen.h"
#include "states/menu_state.h"

struct CRaceDef;

// Why the cup screen is entered, which decides what becomes of the cup's progress.
enum class CupEntry {
  Chosen,    // chosen on the cup selection: the cup starts afresh
  RaceOver,  // back from a cup race's result: the cup takes the result
  Back,      // any other way back (a race that failed to load, "No" to leaving): as it was
};

class CEvent : public MenuState {
 public:
  // Asks for the cup screen, entered for `why`.
  void Enter(CupEntry why);
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void DrawnRects(std::vector<MouseRect>& rects) const override;

  // Drives the cup's current race, or goes back to the cup selection once the cup is over.
  void StartCupRace();
  const CupProgress& Progress() const { return progress_; }
  // The requirements of the race to drive next, as laid out (empty without one).
  const RequirementsTable& Requirements() const { return requirements_; }
  // The question asked before a cup in progress is left.
  CLeaveCup& LeaveQuestion() { return leave_; }

 protected:
  void Layout() override;

 private:
  int Races() const;
  const CRaceDef* CurrentRace() const;
  void DrawRaceList() const;
  void DrawOutcome() const;
  int LayOutHead();
  void Leave();

  CupEntry entry_ = CupEntry::Back;  // the way in asked for, until entered
  CupProgress progress_;
  CLeaveCup leave_;
  struct Geometry {
    int w = 0, left = 0, right = 0, livesTop = 0, listTop = 0, rowStep = 0;
  } geometry_;
  RequirementsTable requirements_;
  TTextButton* race_ = nullptr;
  TTextButton* back_ = nullptr;
  TTextButton* ok_ = nullptr;
  std::vector<TLabel*> head_;  // the cup's name and description
};

// Where the lives go: three boxes side by side, each holding up to `races` life icons.
struct LivesLayout {
  std::array<int, 3> boxX{};  // left edges; the boxes are 40 x races + 8 wide, 40 high
  int boxWidth = 0;
  std::vector<std::array<int, 2>> icons;  // top-left corner of each life icon
};
// Nothing (no boxes, no icons) when there are more lives than the boxes hold or no races.
LivesLayout LayOutLives(int windowWidth, int y, int races, int lives);
// The boxes and icons, with "Lives: N" at their left (centred above them when the window
// has no room there, alone when there are no boxes).
void DrawLives(int y, int races, int lives);
// What DrawLives covers: the label and the boxes (the icons lie inside them).
void LivesRects(int y, int races, int lives, std::vector<MouseRect>& rects);
