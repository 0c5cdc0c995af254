// The cup selection and the cup screen driven in-process: the cup chooser follows the
// event, the cup screen resets or takes a result by the way it is entered, the lives'
// boxes, and the path a reset keeps.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/state_manager.h"
#include "data/settings.h"
#include "game/events.h"
#include "game/game_context.h"
#include "game/players.h"
#include "race/physics.h"
#include "states/screens.h"
#include "support/race_fixture.h"
#include "support/temp_dir.h"

namespace {

// Event "one" holds cup A (two races); event "three" holds cups B, C and D.
class CupScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    g_screen = CScreen{1280, 720, 0.78f};
    g_stateManager = StateManager{};
    g_settings.user_dir = user.Path();
    ResetGameContext();
    g_players = PlayerCatalogue{};
    g_players.players = {{"Ann", "avatar01.png", ""}};
    g_players.fileState = UserFileState::Absent;
    g_context.player = 0;
    g_events = EventCatalogue{};
    g_events.races.resize(2);
    g_events.races[0].key = "r0";
    g_events.races[1].key = "r1";
    g_events.raceIndex = {{"r0", 0}, {"r1", 1}};
    for (const char* id : {"A", "B", "C", "D"}) {
      g_events.cupIndex[id] = static_cast<unsigned>(g_events.cups.size());
      CCupDef cup;
      cup.id = id;
      cup.name = std::string("Cup ") + id;
      cup.races = {&g_events.races[0]};
      g_events.cups.push_back(cup);
    }
    g_events.cups[0].races.push_back(&g_events.races[1]);
    g_events.events.resize(2);
    g_events.events[0].cups = {&g_events.cups[0]};
    g_events.events[1].cups = {&g_events.cups[1], &g_events.cups[2], &g_events.cups[3]};
  }
  void Press(State& s, GameKey k) {
    s.OnKey(k, false, 0, 0);
    s.OnKey(k, true, 0, 0);
  }
  // Enters the screen the last request asked for, as the state manager does between frames.
  void Follow() {
    State* next = std::exchange(g_stateManager.next, nullptr);
    ASSERT_NE(next, nullptr);
    next->OnEnter();
  }
  void EnterSelection() {
    g_eventSelect.Enter(CupSelectEntry::FromMenu);
    Follow();
  }
  void EnterCup(CupEntry why) {
    g_event.Enter(why);
    Follow();
  }
  TempDir user;
};

TEST_F(CupScreens, TheCupChooserFollowsTheEvent) {
  struct Case {
    const char* unlocked;
    int downs;           // presses of Down on the cup chooser
    const char* chosen;  // the cup chosen then
    bool entered;
  };
  const Case cases[] = {
      {" B C", 2, "D", true},   // C won opens D, the third cup of the second event
      {" B", 2, "D", false},    // D is still locked
      {" B", 1, "C", true},     // B won opens C
      {" B", 5, "D", false},    // the chooser stops at the event's last cup
      {" C10", 1, "C", false},  // C10 is not C
  };
  for (const Case& c : cases) {
    g_players.players[0].unlocked = c.unlocked;
    EnterSelection();
    Press(g_eventSelect, key::Left);   // from "Continue" to the cup chooser
    Press(g_eventSelect, key::Up);     // to the event chooser
    Press(g_eventSelect, key::Right);  // the second event
    Press(g_eventSelect, key::Down);   // to the cup chooser
    for (int i = 0; i < c.downs; ++i) Press(g_eventSelect, key::Right);
    ASSERT_NE(g_eventSelect.ChosenCup(), nullptr) << c.unlocked;
    EXPECT_EQ(g_eventSelect.ChosenCup()->id, c.chosen) << c.unlocked;
    g_context.cup.clear();
    Press(g_eventSelect, key::Return);
    EXPECT_EQ(g_stateManager.next == &g_event, c.entered) << c.unlocked;
    EXPECT_EQ(ContextCup() != nullptr, c.entered) << c.unlocked;
    if (c.entered) {
      EXPECT_EQ(g_context.cup, c.chosen);
      EXPECT_EQ(g_context.game_type, 1);
    }
  }
}

