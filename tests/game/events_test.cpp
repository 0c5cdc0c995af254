/*
 * Tests the event catalogue that LoadEvents reads from courses/events.lst. Races point to a course
 * of a group, cups list races, and events list cups, and each is found by its key with FindRace,
 * FindCup or FindEvent. A broken line is dropped and logged while the rest still loads, and a
 * reference that fails shortens or drops the record that holds it. The game context keeps its
 * choices by key, so reloads lead it to the new records. Won cups unlock the next cup of their
 * event and are written to the players file. Each fixture test loads the course catalogue first,
 * because races are resolved against it.
 */
#include "game/events.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/message_log.h"
#include "game/game_context.h"
#include "game/players.h"
#include "support/course_fixture.h"
#include "support/temp_dir.h"

namespace {

// Scans the whole message log for a line that contains the fragment, since tests check only part
// of a message.
bool LogHas(const std::string& fragment) {
  for (const auto& line : MessageLog()) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

// Two groups of one course each and a well-formed pair of races, cups and an event;
// a test adds its own lines to them.
class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every course here gets the same dimensions line, because only the course keys matter to the
    // event tests.
    const std::string dim =
        "*[width]10[length]20[play_width]8[play_length]15[angle]10[scale]5[startx]5[starty]2"
        "[env]frv\n";
    courses.AddCourse("slope", 3, 3, dim, [](int, int) { return Grey(127); });
    // Two groups are declared: default, which AddCourse fills with slope, and expert, whose steep
    // course is written by hand.
    courses.data.Write("courses/groups.lst", "*[dir]default\n*[dir]expert\n");
    courses.data.Write("courses/expert/courses.lst", "*[name]Steep one[dir]steep\n");
    courses.data.Write("courses/expert/steep/course.dim", dim);
    // The events must be loaded after the courses, because a race is checked against the catalogue
    // when it is read.
    ASSERT_TRUE(LoadCatalogue().courses);
    // The course load may log messages; clearing them here makes every log check see only what the
    // event load wrote.
    ClearMessageLog();
  }

  // Struct 0 lines are races, struct 1 lines are cups and struct 2 lines are events; [num] gives
  // how many of the numbered tags [1], [2]… are read. The two cups both use r2, and e1 lists both
  // cups.
  static constexpr const char* kGood =
      "*[struct]0[race]r1[group]default[course]slope[light]evening[snow]1[wind]2[theme]normal"
      "[time]90 80 70[herring]3 6 9\n"
      "*[struct]0[race]r2[group]expert[course]steep[light]night[time]60.5 50 40\n"
      "*[struct]1[cup]c1[name]First[desc]Two runs[num]2[1]r1[2]r2\n"
      "*[struct]1[cup]c2[name]Second[num]1[1]r2\n"
      "*[struct]2[event]e1[name]Beginner[num]2[1]c1[2]c2\n";

  bool Load(const std::string& more) {
    // Each call rewrites the whole file, with the good lines first, so anything a test adds comes
    // after them and can override them.
    courses.data.Write("courses/events.lst", std::string(kGood) + more);
    return LoadEvents();
  }

  // The well-formed records are all there and whole, whatever was added.
  void ExpectGoodRecords(const std::string& what) {
    // Cups and events must point at the very records FindRace and FindCup return, not at copies,
    // so pointer equality is checked.
    const CCupDef* c1 = FindCup("c1");
    ASSERT_NE(c1, nullptr) << what;
    EXPECT_EQ(c1->name, "First") << what;
    ASSERT_EQ(c1->races.size(), 2u) << what;
    EXPECT_EQ(c1->races[0], FindRace("r1")) << what;
    EXPECT_EQ(c1->races[1], FindRace("r2")) << what;
    const CEventDef* e1 = FindEvent("e1");
    ASSERT_NE(e1, nullptr) << what;
    ASSERT_EQ(e1->cups.size(), 2u) << what;
    EXPECT_EQ(e1->cups[0], c1) << what;
    EXPECT_EQ(e1->cups[1], FindCup("c2")) << what;
  }

  CourseFixture courses;
};

