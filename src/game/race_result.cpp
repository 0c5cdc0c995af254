/*
 * Scores a race against its three levels and moves a cup on. A cup's lives grow by the level met
 * and drop by one per failed race, and the cup is lost at zero.
 */
#include "game/race_result.h"

#include "data/sp_list.h"
#include "game/events.h"

int CupRaceResult(const CRaceDef& race, double time, int herring) {
  int result = -1;
  for (int k = 0; k < 3; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (time <= race.time[i] && herring >= race.herring[i]) result = k;
  }
  return result;
}

int CupLevel(int lives, int races) {
  if (races <= 0 || lives <= 0) return 0;
  // Subtracting 0.01 keeps exact multiples from rounding up: 3 lives over 3 races gives 2.99 / 3,
  // so level 1, while 5 over 3 gives 4.99 / 3, so level 2.
  return static_cast<int>((lives - 0.01) / races) + 1;
}

CupProgress StartCupProgress(int races) {
  return {0, races > 0 ? races : 0, CupReady::Racing, 0};
}

bool ApplyRaceResult(CupProgress& p, int races, int result) {
  if (p.ready != CupReady::Racing || races <= 0) return false;
  ++p.driven;
  p.lives += result;
  if (result >= 0) {
    if (p.race + 1 >= races) {
      p.ready = CupReady::Won;
      return true;
    }
    ++p.race;
  } else if (p.lives <= 0) {
    p.lives = 0;
    p.ready = CupReady::Lost;
  }
  return false;
}

double AverageSpeedKmh(double path, double time) {
  return time > 0 ? path / time * 3.6 : 0;
}

std::string TimeLimitText(double seconds) {
  std::string text = FloatToText(seconds, 2);
  // Zeros are stripped only when there is a point, so a text without one keeps its trailing zeros.
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}
