#include "states/game_over_screen.h"

#include <algorithm>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/game_context.h"
#include "game/highscores.h"
#include "gui/menu_style.h"
#include "race/camera.h"
#include "render/drawables.h"
#include "render/render_mode.h"
#include "states/screens.h"
#include "world/course.h"

namespace {

void DrawResultLine(int boxX, int y, int label, const std::string& value, unsigned size,
                    const Color4& color) {
  DrawLine(boxX + 60, y, Text(label) + ":  ", size, color);
  DrawLine(boxX + 310, y, value, size, color);
}

}  // namespace

void DrawRaceResults(const RaceSession& s) {
  ScopedRenderMode mode(MenuScreen);
  const bool papercut = g_settings.use_papercut_font >= 1;
  const unsigned large = papercut ? 28 : 22, small = papercut ? 20 : 14;
  const int boxX = (g_screen.width - 500) / 2;
  const bool aborted = g_context.race_aborted;
  DrawFramedBox(boxX, 80, 500, aborted ? 100 : 210, 4, colors::White, {178, 178, 255, 255}, 0.5f);
  if (aborted) {
    DrawCentredLine(110, Text(kTextRaceAborted), large, colors::DeepBlue);
    return;
  }
  const bool failedCup = g_context.game_type == 1 && g_context.race_result < 0;
  const Color4 color = failedCup ? colors::DarkRed : colors::DeepBlue;
  const double path = s.body.pathLength;
  const double speed = s.time > 0 ? path / s.time * 3.6 : 0;
  DrawResultLine(boxX, 95, kTextScore, std::to_string(g_context.score) + "  pts", small, color);
  DrawResultLine(boxX, 120, kTextHerring, std::to_string(g_context.herring), small, color);
  DrawResultLine(boxX, 145, kTextTime, FloatToText(s.time, 2) + "  s", small, color);
  DrawResultLine(boxX, 170, kTextPathLength, FloatToText(path, 2) + "  m", small, color);
  DrawResultLine(boxX, 195, kTextAverageSpeed, FloatToText(speed, 2) + "  km/h", small, color);
}

void CGameOver::OnEnter() {
  RaceSession& s = scene_.session;
  s.camera.freezeRequested = true;
  if (!g_context.race_aborted) {
    g_context.race_result = -1;  // practice races reach no cup level
    double length = g_course.entry != nullptr ? g_course.entry->length : 0;
    g_context.score = RaceScore(g_context.herring, s.time, length);
  }
  KeepRaceReplay(scene_);
  // Every finished race goes into the list of its own course, in that course's group; a
  // replay played back is not a new result.
  highscorePosition_ = kNotScored;
  if (!g_context.race_aborted && g_course.entry != nullptr && !scene_.replay.playing) {
    highscorePosition_ =
        RecordRaceScore(g_course.entry->group, g_course.entry->dir, CurrentPlayerName(),
                        g_context.score, g_context.herring, s.time);
  }
  // A cup race is lost below its lowest level; a practice race only by giving it up.
  const bool lost = g_context.game_type == 1 ? g_context.race_result < 0 : g_context.race_aborted;
  PlayThemeMusic(g_context.theme, lost ? &MusicTheme::lostrace : &MusicTheme::wonrace);
}

void CGameOver::OnFrame(float timeStep) {
  RaceSession& s = scene_.session;
  UpdateView(s.body, s.camera, std::min(timeStep, kMaxRaceStep));
  scene_.effects.Update(s, std::min(timeStep, kMaxRaceStep), EffectsPhase::RaceOver);
  DrawRaceScene(scene_, RaceDrawSwitches{}, timeStep);
  DrawRaceResults(s);
  if (g_context.game_type == 0 && highscorePosition_ < kMaxScores) {
    const unsigned large = g_settings.use_papercut_font >= 1 ? 28 : 22;
    DrawCentredLine(230,
                    Text(kTextPosition) + " " + IntToText(highscorePosition_ + 1) + " " +
                        Text(kTextInHighscoreList),
                    large, colors::DeepBlue);
  }
}

void CGameOver::Leave() {
  RequestState(g_context.game_type == 1 ? static_cast<State&>(g_event) : g_raceSelect);
}

void CGameOver::OnKey(GameKey k, bool release, int, int) {
  if (!release && (k == key::Return || k == key::Escape)) Leave();
}

void CGameOver::OnMouseButton(int, bool, int, int) {
  Leave();
}
