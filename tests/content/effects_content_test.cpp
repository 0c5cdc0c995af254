// The shipped data the snow effects rely on: the particle colour of every light passes the
// particles' alpha test, ordinary snow takes track marks (the first terrain type never
// does), and the particle, curtain and track pictures are there with enough solid snow.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "data/sp_list.h"
#include "render/texture.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = GLISSADE_DATA_DIR;

TEST(EffectsContent, EveryLightHasACompleteParticleColourThatPassesTheAlphaTest) {
  int lights = 0;
  for (const auto& e : fs::recursive_directory_iterator(kData + "/env")) {
    if (e.path().filename() != "light.lst") continue;
    ++lights;
    CSPList list;
    ASSERT_TRUE(list.Load(e.path().string()));
    int fogLines = 0;
    for (const auto& line : list) {
      if (SPGetString(line, "light", "") != "fog") continue;
      ++fogLines;
      std::istringstream values(SPGetString(line, "partcol", ""));
      float v[4];
      int n = 0;
      while (n < 4 && values >> v[n]) ++n;
      EXPECT_EQ(n, 4) << e.path() << ": partcol needs red, green, blue and alpha";
      // The particle preset drops fragments below alpha 0.5.
      EXPECT_GE(SPGetColor(line, "partcol").a, 128) << e.path();
    }
    EXPECT_EQ(fogLines, 1) << e.path();
  }
  EXPECT_GE(lights, 8);
}

TEST(EffectsContent, OrdinarySnowTakesTrackMarksAndTheFirstTypeIsAFallback) {
  CSPList terrains;
  ASSERT_TRUE(terrains.Load(kData + "/terrains/terrains.lst"));
  ASSERT_GE(terrains.Count(), 2u);
  EXPECT_FALSE(SPGetBool(terrains.Line(0), "trackmarks", false));
  int snow = -1;
  for (std::size_t i = 0; i < terrains.Count(); ++i) {
    const Color4 c = SPGetColor3(terrains.Line(i), "col");
    if (c.r == 255 && c.g == 255 && c.b == 255) snow = static_cast<int>(i);
  }
  ASSERT_GT(snow, 0) << "the white of terrain.png must not fall to type 0";
  const std::string& line = terrains.Line(static_cast<std::size_t>(snow));
  EXPECT_TRUE(SPGetBool(line, "trackmarks", false));
  EXPECT_TRUE(SPGetBool(line, "part", false));
  CSPList textures;
  ASSERT_TRUE(textures.Load(kData + "/textures/textures.lst"));
  for (const char* tag : {"starttex", "tracktex", "stoptex"}) {
    const int id = SPGetInt(line, tag, -1);
    bool listed = false;
    for (const auto& t : textures) listed = listed || SPGetInt(t, "id", -1) == id;
    EXPECT_TRUE(listed) << tag << " " << id << " is not in textures.lst";
  }
}

// Share of the pixels in (x0, y0, w, h) with alpha of at least one half.
double SolidShare(const std::string& file, int x0, int y0, int w, int h) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> px;
  if (!DecodeImage(kData + "/textures/" + file, width, height, px)) return -1;
  int solid = 0;
  for (int y = y0; y < y0 + h && y < height; ++y) {
    for (int x = x0; x < x0 + w && x < width; ++x) {
      solid += px[(static_cast<std::size_t>(y) * width + x) * 4 + 3] >= 128;
    }
  }
  return static_cast<double>(solid) / (w * h);
}

TEST(EffectsContent, SnowPicturesHoldEnoughSolidSnow) {
  for (int q = 0; q < 4; ++q) {
    const double share = SolidShare("snow_particles.png", (q % 2) * 32, (q / 2) * 32, 32, 32);
    EXPECT_GT(share, q == 3 ? 0.08 : 0.12) << "particle quadrant " << q;
    EXPECT_LT(share, 0.9) << "particle quadrant " << q << " fills its square";
  }
  for (const char* curtain : {"curtain1.png", "curtain2.png", "curtain3.png"}) {
    EXPECT_GT(SolidShare(curtain, 0, 0, 128, 128), 0.01) << curtain;
  }
  // Two grooves along the track picture, clear snow between and beside them.
  EXPECT_GT(SolidShare("track.png", 10, 0, 6, 64), 0.9);
  EXPECT_GT(SolidShare("track.png", 48, 0, 6, 64), 0.9);
  EXPECT_EQ(SolidShare("track.png", 28, 0, 8, 64), 0);
  EXPECT_LT(SolidShare("track_start.png", 10, 0, 6, 8),
            SolidShare("track_start.png", 10, 56, 6, 8));
  EXPECT_GT(SolidShare("track_stop.png", 10, 0, 6, 8), SolidShare("track_stop.png", 10, 56, 6, 8));
}

// The falling flakes' picture: in each quadrant a dot, opaque in its middle, its alpha
// falling off over a wide soft rim to nothing at the quadrant's edges: no hard-edged disc.
TEST(EffectsContent, FlakesAreSoftDots) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(DecodeImage(kData + "/textures/snow_flakes.png", width, height, px));
  ASSERT_EQ(width, 64);
  ASSERT_EQ(height, 64);
  auto alpha = [&](int x, int y) { return px[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; };
  for (int q = 0; q < 4; ++q) {
    const int x0 = (q % 2) * 32, y0 = (q / 2) * 32;
    EXPECT_GE(alpha(x0 + 16, y0 + 16), 240) << "quadrant " << q << " has no solid middle";
    int soft = 0, inked = 0;
    for (int y = y0; y < y0 + 32; ++y) {
      for (int x = x0; x < x0 + 32; ++x) {
        inked += alpha(x, y) > 0;
        soft += alpha(x, y) > 0 && alpha(x, y) < 200;
        const bool edge = x == x0 || y == y0 || x == x0 + 31 || y == y0 + 31;
        if (edge) {
          EXPECT_EQ(alpha(x, y), 0) << "quadrant " << q << " reaches its edge at " << x;
        }
      }
    }
    EXPECT_GT(soft, inked / 3) << "quadrant " << q << " has a hard rim";
  }
}

}  // namespace