TEST_F(EventsTest, RecordsAreReadWithEveryReferenceResolved) {
  ASSERT_TRUE(Load(""));
  EXPECT_TRUE(MessageLog().Count() == 0) << MessageLog().Line(0);
  ExpectGoodRecords("");
  const CRaceDef* r1 = FindRace("r1");
  const CRaceDef* r2 = FindRace("r2");
  ASSERT_TRUE(r1 && r2);
  // The light names are read as numbers: evening gives 2 and night gives 3.
  EXPECT_EQ(r1->light, 2);
  EXPECT_EQ(r2->light, 3);
  EXPECT_EQ(r1->snow, 1);
  EXPECT_EQ(r1->wind, 2);
  EXPECT_EQ(r2->snow, 0);
  EXPECT_EQ(r1->herring, (std::array<int, 3>{3, 6, 9}));
  // A race without [herring] needs no herring at any level, and a missing snow value reads as 0.
  EXPECT_EQ(r2->herring, (std::array<int, 3>{0, 0, 0}));  // none asked for
  EXPECT_EQ(r2->time, (std::array<double, 3>{60.5, 50, 40}));
  EXPECT_EQ(FindCup("c1")->desc, "Two runs");
  EXPECT_EQ(FindCup("c2")->name, "Second");
  EXPECT_EQ(FindEvent("e1")->name, "Beginner");
  // The expert race finds its own group's course, and the current group stays.
  const CourseEntry* steep = RaceCourse(*r2);
  ASSERT_NE(steep, nullptr);
  EXPECT_EQ(steep->name, "Steep one");
  EXPECT_EQ(steep->group, "expert");
  EXPECT_EQ(CurrentCourseGroup()->name, "default");
  EXPECT_EQ(CourseGroups().size(), 2u);
}

