#include "states/game_over_screen.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/events.h"
#include "game/game_context.h"
#include "game/highscores.h"
#include "game/race_result.h"
#include "gui/hud.h"
#include "gui/menu_style.h"
#include "race/camera.h"
#include "render/drawables.h"
#include "render/render_mode.h"
#include "states/cup_requirements.h"
#include "states/screens.h"
#include "world/course.h"

namespace {

// The pad's buttons for Return, R, K and G: A, Start, X and Y.
constexpr int kContinueButton = 0;
constexpr int kAgainButton = 9;
constexpr int kKeepButton = 2;
constexpr int kGhostButton = 3;

// Draws the result, or only notes the rectangles it would cover: the layout is written
// once for both.
struct ResultInk {
  std::vector<MouseRect>* rects = nullptr;  // noting, not drawing, when set

  void Line(int x, int y, const std::string& text, unsigned size, const Color4& color) const {
    if (rects == nullptr) {
      DrawLine(x, y, text, size, color);
    } else {
      rects->push_back({x, y, LineWidth(text, size), static_cast<int>(size)});
    }
  }
  void CentredLine(int y, const std::string& text, unsigned size, const Color4& color) const {
    Line((g_screen.width - LineWidth(text, size)) / 2, y, text, size, color);
  }
  void Box(int x, int y, int width, int height, int line, const Color4& fill, const Color4& frame,
           float alpha) const {
    if (rects == nullptr) {
      DrawFramedBox(x, y, width, height, line, fill, frame, alpha);
    } else {
      rects->push_back({x, y, width, height});
    }
  }
  void Requirements(const RequirementsTable& t, int reached) const {
    if (rects == nullptr) {
      DrawRequirements(t, reached);
      return;
    }
    rects->push_back({t.left, t.top, t.width, t.height});
    for (const RequirementsTable::Cell& cell : t.cells) Line(cell.x, cell.y, cell.text, t.size, {});
  }
};

void DrawResultLine(const ResultInk& ink, int boxX, int y, int label, const std::string& value,
                    unsigned size, const Color4& color) {
  ink.Line(boxX + 60, y, Text(label) + ":  ", size, color);
  ink.Line(boxX + 310, y, value, size, color);
}

// The race of the cup being driven, or nullptr for a practice race.
const CRaceDef* CupRace() {
  return g_context.game_type == 1 ? ContextRace() : nullptr;
}

// A race given up; in a cup, with what it cost.
void DrawAborted(const ResultInk& ink, int boxX, bool cup, unsigned large, unsigned small) {
  ink.Box(boxX, 80, 500, cup ? 130 : 100, 4, colors::White, {178, 178, 255, 255}, 0.5f);
  ink.CentredLine(110, Text(kTextRaceAborted), large, colors::DeepBlue);
  if (cup) ink.CentredLine(150, Text(kTextAbortCostsLife), small, colors::DarkRed);
}

// A prompt `row` lines up from the bottom, white with a shadow on a dark veil so that it
// reads on snow and sky alike; 14 pixels high up to a window of 504 lines, a 36th of the height
// above.
int PromptSize() {
  return std::max(14, g_screen.height / 36);
}

void DrawPromptLine(const ResultInk& ink, int row, const std::string& text) {
  const int size = PromptSize();
  const int y = g_screen.height - 2 * size - row * (size * 3 / 2 + 1);
  const int width = LineWidth(text, static_cast<unsigned>(size));
  const int x = (g_screen.width - width) / 2;
  const Color4 veil{0, 0, 0, 110};
  ink.Box(x - size / 2, y - size / 5, width + size, size + size / 2, 0, veil, veil, 1.0f);
  if (ink.rects == nullptr)
    DrawLine(x + 1, y + 1, text, static_cast<unsigned>(size), colors::Black);
  ink.Line(x, y, text, static_cast<unsigned>(size), colors::White);
}

// The result box over the race frame.
void DrawRaceResults(const ResultInk& ink, const RaceSession& s) {
  const bool papercut = g_settings.use_papercut_font >= 1;
  const unsigned large = papercut ? 28 : 22, small = papercut ? 20 : 14;
  const int boxX = (g_screen.width - 500) / 2;
  const bool aborted = g_context.race_aborted;
  const CRaceDef* race = CupRace();
  if (aborted) {
    DrawAborted(ink, boxX, race != nullptr, large, small);
    return;
  }
  ink.Box(boxX, 80, 500, 210, 4, colors::White, {178, 178, 255, 255}, 0.5f);
  const int result = std::clamp(g_context.race_result, -1, 2);
  const Color4 color = race != nullptr && result < 0 ? colors::DarkRed : colors::DeepBlue;
  // The body's path runs over the whole race, resets included.
  const double path = s.body.pathLength;
  std::string herring = IntToText(s.herring);
  std::string time = FloatToText(s.time, 2) + "  s";
  if (race != nullptr) {  // with the lowest level's requirements
    herring += "  (" + IntToText(race->herring[0]) + ")";
    time += "  (" + TimeLimitText(race->time[0]) + ")";
  }
  DrawResultLine(ink, boxX, 95, kTextScore, IntToText(g_context.score) + "  pts", small, color);
  DrawResultLine(ink, boxX, 120, kTextHerring, herring, small, color);
  DrawResultLine(ink, boxX, 145, kTextTime, time, small, color);
  DrawResultLine(ink, boxX, 170, kTextPathLength, FloatToText(path, 2) + "  m", small, color);
  DrawResultLine(ink, boxX, 195, kTextAverageSpeed,
                 FloatToText(AverageSpeedKmh(path, s.time), 2) + "  km/h", small, color);
  if (race == nullptr) return;
  // In a cup the result is also the change of lives; under the box, the three levels with
  // the one reached framed.
  ink.CentredLine(230, Text(kTextLivesFailed + result + 1), large, color);
  ink.Requirements(LayOutRequirements(*race, g_screen.width / 2, 300, small), result);
}

}  // namespace

