/*
 * Checks on rendered frames that a ClipScope limits drawing to its rectangle while it lives and no
 * longer. Each case fills the window white once per clip box, then counts pixels not white inside
 * some box or not black outside all of them. A second test clears inside a small scope and draws
 * after it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/drawables.h"
#include "support/graphics_fixture.h"

namespace {

using namespace gfx;

struct Box {
  int x, y, w, h;  // window pixels from the top-left
  // The right and bottom edges are excluded, so {63, 0, 1, 1} holds only pixel (63, 0) and a width
  // of 0 holds nothing.
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Clip rectangles to apply in turn, each around a white rectangle over the whole window.
struct ClipCase {
  std::string name;
  std::vector<Box> clips;
};

void FillWindow() {
  RectangleShape all;
  all.width = all.height = 64;  // the whole test window
  all.fill = {255, 255, 255, 255};
  DrawRectangle(all);
}

bool IsWhite(const Rgba& p) {
  return p.r > 250 && p.g > 250 && p.b > 250;
}

bool IsBlack(const Rgba& p) {
  return p.r < 5 && p.g < 5 && p.b < 5;
}

class ClipRectTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    PushRenderMode(RenderMode::MenuScreen);
  }
  void TearDown() override {
    PopRenderMode();
    GraphicsTest::TearDown();
  }
};

TEST_F(ClipRectTest, DrawsOnlyInsideTheRectangle) {
  const ClipCase cases[] = {
      {"inside the window", {{10, 20, 30, 12}}},
      {"a single pixel", {{63, 0, 1, 1}}},
      {"partly left of and below the window", {{-8, 50, 20, 40}}},
      {"no area", {{30, 30, 0, 10}}},
      {"wholly outside", {{70, 10, 5, 5}}},
      // Two draws with equal state but different clips must keep their own clips.
      {"two rectangles in turn", {{0, 0, 8, 8}, {40, 44, 10, 6}}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    Readback frame = Render([&] {
      for (const Box& b : c.clips) {
        // The scope ends with each loop pass, so the second box replaces the first instead of
        // narrowing it.
        ClipScope clip(b.x, b.y, b.w, b.h);
        FillWindow();
      }
    });
    int wrong = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        bool inside = false;
        for (const Box& b : c.clips) inside = inside || b.Contains(x, y);
        const Rgba p = frame.At(x, y);
        // The thresholds leave room for small colour rounding.
        if (inside ? !IsWhite(p) : !IsBlack(p)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels that break the clip rectangle";
  }
}

TEST_F(ClipRectTest, EndsWithItsScopeAndLeavesClearsWhole) {
  Readback frame = Render([] {
    {
      ClipScope clip(0, 0, 4, 4);
      // A clear inside the scope still covers the window.
      glClearColor(1, 0, 0, 1);
      Clear();
    }
    RectangleShape lower;
    lower.y = 32;
    lower.width = kSize;
    lower.height = 32;
    lower.fill = {255, 255, 255, 255};
    DrawRectangle(lower);
  });
  // Pixel (50, 10) lies outside the 4 by 4 clip and above the lower rectangle, so only an
  // unclipped clear turns it red.
  EXPECT_EQ(frame.At(50, 10).r, 255) << "the clear was clipped";
  EXPECT_EQ(frame.At(50, 10).g, 0);
  EXPECT_TRUE(IsWhite(frame.At(50, 50))) << "the clip outlived its scope";
  EXPECT_TRUE(IsWhite(frame.At(0, 63)));
}

}  // namespace
