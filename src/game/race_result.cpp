#include "game/race_result.h"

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
  return static_cast<int>((lives - 0.01) / races) + 1;
}

CupProgress StartCupProgress(int races) {
  return {0, races > 0 ? races : 0, CupReady::Racing};
}

bool ApplyRaceResult(CupProgress& p, int races, int result) {
  if (p.ready != CupReady::Racing || races <= 0) return false;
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

std::string HerringRequirements(const std::string& label, const CRaceDef& race) {
  std::string text = label;
  for (int h : race.herring) text += "   " + std::to_string(h);
  return text;
}

std::string TimeRequirements(const std::string& label, const std::string& seconds,
                             const CRaceDef& race) {
  std::string text = label;
  for (double t : race.time) text += "   " + std::to_string(static_cast<int>(t));
  return text + "  " + seconds;
}
