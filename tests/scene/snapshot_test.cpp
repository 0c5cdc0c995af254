// Real frames of shipped courses, rendered by glissade-snapshot and read back, and the
// terrain mesh of every shipped course checked for cracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "data/settings.h"
#include "render/texture.h"
#include "support/temp_dir.h"
#include "world/catalogue.h"
#include "world/course.h"
#include "world/frustum.h"

namespace {

const std::string kData = GLISSADE_DATA_DIR;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> px;
  std::array<int, 3> At(int x, int y) const {
    const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

Picture Snapshot(const TempDir& dir, const std::string& args) {
  std::string out = dir.File("shot.png");
  std::string command = std::string(GLISSADE_SNAPSHOT) + " --data-dir " + kData + " --out " + out +
                        " --width 160 --height 90 " + args + " 2>/dev/null";
  Picture p;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(DecodeImage(out, p.width, p.height, p.px));
  return p;
}

int Brightness(const std::array<int, 3>& c) {
  return (c[0] + c[1] + c[2]) / 3;
}

TEST(Snapshot, SkyAboveTerrainBelowFogAtTheHorizon) {
  TempDir dir;
  Picture p = Snapshot(dir, "--course default/birch_meadow --light 0 --distance 30");
  ASSERT_EQ(p.width, 160);
  auto sky = p.At(80, 3), snow = p.At(80, 85);
  EXPECT_GT(sky[2], sky[0] + 20);    // blue sky, sunny
  EXPECT_GT(Brightness(snow), 170);  // white snow below
  EXPECT_NE(sky, p.At(80, 50));
  // Sunny fog of larchvale is (0.78, 0.87, 0.96): the far terrain in the middle fades to it.
  bool fogSeen = false;
  for (int y = 30; y < 60; ++y) {
    auto c = p.At(80, y);
    fogSeen |= std::abs(c[0] - 199) < 14 && std::abs(c[1] - 222) < 14 && std::abs(c[2] - 245) < 14;
  }
  EXPECT_TRUE(fogSeen);
  Picture night = Snapshot(dir, "--course default/birch_meadow --light 3 --distance 30");
  EXPECT_LT(Brightness(night.At(80, 3)), Brightness(sky) / 3);
}

TEST(Snapshot, AMirroredCourseShowsItsTerrainMirrored) {
  TempDir dir;
  // The course bends one way; seen mirrored its lower picture is the plain one flipped.
  Picture plain = Snapshot(dir, "--course expert/frost_serpent --distance 200 --view 2");
  Picture mirrored =
      Snapshot(dir, "--course expert/frost_serpent --distance 200 --view 2 --mirrored");
  double flipped = 0, straight = 0;
  for (int y = 50; y < 90; ++y) {
    for (int x = 0; x < 160; ++x) {
      flipped += std::abs(Brightness(plain.At(x, y)) - Brightness(mirrored.At(159 - x, y)));
      straight += std::abs(Brightness(plain.At(x, y)) - Brightness(mirrored.At(x, y)));
    }
  }
  EXPECT_LT(flipped, straight * 0.5);
}

// The camera turned round the rider sees it from the side, the character asked for: a turn
// by a whole circle is the picture unturned, and two characters differ where the rider is.
TEST(Snapshot, TheCameraTurnsRoundTheCharacterAskedFor) {
  TempDir dir;
  const std::string scene = "--course default/birch_meadow --light 1 --distance 60 ";
  const Picture pebble = Snapshot(dir, scene + "--character pebble --orbit 90");
  const Picture fenna = Snapshot(dir, scene + "--character fenna --orbit 90");
  const Picture behind = Snapshot(dir, scene + "--character fenna");
  const Picture round = Snapshot(dir, scene + "--character fenna --orbit 360");
  long characters = 0, turned = 0, circle = 0;
  for (int y = 45; y < 90; ++y) {
    for (int x = 40; x < 120; ++x) {
      characters += std::abs(Brightness(pebble.At(x, y)) - Brightness(fenna.At(x, y)));
      turned += std::abs(Brightness(fenna.At(x, y)) - Brightness(behind.At(x, y)));
      circle += std::abs(Brightness(round.At(x, y)) - Brightness(behind.At(x, y)));
    }
  }
  EXPECT_GT(characters, 2000) << "--character is not the rider drawn";
  EXPECT_GT(turned, 20000) << "--orbit 90 did not turn the camera";
  EXPECT_LT(circle, turned / 100) << "a whole turn is not the picture unturned";
}

const char* const kVariedScenes[] = {
    "--course default/birch_meadow --light 0 --distance 30",
    "--course expert/moonlit_hollow --light 3 --distance 150 --view 1",
    "--course default/spruce_slalom --light 1 --distance 300 --mirrored",
    "--course expert/needle_pass --light 2 --distance 80 --view 0 --detail 1",
};

// The per-draw shader variants and unblended draws are shortcuts only: a race frame drawn
// through the whole pixel stage everywhere is the same to the last byte.
TEST(Snapshot, ShortcutsDrawTheSameFrameAsTheFullPixelStage) {
  TempDir dir;
  for (const char* scene : kVariedScenes) {
    Picture quick = Snapshot(dir, scene);
    Picture full = Snapshot(dir, std::string(scene) + " --full-pixel-stage");
    EXPECT_TRUE(quick.px == full.px) << scene;
    EXPECT_FALSE(quick.px.empty()) << scene;
  }
}

// Terrain first and the sky behind it give the picture of the sky drawn first, but for
// single pixels where terrain meets the fog bands on the far plane: there a channel may
// differ by a few levels (4 of 255 where larchvale's forest edge meets its sky).
TEST(Snapshot, SkyBehindTheTerrainLooksAsTheSkyDrawnFirst) {
  TempDir dir;
  for (const char* scene : kVariedScenes) {
    Picture behind = Snapshot(dir, scene);
    Picture first = Snapshot(dir, std::string(scene) + " --sky-first");
    ASSERT_EQ(behind.px.size(), first.px.size()) << scene;
    int differing = 0, largest = 0;
    for (std::size_t i = 0; i < behind.px.size(); ++i) {
      int d = std::abs(behind.px[i] - first.px[i]);
      differing += d > 0;
      largest = std::max(largest, d);
    }
    EXPECT_LE(largest, 4) << scene;
    EXPECT_LT(differing, 160 * 90 / 200) << scene;  // under half a percent of the pixels
  }
}

// The terrain blended in one pass gives the race frame of one pass per type, within 1 of 255
// per channel, on shipped courses at every detail level the scenes use.
TEST(Snapshot, TerrainInOnePassLooksAsThePasses) {
  TempDir dir;
  for (const char* scene : kVariedScenes) {
    for (const char* detail : {"", " --detail 2", " --detail 3"}) {
      const std::string args = std::string(scene) + detail;
      Picture one = Snapshot(dir, args);
      Picture passes = Snapshot(dir, args + " --terrain-passes");
      ASSERT_EQ(one.px.size(), passes.px.size()) << args;
      int largest = 0;
      for (std::size_t i = 0; i < one.px.size(); ++i) {
        largest = std::max(largest, std::abs(one.px[i] - passes.px[i]));
      }
      EXPECT_LE(largest, 1) << args;
    }
  }
}

TEST(ShippedTerrain, NoCracksFromSeveralCameraPositions) {
  TempDir user;
  ASSERT_TRUE(LoadCatalogue(kData).Ok());
  CurrentFrustum().valid = false;
  std::vector<TerrainTriangle> tris;
  for (auto& [name, group] : CourseGroups()) {
    for (const auto& c : group.courses) {
      SCOPED_TRACE(c.dir);
      g_course = CourseWorld{};
      CourseLoadSettings settings;
      ASSERT_TRUE(LoadCourse(c, settings));
      const int nx = g_course.nx, ny = g_course.ny;
      for (double at : {0.1, 0.5, 0.9}) {
        Vec3 camera{c.width / 2, 0, -c.length * at};
        camera.y = GetElevation(camera.x, camera.z) + 2;
        g_course.tree.Update(camera, false);
        g_course.tree.CollectTriangles(tris, false);
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
        for (const auto& t : tris) {
          for (int i = 0; i < 3; ++i) {
            auto a = t.v[i], b = t.v[(i + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
          }
        }
        int cracks = 0;
        for (const auto& [e, count] : edges) {
          int ax = static_cast<int>(e.first % nx), az = static_cast<int>(e.first / nx);
          int bx = static_cast<int>(e.second % nx), bz = static_cast<int>(e.second / nx);
          bool border =
              (ax == bx && (ax == 0 || ax == nx - 1)) || (az == bz && (az == 0 || az == ny - 1));
          cracks += !(count == 2 || (count == 1 && border));
        }
        EXPECT_EQ(cracks, 0) << "camera at " << at;
      }
    }
  }
}

}  // namespace