TEST_F(EventsTest, BrokenRecordsAreLeftOutAndLogged) {
  struct Case {
    const char* what;
    std::string lines;
    // The base has 2 races, 2 cups and 1 event; these counts show whether the added line was kept,
    // dropped or dragged other records out with it.
    std::size_t races, cups, events;  // how many of each the catalogue keeps
    const char* logged;
  };
  // This race line has no light or time; each case appends to it, or cuts off its course name, to
  // break exactly one thing. The cupX line refers to race x, so a dropped race also drops that
  // cup.
  const std::string race = "*[struct]0[race]x[group]default[course]slope";
  const std::string cupX = "*[struct]1[cup]cx[num]1[1]x\n";
  const Case cases[] = {
      {"unknown course",
       race.substr(0, race.size() - 5) + "nowhere[light]sunny[time]9 8 7\n" + cupX, 2, 2, 1,
       "race x is left out: unknown course"},
      {"unknown group", "*[struct]0[race]x[group]pro[course]slope[light]sunny[time]9 8 7\n" + cupX,
       2, 2, 1, "race x is left out: unknown course"},
      {"no group", "*[struct]0[race]x[course]slope[light]sunny[time]9 8 7\n" + cupX, 2, 2, 1,
       "race x is left out: unknown course"},
      {"unknown light", race + "[light]dusk[time]9 8 7\n" + cupX, 2, 2, 1,
       "race x is left out: unknown light"},
      {"no light", race + "[time]9 8 7\n" + cupX, 2, 2, 1, "race x is left out: unknown light"},
      {"time not a number", race + "[light]sunny[time]abc\n" + cupX, 2, 2, 1, "[time] needs"},
      {"no time", race + "[light]sunny\n" + cupX, 2, 2, 1, "[time] needs"},
      {"two times", race + "[light]sunny[time]9 8\n" + cupX, 2, 2, 1, "[time] needs"},
      {"four times", race + "[light]sunny[time]9 8 7 6\n" + cupX, 2, 2, 1, "[time] needs"},
      {"a time of 0", race + "[light]sunny[time]9 8 0\n" + cupX, 2, 2, 1, "[time] needs"},
      {"an endless time", race + "[light]sunny[time]9 8 inf\n" + cupX, 2, 2, 1, "[time] needs"},
      {"half a herring", race + "[light]sunny[time]9 8 7[herring]1 2.5 3\n" + cupX, 2, 2, 1,
       "[herring] three counts"},
      {"negative herring", race + "[light]sunny[time]9 8 7[herring]-1 0 0\n" + cupX, 2, 2, 1,
       "[herring] three counts"},
      {"empty herring", race + "[light]sunny[time]9 8 7[herring]\n" + cupX, 2, 2, 1,
       "[herring] three counts"},
      {"race without key", "*[struct]0[group]default[course]slope[light]sunny[time]9 8 7\n", 2, 2,
       1, "a race without [race]"},
      {"cup without id", "*[struct]1[name]Lost[num]1[1]r1\n", 2, 2, 1, "one-word [cup] id"},
      {"cup id of two words", "*[struct]1[cup]a b[num]1[1]r1\n", 2, 2, 1, "one-word [cup] id"},
      {"negative num", "*[struct]1[cup]cx[num]-3[1]r1\n", 2, 2, 1, "cup cx: [num] clamped to 0"},
      {"num beyond its tags", "*[struct]1[cup]cx[num]5[1]r1[2]r2\n", 2, 2, 1, "no race '' for [3]"},
      {"huge num", "*[struct]1[cup]cx[num]2000000000[1]r1\n", 2, 2, 1, "clamped to 64"},
      {"no races", "*[struct]1[cup]cx[name]Empty\n", 2, 2, 1, "cup cx dropped: it has no races"},
      {"unknown race", "*[struct]1[cup]cx[num]1[1]r9\n", 2, 2, 1, "no race 'r9' for [1]"},
      {"event of unknown cups", "*[struct]2[event]ex[num]2[1]c9[2]cx\n", 2, 2, 1,
       "event ex dropped: it has no cups"},
      {"event without key", "*[struct]2[name]Lost[num]1[1]c1\n", 2, 2, 1,
       "an event without [event]"},
      {"other struct", "*[struct]7[race]x[cup]c9[event]e9\n*[race]y[cup]c8\n", 2, 2, 1, ""},
      // Another kind's key on a line never shifts an index.
      {"foreign keys",
       "*[struct]1[race]r1[event]e1[cup]c3[num]1[1]r2\n"
       "*[struct]2[cup]c1[race]r2[event]e2[num]1[1]c3\n",
       2, 3, 2, ""},
      {"snow and wind clamped", race + "[light]sunny[snow]7[wind]-2[time]9 8 7\n" + cupX, 3, 3, 1,
       "race x: snow clamped to 0..3"},
  };
  for (const Case& c : cases) {
    ClearMessageLog();
    // The file still counts as loaded when only some of its lines are broken.
    EXPECT_TRUE(Load(c.lines)) << c.what;
    EXPECT_EQ(g_events.races.size(), c.races) << c.what;
    EXPECT_EQ(g_events.cups.size(), c.cups) << c.what;
    EXPECT_EQ(g_events.events.size(), c.events) << c.what;
    // A case with an empty log text must leave the log empty: lines of an unknown struct or with
    // another kind's keys are not errors.
    if (*c.logged != '\0') {
      EXPECT_TRUE(LogHas(c.logged)) << c.what;
    } else {
      EXPECT_EQ(MessageLog().Count(), 0u) << c.what;
    }
    // Whatever broke, the well-formed records must survive intact, so a bad line never damages its
    // neighbours.
    ExpectGoodRecords(c.what);
  }
  // The clamped race, the foreign keys in their own indexes.
  ASSERT_TRUE(Load(race + "[light]sunny[snow]7[wind]-2[time]9 8 7\n"));
  EXPECT_EQ(FindRace("x")->snow, 3);
  EXPECT_EQ(FindRace("x")->wind, 0);
  // Index 25 is the foreign-keys case: its cup c3 uses r2 and its event e2 uses c3, while r1, e1
  // and c1 on those lines stay untouched.
  ASSERT_TRUE(Load(cases[25].lines));
  ASSERT_NE(FindCup("c3"), nullptr);
  EXPECT_EQ(FindCup("c3")->races[0], FindRace("r2"));
  ASSERT_NE(FindEvent("e2"), nullptr);
  EXPECT_EQ(FindEvent("e2")->cups[0], FindCup("c3"));
}

// A dropped cup leaves its event's list closed up, so the cups around it unlock each other.
TEST_F(EventsTest, AnEventClosesUpOverADroppedCup) {
  // The cup named broken is dropped for its unknown race r9, so e2's three tags leave the two cups
  // c2 and c1.
  ASSERT_TRUE(
      Load("*[struct]1[cup]broken[num]1[1]r9\n"
           "*[struct]2[event]e2[num]3[1]c2[2]broken[3]c1\n"));
  const CEventDef* e2 = FindEvent("e2");
  ASSERT_NE(e2, nullptr);
  ASSERT_EQ(e2->cups.size(), 2u);
  EXPECT_EQ(e2->cups[1], FindCup("c1"));
  // Having won c2 unlocks the cup that now follows it in e2, which is c1.
  UnlockCups(" c2");
  EXPECT_TRUE(FindCup("c1")->unlocked);
}

TEST_F(EventsTest, ARepeatedKeyKeepsTheLastLine) {
  // A second line for c2 replaces the first, so there are still two cups, and e1 now points at the
  // new record.
  ASSERT_TRUE(Load("*[struct]1[cup]c2[name]Again[num]1[1]r1\n"));
  EXPECT_EQ(g_events.cups.size(), 2u);
  EXPECT_EQ(FindCup("c2")->name, "Again");
  EXPECT_EQ(FindEvent("e1")->cups[1], FindCup("c2"));
  EXPECT_TRUE(LogHas("the key c2 is repeated"));
}