void CGameOver::OnEnter() {
  RaceSession& s = scene_.session;
  s.camera.freezeRequested = true;
  if (!g_context.race_aborted) {
    const CRaceDef* race = CupRace();  // practice races reach no cup level
    g_context.race_result = race != nullptr ? CupRaceResult(*race, s.time, s.herring) : -1;
    double length = g_course.entry != nullptr ? g_course.entry->length : 0;
    g_context.score = RaceScore(s.herring, s.time, length);
  }
  KeepRaceReplay(scene_);
  keptPath_.clear();
  // Every finished race goes into the list of its own course, in that course's group; a
  // replay played back is not a new result.
  highscorePosition_ = kNotScored;
  if (!g_context.race_aborted && g_course.entry != nullptr && !scene_.replay.playing) {
    highscorePosition_ = RecordRaceScore(g_course.entry->group, g_course.entry->dir,
                                         CurrentPlayerName(), g_context.score, s.herring, s.time);
  }
  // A cup race is lost below its lowest level; a practice race only by giving it up.
  const bool lost = g_context.game_type == 1 ? g_context.race_result < 0 : g_context.race_aborted;
  PlayThemeMusic(g_context.theme, lost ? &MusicTheme::lostrace : &MusicTheme::wonrace);
  StartEndAnimation();
}

// On courses that end with a run-out the character finishes a practice race, or shows
// whether a cup race was won or lost; the result box waits for the animation.
void CGameOver::StartEndAnimation() {
  RaceSession& s = scene_.session;
  endAnimation_.active = false;
  if (g_context.race_aborted || !g_course.use_keyframe) return;
  const char* file = CupRace() == nullptr         ? "finish.lst"
                     : g_context.race_result >= 0 ? "wonrace.lst"
                                                  : "lostrace.lst";
  if (LoadKeyframes(endAnimation_, s.characterFolder, file)) {
    StartKeyframes(endAnimation_, -0.18, s.body.position, s.model);
  }
}

void CGameOver::OnFrame(float timeStep) {
  RaceSession& s = scene_.session;
  if (endAnimation_.active) UpdateKeyframes(endAnimation_, timeStep, s.model, s.body.position);
  UpdateView(s.body, s.camera, std::min(timeStep, kMaxRaceStep));
  scene_.effects.Update(s, std::min(timeStep, kMaxRaceStep), EffectsPhase::RaceOver);
  DrawRaceScene(scene_, RaceDrawSwitches{}, timeStep);
  if (!endAnimation_.active) {
    ScopedRenderMode mode(MenuScreen);
    ShowResult(nullptr);
  }
  scene_.capture.Frame(timeStep);
}

void CGameOver::DrawnRects(std::vector<MouseRect>& rects) const {
  if (endAnimation_.active) return;
  ShowResult(&rects);
  if (g_settings.hud_visible) HudCornerRects(rects);
}

// The result box, the highscore place of a practice race, and how to go on (a picture
// keeps the result, not the keys); drawn, or only noted in `rects` when it is given.
void CGameOver::ShowResult(std::vector<MouseRect>* rects) const {
  const ResultInk ink{rects};
  DrawRaceResults(ink, scene_.session);
  if (!scene_.capture.Taking()) ShowPrompts(rects);
  if (g_context.game_type == 0 && highscorePosition_ < kMaxScores) {
    const unsigned large = g_settings.use_papercut_font >= 1 ? 28 : 22;
    ink.CentredLine(230,
                    Text(kTextPosition) + " " + IntToText(highscorePosition_ + 1) + " " +
                        Text(kTextInHighscoreList),
                    large, colors::DeepBlue);
  }
}

