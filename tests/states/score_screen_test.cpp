// The highscore screen on its own, without drawing: which group and course it shows, what
// its keys do, and that empty groups and courses are shown as empty.
#include <gtest/gtest.h>

#include <string>

#include "app/state_manager.h"
#include "data/settings.h"
#include "game/highscores.h"
#include "states/screens.h"
#include "support/temp_dir.h"
#include "world/course.h"

namespace {

CourseEntry Course(const std::string& group, const std::string& dir) {
  CourseEntry c;
  c.group = group;
  c.dir = dir;
  c.name = "The " + dir;
  return c;
}

class ScoreScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    g_screen = CScreen{1024, 768, 1.0f};
    g_stateManager = StateManager{};
    g_settings.user_dir = dir.Path();
    g_highscores = HighscoreCatalogue{};
    CourseGroups().clear();
  }
  void TearDown() override { CourseGroups().clear(); }
  // Groups in the order of their names: "beginner" comes before "default".
  void AddGroup(const std::string& name, std::initializer_list<const char*> dirs) {
    CourseGroup& g = CourseGroups()[name];
    g.name = name;
    for (const char* d : dirs) g.courses.push_back(Course(name, d));
  }
  void Press(GameKey k) {
    g_score.OnKey(k, false, 0, 0);
    g_score.OnKey(k, true, 0, 0);
    g_score.Update();
  }
  std::string Shown() const { return g_score.GroupName() + "/" + g_score.CourseDir(); }
  TempDir dir;
};

// The group chooser has the focus: Down steps to the next group, Tab then Down to the next
// course. Every visit opens on "default" and its first course, wherever the choosers were
// left, and the group shown is always the group chosen.
TEST_F(ScoreScreen, EveryVisitOpensOnTheDefaultGroup) {
  AddGroup("beginner", {"bunny_hill"});
  AddGroup("default", {"meadow", "ridge"});
  AddGroup("expert", {"cliff"});
  for (int visit = 0; visit < 2; ++visit) {
    g_score.OnEnter();
    g_score.Update();
    EXPECT_EQ(Shown(), "default/meadow") << "visit " << visit;
    EXPECT_EQ(g_score.CourseName(), "The meadow");
    Press(key::Right);
    EXPECT_EQ(Shown(), "expert/cliff");
    Press(key::Left);
    Press(key::Left);
    EXPECT_EQ(Shown(), "beginner/bunny_hill");
    Press(key::Right);
    Press(key::Tab);
    Press(key::Right);
    EXPECT_EQ(Shown(), "default/ridge");
    Press(key::Tab);
    Press(key::Tab);  // past "Back", on the group chooser again, still at "default"
    Press(key::Left);
    EXPECT_EQ(Shown(), "beginner/bunny_hill") << "a new group starts at its first course";
  }
}

// No course to show (no groups at all, a group without courses): empty names and no list,
// and the keys still work.
TEST_F(ScoreScreen, EmptyGroupsShowNoEntries) {
  AddScore(g_highscores.table, "default", "meadow", {"Ann", 50, 1, 9.0f});
  struct Case {
    const char* name;
    std::initializer_list<const char*> defaultCourses;
    bool groups;
  };
  for (const Case& c : {Case{"no groups", {}, false}, Case{"empty default", {}, true}}) {
    CourseGroups().clear();
    if (c.groups) AddGroup("default", c.defaultCourses);
    g_score.OnEnter();
    Press(key::Right);
    Press(key::Tab);
    Press(key::Right);
    EXPECT_EQ(g_score.GroupName(), c.groups ? "default" : "") << c.name;
    EXPECT_EQ(g_score.CourseName(), "") << c.name;
    EXPECT_EQ(g_score.ShownList(), nullptr) << c.name;
  }
}

TEST_F(ScoreScreen, ShowsTheListOfTheChosenCourseOnly) {
  AddGroup("default", {"meadow", "ridge"});
  AddScore(g_highscores.table, "default", "ridge", {"Ann", 50, 1, 9.0f});
  AddScore(g_highscores.table, "expert", "meadow", {"Bob", 70, 1, 9.0f});
  g_score.OnEnter();
  g_score.Update();
  EXPECT_EQ(g_score.ShownList(), nullptr) << "meadow of default has no results";
  Press(key::Tab);
  Press(key::Right);
  ASSERT_NE(g_score.ShownList(), nullptr);
  EXPECT_EQ(g_score.ShownList()->scores[0].player, "Ann");
  EXPECT_EQ(g_highscores.table.size(), 2u) << "showing a course made a list";
}

// L reads the file again: twice gives the same lists, not copies.
TEST_F(ScoreScreen, ReadingTheFileAgainDoesNotDoubleTheLists) {
  AddGroup("default", {"meadow"});
  dir.Write("highscore",
            "*[group] default [course] meadow [plyr] Ann [pts] 90 [herr] 3 [time] 20.0\n"
            "*[group] default [course] meadow [plyr] Bob [pts] 80 [herr] 2 [time] 25.5\n");
  g_score.OnEnter();
  for (int i = 0; i < 2; ++i) {
    Press(key::Letter('L'));
    ASSERT_NE(g_score.ShownList(), nullptr);
    EXPECT_EQ(g_score.ShownList()->numScores, 2) << "after L number " << i + 1;
  }
  AddScore(g_highscores.table, "default", "meadow", {"Cid", 85, 0, 1.0f});
  Press(key::Letter('S'));
  EXPECT_NE(dir.Read("highscore").find("[plyr] Cid [pts] 85"), std::string::npos)
      << dir.Read("highscore");
}

TEST_F(ScoreScreen, EscapeReturnAndQLeave) {
  AddGroup("default", {"meadow"});
  struct Case {
    GameKey key;
    bool quits;
  };
  for (const Case& c :
       {Case{key::Escape, false}, Case{key::Return, false}, Case{key::Letter('Q'), true}}) {
    g_stateManager.next = nullptr;
    g_stateManager.quitRequested = false;
    g_score.OnEnter();
    Press(c.key);
    EXPECT_EQ(g_stateManager.quitRequested, c.quits) << c.key;
    EXPECT_EQ(g_stateManager.next, c.quits ? nullptr : &g_gameTypeSelect) << c.key;
  }
}

}  // namespace
