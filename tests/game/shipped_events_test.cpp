// The cups the game ships, as the data build writes them: they load without a message,
// every reference resolves, and the requirements make sense on their courses.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"
#include "game/events.h"
#include "world/catalogue.h"

namespace {

// The data folder the build passes in as GLISSADE_DATA_DIR; only the course catalogue is loaded
// from it here, while the events and items lists are read from g_settings.courses_dir.
const std::string kData = GLISSADE_DATA_DIR;

// Each test starts with the catalogue loaded, the message log cleared and the events loaded, in
// that order.
class ShippedEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadCatalogue(kData).courses) << "the shipped course catalogue did not load";
    // Clearing between the two loads leaves in the log only what LoadEvents reports, which the
    // first test expects to be nothing.
    ClearMessageLog();
    ASSERT_TRUE(LoadEvents()) << "no events.lst in " << g_settings.courses_dir;
  }

  // Joins every logged line, each ending in a newline, so a failure shows the whole log.
  static std::string Messages() {
    std::string all;
    for (const auto& line : MessageLog()) all += line + "\n";
    return all;
  }

  // The herring a course offers: the herring lines of its items.lst.
  static int HerringOn(const CRaceDef& race) {
    CSPList items;
    // The course folder is courses_dir/group/dir; a race whose items.lst fails to load gets -1,
    // which makes the gold check below fail for any gold requirement of zero or more.
    if (!items.Load(JoinPath(JoinPath(g_settings.courses_dir, race.group), race.dir),
                    "items.lst")) {
      return -1;
    }
    int n = 0;
    // The comparison adds 1 only for lines whose name is exactly "herring".
    for (const auto& line : items) n += SPGetString(line, "name") == "herring";
    return n;
  }
};

TEST_F(ShippedEvents, LoadWithoutAMessageIntoEventsOfThreeOrFourRaceCups) {
  EXPECT_EQ(MessageLog().Count(), 0u) << "events.lst needs fixing:\n" << Messages();
  EXPECT_GE(g_events.events.size(), 2u);
  EXPECT_GE(g_events.cups.size(), 5u);
  // Pointers collect each listed cup once, so a cup listed by two events is counted once; the size
  // check below then holds only if every cup is listed somewhere.
  std::set<const CCupDef*> listed;
  for (const CEventDef& event : g_events.events) {
    for (const CCupDef* cup : event.cups) {
      listed.insert(cup);
      EXPECT_GE(cup->races.size(), 3u) << cup->id;
      EXPECT_LE(cup->races.size(), 4u) << cup->id;
      // The test takes the name "unknown" to mean the cup has no [name].
      EXPECT_NE(cup->name, "unknown") << cup->id << " has no [name]";
      EXPECT_FALSE(cup->desc.empty()) << cup->id << " has no [desc]";
    }
  }
  EXPECT_EQ(listed.size(), g_events.cups.size()) << "a cup that no event lists is never raced";
  // No id may occur inside another: ids "c1" and "c10" would fail, because "c1" is found in "c10".
  for (const CCupDef& a : g_events.cups) {
    for (const CCupDef& b : g_events.cups) {
      if (&a == &b) continue;
      EXPECT_EQ(b.id.find(a.id), std::string::npos) << a.id << " in " << b.id;
    }
  }
}

// Index 0, 1 and 2 are bronze, silver and gold: times must fall strictly, herring must rise
// strictly to silver and not fall to gold, and gold must fit on the course.
TEST_F(ShippedEvents, RequirementsRiseWithTheLevelWithinWhatTheCourseOffers) {
  ASSERT_FALSE(g_events.races.empty());
  for (const CRaceDef& race : g_events.races) {
    EXPECT_NE(RaceCourse(race), nullptr) << race.key;
    EXPECT_GT(race.time[0], race.time[1]) << race.key << ": silver must ask for a faster run";
    EXPECT_GT(race.time[1], race.time[2]) << race.key << ": gold must ask for a faster run";
    EXPECT_LT(race.herring[0], race.herring[1]) << race.key << ": silver must ask for more";
    EXPECT_LE(race.herring[1], race.herring[2]) << race.key << ": gold asks for fewer herring";
    EXPECT_GT(race.herring[0], 0) << race.key << ": bronze should ask for some herring";
    const int offered = HerringOn(race);
    EXPECT_LE(race.herring[2], offered) << race.key << ": gold asks for more than the course has";
  }
}

TEST_F(ShippedEvents, CoverBothGroupsEveryLightAndTheWeather) {
  std::set<std::string> groups;
  std::set<int> lights, snow, wind;
  for (const CRaceDef& race : g_events.races) {
    groups.insert(race.group);
    lights.insert(race.light);
    snow.insert(race.snow);
    wind.insert(race.wind);
  }
  EXPECT_EQ(groups, (std::set<std::string>{"default", "expert"}));
  EXPECT_EQ(lights, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(snow, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(wind, (std::set<int>{0, 1, 2, 3}));

  // The themes are looked up by name in the music folder's list; an unknown one is silent.
  CSPList themes, events;
  ASSERT_TRUE(themes.Load(g_settings.music_dir, "racing_themes.lst"));
  ASSERT_TRUE(events.Load(g_settings.courses_dir, "events.lst"));
  std::set<std::string> known;
  for (const auto& line : themes) known.insert(SPGetString(line, "name"));
  for (const auto& line : events) {
    // Lines whose struct is missing read as -1 and are skipped with the rest; only struct 0 lines
    // are checked for a theme.
    if (SPGetInt(line, "struct", -1) != 0) continue;
    // A line without [theme] counts as "normal", so that name must be listed too.
    EXPECT_EQ(known.count(SPGetString(line, "theme", "normal")), 1u) << line;
  }
}

}  // namespace