// A finished practice race's replay can be kept while it has not been; an aborted race
// is thrown away.
bool CGameOver::CanKeepReplay() const {
  return g_context.game_type == 0 && !g_context.race_aborted && keptPath_.empty() &&
         !scene_.replay.playing && !scene_.replay.recording.events.empty();
}

// A finished practice run, raced and not played back, can be raced as a ghost.
bool CGameOver::CanRaceGhost() const {
  const RaceReplay& r = scene_.replay;
  return g_context.game_type == 0 && !g_context.race_aborted && !r.playing &&
         r.recording.header.finished && !r.recording.events.empty();
}

// A practice race, finished or given up, can be raced again. A cup race cannot: its result
// stands, and the cup goes on from the cup screen.
bool CGameOver::CanRaceAgain() const {
  return g_context.game_type == 0 && !scene_.replay.playing;
}

// How to go on, on one line at the bottom ("Return: continue · R: race again · K: keep
// the replay", each part only while it works), the ghost above it, the kept replay's file
// above that; the gamepad's buttons when the pad was the last used.
void CGameOver::ShowPrompts(std::vector<MouseRect>* rects) const {
  const ResultInk ink{rects};
  const bool pad = g_stateManager.padLastUsed;
  auto part = [pad](const char* key, int button, int text) {
    return (pad ? PadButtonLabel(button) : std::string(key)) + ": " + Text(text);
  };
  std::string prompt = part("Return", kContinueButton, kTextContinueAction);
  if (CanRaceAgain()) prompt += " · " + part("R", kAgainButton, kTextRaceAgain);
  if (CanKeepReplay()) prompt += " · " + part("K", kKeepButton, kTextKeepTheReplay);
  DrawPromptLine(ink, 0, prompt);
  if (CanRaceGhost()) DrawPromptLine(ink, 1, part("G", kGhostButton, kTextRaceYourGhost));
  if (!keptPath_.empty()) {
    // A long path gives up its middle, so that the line, centred, stays clear of the HUD's
    // corner and so inside the window.
    std::vector<MouseRect> corner;
    HudCornerRects(corner);
    int cornerLeft = g_screen.width;
    for (const MouseRect& r : corner) cornerLeft = std::min(cornerLeft, r.left);
    const std::string label = Text(kTextReplayKeptAs) + " ";
    const unsigned size = static_cast<unsigned>(PromptSize());
    const int room =
        2 * (cornerLeft - g_screen.width / 2) - 2 * static_cast<int>(size) - LineWidth(label, size);
    DrawPromptLine(ink, 2, label + FitByCuttingMiddle(keptPath_, size, room));
  }
}

void CGameOver::KeepReplay() {
  if (!CanKeepReplay()) return;
  std::string path;
  if (KeepReplayCopy(scene_, std::time(nullptr), path)) keptPath_ = path;
}

// The same course and conditions at once, with the run just finished as the ghost.
void CGameOver::RaceAgainstRun() {
  if (!CanRaceGhost()) return;
  scene_.ghost.chosen = scene_.replay.recording;
  g_context.ghost = true;
  g_loading.Load(RaceOrigin::RaceOver);
}

// The same course and conditions at once, the ghost as it was chosen for this race.
void CGameOver::RaceAgain() {
  if (CanRaceAgain()) g_loading.Load(RaceOrigin::RaceOver);
}

void CGameOver::Leave() {
  if (g_context.game_type == 1) {
    g_event.Enter(CupEntry::RaceOver);
  } else {
    RequestState(g_raceSelect);
  }
}

// A held key repeating from the race (Escape aborts it) does not leave at once.
void CGameOver::OnKey(GameKey k, bool release, int, int) {
  if (release || g_stateManager.keyRepeat) return;
  if (k == key::Return || k == key::Escape) {
    Leave();
  } else if (k == key::Letter('K')) {
    KeepReplay();
  } else if (k == key::Letter('G')) {
    RaceAgainstRun();
  } else if (k == key::Letter('R')) {
    RaceAgain();
  } else if (k == key::Letter('C')) {
    scene_.capture.Request();
  }
}

void CGameOver::OnJoystickButton(int button, bool pressed) {
  if (pressed && button == kKeepButton) {
    KeepReplay();
  } else if (pressed && button == kGhostButton) {
    RaceAgainstRun();
  } else if (pressed && button == kAgainButton) {
    RaceAgain();
  } else {
    State::OnJoystickButton(button, pressed);
  }
}

void CGameOver::OnMouseButton(int, bool pressed, int, int) {
  if (pressed) Leave();
}
