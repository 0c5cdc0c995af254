/*
 * Loading an environment for a location and light index reads that light's list into fog and light
 * settings and picks sky faces by the detail level and the sky box option. The loaded result is
 * cached, so the same pair loads again only once something that load read has changed. SetUp
 * writes the six 4 x 4 faces and an 8 x 8 high-resolution front for both lights of one location,
 * then loads the location list, before each test.
 */
#include "world/environment.h"

#include <gtest/gtest.h>

#include "data/settings.h"
#include "support/course_fixture.h"

namespace {

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // At detail 4 without the full sky box, the high-resolution front is chosen.
    g_settings.full_skybox = false;
    g_settings.detail_level = 4;
    for (const char* light : {"sunny", "cloudy"}) {
      for (const char* face : {"front", "left", "right", "top", "bottom", "back"}) {
        fx_.WriteImage(std::string("env/alp/") + light + "/" + face + ".png", 4, 4,
                       [](int, int) { return Grey(200); });
      }
      // Only this front is 8 x 8, so the width of the first sky face shows which front was loaded.
      fx_.WriteImage(std::string("env/alp/") + light + "/frontH.png", 8, 8,
                     [](int, int) { return Grey(200); });
    }
    ASSERT_TRUE(LoadLocations());
  }
  // Writes the light list. It must be written before the first load of a pair, because loading the
  // same pair again reads nothing.
  void Light(const std::string& light, const std::string& text) {
    fx_.data.Write("env/alp/" + light + "/light.lst", text);
  }
  CourseFixture fx_;
};

TEST_F(EnvironmentTest, LightFileSetsFogAndLights) {
  Light("sunny",
        "*[light]fog[fogend]50\n*[light]5[amb]0.1 0.1 0.1 1\n*[light]1\n*[light]0[amb]0.3 0.3 0.3 "
        "1\n");
  LoadEnvironment(1, 0);
  const Environment& e = CurrentEnvironment();
  EXPECT_TRUE(e.fog.on);
  EXPECT_FLOAT_EQ(e.fog.end, 50);
  // The file sets no fog start; 20 is what the load derives when only the end is given.
  EXPECT_FLOAT_EQ(e.fog.start, 20);
  EXPECT_TRUE(e.lights[1].enabled);
  EXPECT_EQ(e.lights[1].position, (Vec4{1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(e.lights[0].ambient[0], 0.3f);
  EXPECT_FALSE(e.lights[2].enabled);
}

TEST_F(EnvironmentTest, SkyFacesFollowTheOptionsAndTheSamePairIsReused) {
  Light("cloudy", "*[light]fog[fogend]40\n");
  // Location 1 with light 1 reads the cloudy folder written above; light 0 is sunny.
  LoadEnvironment(1, 1);
  const Environment& e = CurrentEnvironment();
  ASSERT_EQ(e.sky.size(), 3u);    // no full sky box
  EXPECT_EQ(e.sky[0]->width, 8);  // high_res location at detail 4: frontH.png
  EXPECT_EQ(e.sky[1]->width, 4);
  // The file changes but the pair and the options do not, so the cached result stays.
  Light("cloudy", "*[light]fog[fogend]90\n");
  LoadEnvironment(1, 1);
  EXPECT_FLOAT_EQ(CurrentEnvironment().fog.end, 40);  // nothing re-read
  g_settings.full_skybox = true;
  g_settings.detail_level = 3;
  LoadEnvironment(7, 9);  // out of range: location 0, light 0 (nothing there: defaults)
  // A different pair was loaded in between, so this load reads again, picking up the new fog end
  // and both changed options.
  LoadEnvironment(1, 1);
  EXPECT_EQ(CurrentEnvironment().sky.size(), 6u);
  EXPECT_EQ(CurrentEnvironment().sky[0]->width, 4);
  EXPECT_FLOAT_EQ(CurrentEnvironment().fog.end, 90);
}

// The cache holds what was read: the same location and light from another data folder,
// or under another detail level or sky box option, is read again.
TEST_F(EnvironmentTest, AnythingTheLoadReadChangesMakesItReadAgain) {
  Light("sunny", "*[light]fog[fogend]40\n");
  LoadEnvironment(1, 0);
  ASSERT_FLOAT_EQ(CurrentEnvironment().fog.end, 40);
  ASSERT_EQ(CurrentEnvironment().sky[0]->width, 8);

  // Changing only the detail level is enough to read the same pair again.
  g_settings.detail_level = 3;  // no high-resolution pictures any more
  LoadEnvironment(1, 0);
  EXPECT_EQ(CurrentEnvironment().sky[0]->width, 4);
  g_settings.full_skybox = true;
  LoadEnvironment(1, 0);
  EXPECT_EQ(CurrentEnvironment().sky.size(), 6u);

  // A second fixture gives another data folder, so after the location list is reloaded the same
  // pair is read from it.
  CourseFixture other;
  other.data.Write("env/alp/sunny/light.lst", "*[light]fog[fogend]75\n");
  ASSERT_TRUE(LoadLocations());
  LoadEnvironment(1, 0);
  EXPECT_FLOAT_EQ(CurrentEnvironment().fog.end, 75);
}

}  // namespace
