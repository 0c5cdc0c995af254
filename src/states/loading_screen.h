// The loading screen: shows which course is being loaded, loads it with its scenery and
// the character, and hands over to the intro.
#pragma once

#include "app/state.h"
#include "states/race_scene.h"

// Where a race was asked for, and so where a race that cannot be loaded goes back to.
enum class RaceOrigin {
  CommandLine,  // --practice or --replay: the game ends with an error
  Practice,     // the practice screen, which then says the course could not be loaded
  Cup,          // the cup screen, with the cup as it was
  Replays,      // the replay list, with the replay still chosen
  RaceOver,     // the race-over screen (racing again)
};

class CLoading : public State {
 public:
  explicit CLoading(RaceScene& scene) : scene_(scene) {}
  // Asks for the loading screen, for a race asked for `from` there.
  void Load(RaceOrigin from);
  void OnEnter() override;
  void OnFrame(float timeStep) override;

 private:
  void DrawLoadingText(float dt);
  bool LoadChosenRace();
  void LoadFailed();

  RaceScene& scene_;
  RaceOrigin origin_ = RaceOrigin::CommandLine;
};