TEST_F(EventsTest, AMissingFileLeavesNothingAndReloadingDoublesNothing) {
  ASSERT_TRUE(Load(""));
  // A second load replaces the records instead of adding to them, so the counts stay the same.
  ASSERT_TRUE(LoadEvents());
  EXPECT_EQ(g_events.races.size(), 2u);
  EXPECT_EQ(g_events.cups.size(), 2u);
  EXPECT_EQ(g_events.events.size(), 1u);
  g_context.cup = "c1";
  ASSERT_EQ(ContextCup(), FindCup("c1"));
  // Without the file, the load fails and every index is emptied, so the context's cup key finds
  // nothing.
  std::filesystem::remove(courses.data.File("courses/events.lst"));
  EXPECT_FALSE(LoadEvents());
  EXPECT_TRUE(LogHas("could not load events.lst"));
  EXPECT_TRUE(g_events.events.empty() && g_events.cups.empty() && g_events.races.empty());
  EXPECT_EQ(FindCup("c1"), nullptr);
  EXPECT_EQ(ContextCup(), nullptr);
}

// The game context holds its course, cup and race by key: catalogues loaded again (a new
// language rebuilds the courses) are followed to their new records, and a key they no
// longer hold finds nothing.
TEST_F(EventsTest, TheContextFindsItsChoicesInCataloguesLoadedAgain) {
  ASSERT_TRUE(Load(""));
  // PrepareCupRace records r2's course and race in the context by key. The cup key is set by hand.
  ASSERT_TRUE(PrepareCupRace(*FindRace("r2")));
  g_context.cup = "c1";
  ASSERT_NE(ContextCourse(), nullptr);
  EXPECT_EQ(ContextCourse()->name, "Steep one");
  // Reloading the courses and events rebuilds their records, and the context's lookups must reach
  // the new ones.
  ASSERT_TRUE(LoadCourseGroups());
  ASSERT_TRUE(LoadEvents());
  EXPECT_EQ(ContextCourse(), FindCourse("expert/steep"));
  ASSERT_NE(ContextCourse(), nullptr);
  EXPECT_EQ(ContextCourse()->name, "Steep one");
  EXPECT_EQ(ContextRace(), FindRace("r2"));
  EXPECT_EQ(ContextCup(), FindCup("c1"));
  ASSERT_NE(ContextCup(), nullptr);
  EXPECT_EQ(ContextCup()->name, "First");
  // The expert group gone: its course, the race on it and the cups naming that race too.
  courses.data.Write("courses/groups.lst", "*[dir]default\n");
  ASSERT_TRUE(LoadCourseGroups());
  // The course is missed as soon as the groups are reloaded, even before the events are.
  EXPECT_EQ(ContextCourse(), nullptr);
  // The return value is ignored here; only what the context can still find is checked.
  LoadEvents();
  EXPECT_EQ(ContextRace(), nullptr);
  EXPECT_EQ(ContextCup(), nullptr);
  EXPECT_NE(FindRace("r1"), nullptr);
}

// Whatever the practice screen chose, a cup race runs on the course as it is.
TEST_F(EventsTest, ACupRaceTakesItsConditionsAndNoPracticeSettings) {
  ASSERT_TRUE(Load(""));
  // The fields are mirrored, reloadItems, tree_size and tree_variation, in that order; every one
  // of them differs from what a cup race uses.
  g_context.course_settings = {true, true, 5, 1};  // mirrored, new trees of other sizes
  g_context.game_type = 0;
  const CRaceDef& r1 = *FindRace("r1");
  // A cup race sets game type 1 and takes light, snow, wind and theme from the race. It resets the
  // course settings to unmirrored, no reloaded items, and tree size and variation 3.
  ASSERT_TRUE(PrepareCupRace(r1));
  EXPECT_EQ(g_context.game_type, 1);
  EXPECT_EQ(ContextRace(), &r1);
  EXPECT_EQ(ContextCourse(), RaceCourse(r1));
  EXPECT_EQ(g_context.light, 2);
  EXPECT_EQ(g_context.snow, 1);
  EXPECT_EQ(g_context.wind, 2);
  EXPECT_EQ(g_context.theme, r1.theme);
  const CourseLoadSettings& cs = g_context.course_settings;
  EXPECT_FALSE(cs.mirrored);
  EXPECT_FALSE(cs.reloadItems);
  EXPECT_EQ(cs.tree_size, 3);
  EXPECT_EQ(cs.tree_variation, 3);
  // A course gone from the catalogue (a new language reloads it) is not raced.
  CRaceDef gone = r1;
  gone.dir = "elsewhere";
  // A race whose course is not in the catalogue is refused, and the context keeps its earlier
  // race.
  EXPECT_FALSE(PrepareCupRace(gone));
  EXPECT_EQ(ContextRace(), &r1);
}

