// What a race earns in a cup, and how a cup goes on: the level of the requirements a race
// met, the lives, the level a won cup reaches, and the texts of the requirements.
#pragma once

#include <string>

struct CRaceDef;

// The highest level 0..2 whose time limit (inclusive) and herring count the race met,
// testing the levels in turn so that the last one met counts; -1 when none is met.
int CupRaceResult(const CRaceDef& race, double time, int herring);

// The level a cup of `races` races is won at with `lives` left: 0 for no lives, else
// lives / races rounded up. 0 for a cup without races.
int CupLevel(int lives, int races);

enum class CupReady { Racing, Won, Lost };

// A cup under way: the race being driven, the lives, whether it is over, and how many
// races were driven in it (failed ones too): a cup with one behind it has something to lose.
struct CupProgress {
  int race = 0;
  int lives = 0;
  CupReady ready = CupReady::Racing;
  int driven = 0;
};

// A new cup of `races` races: the first race, one life per race.
CupProgress StartCupProgress(int races);
// Takes one race's result (-1 failed, 0..2 the level met, which is also the change of
// lives): a met race moves on, or wins the cup after its last race; a failed race is
// driven again until the lives run out. True when this result won the cup. A cup that is
// already over is left as it is.
bool ApplyRaceResult(CupProgress& progress, int races, int result);

// Average speed in km/h over `path` metres in `time` seconds; 0 for no time.
double AverageSpeedKmh(double path, double time);

// A time limit with the decimals it has, up to hundredths: 34.5 gives "34.5", 40 gives
// "40", 41.25 gives "41.25".
std::string TimeLimitText(double seconds);