TEST_F(CupScreens, WithoutEventsNothingCanBeEntered) {
  g_events = EventCatalogue{};
  EnterSelection();
  for (GameKey k : {key::Left, key::Right, key::Up, key::Right, key::Return}) {
    Press(g_eventSelect, k);
  }
  EXPECT_EQ(g_eventSelect.ChosenCup(), nullptr);
  EXPECT_EQ(g_stateManager.next, nullptr);
  Press(g_eventSelect, key::Escape);
  EXPECT_EQ(g_stateManager.next, &g_gameTypeSelect);
}

// The cup starts afresh from the selection only, and takes results from the race-over
// screen only: a race that failed to load comes back to the cup as it was.
TEST_F(CupScreens, TheWayInDecidesWhatHappensToTheCup) {
  struct Step {
    CupEntry why;
    int result;
    int race, lives;
    CupReady ready;
  };
  const Step steps[] = {
      {CupEntry::Chosen, 2, 0, 2, CupReady::Racing},
      {CupEntry::RaceOver, 2, 1, 4, CupReady::Racing},
      {CupEntry::Back, 2, 1, 4, CupReady::Racing},
      {CupEntry::RaceOver, -1, 1, 3, CupReady::Racing},
      {CupEntry::RaceOver, 0, 1, 3, CupReady::Won},
      {CupEntry::RaceOver, 2, 1, 3, CupReady::Won},
      {CupEntry::Chosen, -1, 0, 2, CupReady::Racing},
      {CupEntry::RaceOver, -1, 0, 1, CupReady::Racing},
      {CupEntry::RaceOver, -1, 0, 0, CupReady::Lost},
  };
  g_context.game_type = 1;
  g_context.cup = g_events.cups[0].id;
  int i = 0;
  for (const Step& s : steps) {
    g_context.race_result = s.result;
    EnterCup(s.why);
    EXPECT_EQ(g_event.Progress().race, s.race) << "step " << i;
    EXPECT_EQ(g_event.Progress().lives, s.lives) << "step " << i;
    EXPECT_EQ(g_event.Progress().ready, s.ready) << "step " << i;
    ++i;
  }
  // The cup was won once: the players file holds it once.
  EXPECT_EQ(user.Read("players"), "*[name]Ann[avatar]avatar01.png[unlocked] A[active]1\n");
  // A cup that is over only goes back to the selection.
  Press(g_event, key::Return);
  EXPECT_EQ(g_stateManager.next, &g_eventSelect);
}

// Back from a won cup the selection moves on to the next cup of its event and names it on
// its message line; nothing moves after a lost cup, a cup left unraced or an event's last
// cup.
TEST_F(CupScreens, AWonCupMovesTheChoiceToTheCupItOpened) {
  struct Case {
    const char* unlocked;
    int event, downs;    // the event chosen, then presses of Down on the cup chooser
    int result;          // of the cup's one race; 9 for none driven
    const char* chosen;  // back on the selection
    bool named;          // the message line names the chosen cup
  };
  const Case cases[] = {
      {"", 1, 0, 0, "C", true},       // B won opens C
      {" B", 1, 0, 2, "C", true},     // won again: C, opened before, is next all the same
      {" B C", 1, 2, 1, "D", false},  // the event's last cup opens nothing
      {"", 1, 0, -1, "B", false},     // lost: one race, one life
      {"", 1, 0, 9, "B", false},      // left before any race
      {"", 0, 0, 9, "A", false},
  };
  g_events.cups[0].races.pop_back();  // every cup of one race
  for (const Case& c : cases) {
    g_players.players[0].unlocked = c.unlocked;
    EnterSelection();
    Press(g_eventSelect, key::Left);
    Press(g_eventSelect, key::Up);
    for (int i = 0; i < c.event; ++i) Press(g_eventSelect, key::Right);
    Press(g_eventSelect, key::Down);
    for (int i = 0; i < c.downs; ++i) Press(g_eventSelect, key::Right);
    Press(g_eventSelect, key::Return);
    ASSERT_EQ(g_stateManager.next, &g_event) << c.unlocked;
    Follow();
    if (c.result != 9) {
      g_context.race_result = c.result;
      EnterCup(CupEntry::RaceOver);
    }
    Press(g_event, key::Escape);  // no race under way: straight back to the selection
    ASSERT_EQ(g_stateManager.next, &g_eventSelect) << c.unlocked << " " << c.result;
    Follow();
    ASSERT_NE(g_eventSelect.ChosenCup(), nullptr);
    EXPECT_EQ(g_eventSelect.ChosenCup()->id, c.chosen) << c.unlocked << " " << c.result;
    EXPECT_EQ(g_eventSelect.OpenedCup() == g_eventSelect.ChosenCup(), c.named)
        << c.unlocked << " " << c.result;
    EXPECT_EQ(g_eventSelect.OpenedCup() == nullptr, !c.named);
  }
  // Choosing another cup takes the line away.
  Press(g_eventSelect, key::Left);
  Press(g_eventSelect, key::Right);
  EXPECT_EQ(g_eventSelect.OpenedCup(), nullptr);
}