// The unlocked text is a list of ids separated by blanks. HasCupId looks for a whole word, and
// WithCupId appends " id" only when the id is missing and not empty.
TEST(CupIds, MatchAsWholeWords) {
  struct Case {
    const char* unlocked;
    const char* id;
    bool has;
    const char* with;  // the text after adding the id
  };
  const Case cases[] = {
      {"", "cup1", false, " cup1"},
      {" cup10", "cup1", false, " cup10 cup1"},
      {" cup1", "cup10", false, " cup1 cup10"},
      {" a cup1 b", "cup1", true, " a cup1 b"},
      {"cup1", "cup1", true, "cup1"},  // as read back from the players file, trimmed
      {" xcup1", "cup1", false, " xcup1 cup1"},
      {" cup1", "", false, " cup1"},  // no id is never won
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasCupId(c.unlocked, c.id), c.has) << c.unlocked << " / " << c.id;
    EXPECT_EQ(WithCupId(c.unlocked, c.id), c.with) << c.unlocked << " / " << c.id;
  }
}

TEST_F(EventsTest, WonCupsOpenTheNextCupOfTheirEvents) {
  const std::string race = "[num]1[1]r1\n";
  // Every one of the four new cups uses r1. Events a and b each order two of them, so won cups can
  // be told apart by prefix (cup1 and cup10).
  ASSERT_TRUE(Load("*[struct]1[cup]cup1" + race + "*[struct]1[cup]cup2" + race +
                   "*[struct]1[cup]cup10" + race + "*[struct]1[cup]cup20" + race +
                   "*[struct]2[event]a[num]2[1]cup1[2]cup2\n"
                   "*[struct]2[event]b[num]2[1]cup10[2]cup20\n"));
  struct Case {
    const char* unlocked;
    std::vector<const char*> open;
  };
  // The open list is in catalogue order: c1 and c2 from kGood, then cup1, cup2, cup10, cup20. The
  // first cup of each event is always open, a listed id is open, and a won cup opens the one after
  // it.
  const Case cases[] = {
      {"", {"c1", "cup1", "cup10"}},
      {" cup10", {"c1", "cup1", "cup10", "cup20"}},  // not cup2
      {" cup1", {"c1", "cup1", "cup2", "cup10"}},
      {"cup2", {"c1", "cup1", "cup2", "cup10"}},
      {" c1 cup20", {"c1", "c2", "cup1", "cup10", "cup20"}},
  };
  for (const Case& c : cases) {
    // Each call sets every cup's state again from the text, so nothing unlocked in an earlier case
    // is carried into the next.
    UnlockCups(c.unlocked);
    std::vector<std::string> open;
    for (const CCupDef& cup : g_events.cups) {
      if (cup.unlocked) open.push_back(cup.id);
    }
    EXPECT_EQ(open, std::vector<std::string>(c.open.begin(), c.open.end())) << c.unlocked;
  }
}

TEST_F(EventsTest, AWonCupIsWrittenOnceToThePlayersFile) {
  ASSERT_TRUE(Load(""));
  TempDir user;
  g_settings.user_dir = user.Path();
  g_players = PlayerCatalogue{};
  g_players.players = {{"Ann", "avatar01.png", " cup10"}, {"Bo", "avatar02.png", ""}};
  // With no players file yet, writing one is allowed.
  g_players.fileState = UserFileState::Absent;
  g_context.player = -1;
  // With no current player, there is no one to credit, so nothing is written.
  EXPECT_FALSE(AddPassedCup(*FindCup("c1")));  // nobody plays yet
  g_context.player = 0;
  ASSERT_TRUE(AddPassedCup(*FindCup("c1")));
  // The second call still succeeds, but c1 is already listed, so the file below shows it once.
  ASSERT_TRUE(AddPassedCup(*FindCup("c1")));
  EXPECT_EQ(user.Read("players"),
            "*[name]Ann[avatar]avatar01.png[unlocked] cup10 c1[active]1\n"
            "*[name]Bo[avatar]avatar02.png[unlocked][active]0\n");
}

}  // namespace
