// The icon the content tool draws: a rounded tile of sky, snow and a dark bird, still made
// of those three at 16 pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "install/install_support.h"

namespace {

struct Colour {
  const char* name;
  int r, g, b;
};
constexpr Colour kSky{"sky", 0x66, 0x99, 0xCC};
constexpr Colour kSnow{"snow", 0xF4, 0xF8, 0xFC};
constexpr Colour kBird{"bird", 0x1E, 0x2A, 0x3A};

bool Near(const std::uint8_t* p, const Colour& c) {
  return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b) < 48;
}

TEST(IconArt, EverySizeIsARoundedTileOfSkySnowAndBird) {
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string path =
        std::string(GLISSADE_DATA_DIR) + "/icons/glissade_" + std::to_string(size) + ".png";
    PngImage icon;
    ASSERT_TRUE(ReadPng(path, icon)) << path;
    ASSERT_EQ(icon.width, size) << path;
    ASSERT_EQ(icon.height, size) << path;
    // The corners are cut round; the middle is solid.
    for (int x : {0, size - 1}) {
      for (int y : {0, size - 1})
        EXPECT_EQ(icon.At(x, y)[3], 0) << path << " corner " << x << "," << y;
    }
    EXPECT_EQ(icon.At(size / 2, size / 2)[3], 255) << path;

    int sky = 0, snow = 0, bird = 0, opaque = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* p = icon.At(x, y);
        if (p[3] < 255) continue;
        ++opaque;
        sky += Near(p, kSky), snow += Near(p, kSnow), bird += Near(p, kBird);
      }
    }
    // Each of the three covers a good share of the tile, so the picture reads at a glance.
    for (const auto& [colour, count] : {std::pair{kSky, sky}, {kSnow, snow}, {kBird, bird}}) {
      EXPECT_GE(count * 100, opaque * 5) << path << ": too little " << colour.name;
    }
  }
}

}  // namespace