// Leaving a cup with a race behind it goes through the question; "No" (where the focus
// starts) and Escape go back to the cup as it was, "Yes" to the selection. A cup not yet
// raced, or over, is left at once.
TEST_F(CupScreens, LeavingACupInProgressAsksFirst) {
  struct Case {
    std::vector<int> results;   // races driven before leaving
    std::vector<GameKey> keys;  // on the question
    State* leftTo;              // where the cup screen's Escape goes
    State* answeredTo;          // where the keys on the question go
  };
  CLeaveCup& question = g_event.LeaveQuestion();
  const Case cases[] = {
      {{}, {}, &g_eventSelect, nullptr},
      {{0}, {key::Return}, &question, &g_event},
      {{-1}, {key::Escape}, &question, &g_event},
      {{2}, {key::Left, key::Return}, &question, &g_eventSelect},
      {{0, 0}, {}, &g_eventSelect, nullptr},    // won
      {{-1, -1}, {}, &g_eventSelect, nullptr},  // lost
  };
  g_context.game_type = 1;
  g_context.cup = g_events.cups[0].id;
  for (const Case& c : cases) {
    EnterCup(CupEntry::Chosen);
    for (int result : c.results) {
      g_context.race_result = result;
      EnterCup(CupEntry::RaceOver);
    }
    const CupProgress before = g_event.Progress();
    Press(g_event, key::Escape);
    EXPECT_EQ(g_stateManager.next, c.leftTo) << c.results.size() << " races";
    if (c.answeredTo == nullptr) continue;
    Follow();
    for (GameKey k : c.keys) Press(question, k);
    EXPECT_EQ(g_stateManager.next, c.answeredTo) << c.results.size() << " races";
    if (c.answeredTo != &g_event) continue;
    Follow();
    EXPECT_EQ(g_event.Progress().race, before.race);
    EXPECT_EQ(g_event.Progress().lives, before.lives);
    EXPECT_EQ(g_event.Progress().driven, before.driven);
  }
}

TEST(CupLives, ThreeBoxesOfOneLifePerRace) {
  struct Case {
    int width, races, lives;
    std::array<int, 3> boxX;
    int boxWidth;
    std::vector<int> iconX;
  };
  const Case cases[] = {
      {800, 3, 4, {204, 336, 468}, 128, {210, 250, 290, 342}},
      {800, 3, 9, {204, 336, 468}, 128, {210, 250, 290, 342, 382, 422, 474, 514, 554}},
      {800, 1, 3, {324, 376, 428}, 48, {330, 382, 434}},
      {800, 2, 0, {264, 356, 448}, 88, {}},
      {800, 3, 10, {0, 0, 0}, 0, {}},  // more lives than the boxes hold: nothing at all
      {800, 0, 0, {0, 0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    const LivesLayout l = LayOutLives(c.width, 100, c.races, c.lives);
    EXPECT_EQ(l.boxX, c.boxX) << c.races << " races, " << c.lives << " lives";
    EXPECT_EQ(l.boxWidth, c.boxWidth) << c.races << " races, " << c.lives << " lives";
    std::vector<int> xs;
    for (const auto& icon : l.icons) {
      xs.push_back(icon[0]);
      EXPECT_EQ(icon[1], 104);
    }
    EXPECT_EQ(xs, c.iconX) << c.races << " races, " << c.lives << " lives";
  }
}

// The race-over screen shows the path of the whole race: a reset puts the rider back on
// the course without forgetting how far it went.
TEST(RacePath, AResetKeepsThePathTravelled) {
  RaceFixture fixture;
  fixture.AddSlope("slope");
  CourseLoadSettings settings;
  ASSERT_TRUE(fixture.LoadNamed("slope", settings));
  RacerBody body;
  body.position = {15, 0, -50};
  body.pathLength = 42.5;
  PlaceAtStart(body);
  EXPECT_EQ(body.pathLength, 42.5);
}

}  // namespace
