#include "world/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/course_fixture.h"
#include "support/logged.h"
#include "support/reset_globals.h"
#include "world/course.h"

namespace {

const char* kHill = "*[width]20[length]40[play_width]18[play_length]35[angle]10[startx]10\n";

class CatalogueTest : public ::testing::Test, protected FreshGameGlobals {
 protected:
  void SetUp() override {
    fx_.AddCourse("hill", 3, 5, kHill, [](int, int) { return Grey(127); });
  }
  // A second group whose course folder has the same name as one in "default".
  void AddExpertHill() {
    fx_.data.Write("courses/groups.lst", "*[dir]default\n*[dir]expert\n");
    fx_.data.Write("courses/expert/courses.lst", "*[name]Steep hill[dir]hill\n");
    fx_.data.Write("courses/expert/hill/course.dim",
                   "*[width]30[length]40[play_width]28[play_length]35[angle]25[startx]15\n");
    for (const char* picture : {"elev.png", "terrain.png", "trees.png"}) {
      fx_.WriteImage(std::string("courses/expert/hill/") + picture, 4, 5, [](int, int) {
        return Pixel{0, 0, 0};
      });
    }
  }
  CourseFixture fx_;
};

TEST_F(CatalogueTest, ReportsEachFailedPartAndSkipsCoursesWithoutEnvironments) {
  // Group "lost" has no courses.lst: reading the groups logs it, so the log shows whether
  // the courses were tried at all.
  struct Case {
    std::vector<const char*> removed;
    bool terrains, environments, courses, coursesTried;
    std::vector<std::string> texts;
  } cases[] = {
      {{}, true, true, true, true, {}},
      {{"terrains/terrains.lst"}, false, true, true, true, {"Loading terrains failed."}},
      {{"env/environment.lst"}, true, false, false, false, {"Loading environments failed."}},
      {{"courses/groups.lst"}, true, true, false, false, {"Loading courses failed."}},
      {{"terrains/terrains.lst", "env/environment.lst"},
       false,
       false,
       false,
       false,
       {"Loading terrains failed.", "Loading environments failed."}},
  };
  for (const Case& c : cases) {
    CourseFixture data;  // a fresh copy of the folder for each case
    data.data.Write("courses/groups.lst", "*[dir]default\n*[dir]lost\n");
    for (const char* file : c.removed) std::filesystem::remove(data.data.File(file));
    ClearMessageLog();
    const CatalogueStatus s = LoadCatalogue(data.data.Path());
    SCOPED_TRACE(c.removed.empty() ? "nothing removed" : c.removed[0]);
    EXPECT_TRUE(s.objects);
    EXPECT_EQ(s.terrains, c.terrains);
    EXPECT_EQ(s.environments, c.environments);
    EXPECT_EQ(s.courses, c.courses);
    EXPECT_EQ(s.Ok(), c.removed.empty());
    EXPECT_EQ(Logged("could not load courses.lst"), c.coursesTried);
    EXPECT_EQ(s.FailureTexts(), c.texts);
  }
}

TEST_F(CatalogueTest, ACourseIsFoundAndLoadedFromItsOwnGroup) {
  AddExpertHill();
  ASSERT_TRUE(LoadCatalogue(fx_.data.Path()).Ok());
  ASSERT_EQ(CurrentCourseGroup()->name, "default");
  const CourseEntry* expert = FindCourse("expert/hill");
  ASSERT_NE(expert, nullptr);
  EXPECT_EQ(expert->group, "expert");
  EXPECT_EQ(expert->width, 30);
  EXPECT_EQ(CurrentCourseGroup()->name, "default");  // a lookup changes nothing
  EXPECT_EQ(FindCourse("expert/nosuch"), nullptr);
  EXPECT_EQ(FindCourse("hill"), nullptr);

  CourseLoadSettings settings;
  ASSERT_TRUE(LoadCourse(*expert, settings));
  EXPECT_EQ(g_course.nx, 4);  // the expert pictures, not the default group's 3 x 5
  EXPECT_EQ(g_course.group, "expert");
  const CourseEntry* plain = FindCourse("default/hill");
  ASSERT_NE(plain, nullptr);
  ASSERT_TRUE(LoadCourse(*plain, settings));
  EXPECT_EQ(g_course.nx, 3);
  EXPECT_EQ(g_course.entry, plain);
}

TEST_F(CatalogueTest, TheLoadedCourseIsKnownByFolderNotByAddress) {
  ASSERT_TRUE(LoadCatalogue(fx_.data.Path()).Ok());
  CourseLoadSettings settings;
  ASSERT_TRUE(LoadCourse(*FindCourse("default/hill"), settings));
  g_course.grid[0].elevation = 99;                   // marks this load
  ASSERT_TRUE(LoadCatalogue(fx_.data.Path()).Ok());  // every entry built anew
  const CourseEntry* again = FindCourse("default/hill");
  ASSERT_TRUE(LoadCourse(*again, settings));
  EXPECT_EQ(g_course.grid[0].elevation, 99) << "the same course was read again";
  EXPECT_EQ(g_course.entry, again);

  CourseFixture other;  // the same group and course name in another data folder
  other.AddCourse("hill", 3, 5, kHill, [](int, int) { return Grey(127); });
  ASSERT_TRUE(LoadCatalogue(other.data.Path()).Ok());
  ASSERT_TRUE(LoadCourse(*FindCourse("default/hill"), settings));
  EXPECT_NE(g_course.grid[0].elevation, 99) << "another data folder's course was not read";
}

// The loaded course's entry never outlives its record: a catalogue loaded again (a new
// language does it) points it at the new record of the same course, and at nothing once
// the catalogue holds the course no more or names another data folder's course so.
TEST_F(CatalogueTest, TheLoadedCoursesEntryFollowsTheCatalogue) {
  ASSERT_TRUE(LoadCatalogue(fx_.data.Path()).Ok());
  CourseLoadSettings settings;
  ASSERT_TRUE(LoadCourse(*FindCourse("default/hill"), settings));
  ASSERT_TRUE(LoadCourseGroups());
  EXPECT_EQ(g_course.entry, FindCourse("default/hill"));
  ASSERT_NE(g_course.entry, nullptr);
  EXPECT_EQ(g_course.entry->width, 20);
  EXPECT_EQ(g_course.entry->play_length, 35);

  fx_.data.Write("courses/default/courses.lst", "");
  ASSERT_TRUE(LoadCourseGroups());
  ASSERT_EQ(FindCourse("default/hill"), nullptr);
  EXPECT_EQ(g_course.entry, nullptr);

  fx_.data.Write("courses/default/courses.lst", "*[name]hill[dir]hill\n");
  ASSERT_TRUE(LoadCourseGroups());
  ASSERT_TRUE(LoadCourse(*FindCourse("default/hill"), settings));
  CourseFixture other;  // the same group and course name in another data folder
  other.AddCourse("hill", 3, 5, kHill, [](int, int) { return Grey(127); });
  ASSERT_TRUE(LoadCatalogue(other.data.Path()).Ok());
  ASSERT_NE(FindCourse("default/hill"), nullptr);
  EXPECT_EQ(g_course.entry, nullptr);
}

TEST_F(CatalogueTest, ACourseThatFailedIsReadAgainNextTime) {
  std::filesystem::remove(fx_.data.File("courses/default/hill/terrain.png"));
  ASSERT_TRUE(LoadCatalogue(fx_.data.Path()).Ok());
  CourseLoadSettings settings;
  EXPECT_FALSE(LoadCourse(*FindCourse("default/hill"), settings));
  EXPECT_EQ(g_course.entry, nullptr);
  fx_.WriteImage("courses/default/hill/terrain.png", 3, 5, [](int, int) { return Grey(255); });
  EXPECT_TRUE(LoadCourse(*FindCourse("default/hill"), settings));
}

TEST_F(CatalogueTest, ACourseLineWithoutItsDirIsDroppedAndTheOthersKeepTheirPlace) {
  fx_.AddCourse("lake", 3, 5, "*[width]50[length]40[play_width]18[play_length]35\n",
                [](int, int) { return Grey(127); });
  fx_.data.Write("courses/default/courses.lst",
                 "*[name]Hill[dir]hill\n*[name]Lost\n*[name]Lake[dir]lake\n");
  ClearMessageLog();
  ASSERT_TRUE(LoadCatalogue(fx_.data.Path()).Ok());
  EXPECT_TRUE(Logged("default/courses.lst: a record without its [dir] is left out: *[name]Lost"));
  EXPECT_EQ(CurrentCourseGroup()->courses.size(), 2u);
  for (const char* dir : {"hill", "lake"}) {
    const CourseEntry* entry = FindCourse(std::string("default/") + dir);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->dir, dir);
  }
  EXPECT_EQ(FindCourse("default/lake")->width, 50);
}

}  // namespace
