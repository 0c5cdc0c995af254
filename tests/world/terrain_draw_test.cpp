// The terrain drawn in one pass, its corners' types blended in the shader, against the
// reference of one pass per type.
#include "world/terrain_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "render/graphics.h"
#include "render/render_mode.h"
#include "support/course_fixture.h"
#include "support/gl_context.h"
#include "support/pixels.h"
#include "support/reset_globals.h"
#include "world/course.h"
#include "world/frustum.h"

namespace {

constexpr int kWidth = 200, kHeight = 150;

class TerrainDrawTest : public ::testing::Test, protected FreshGameGlobals {
 protected:
  void SetUp() override {
    gl_.emplace(kWidth, kHeight);
    gfx::g_graphics = gfx::GraphicsState{};
    ASSERT_TRUE(gfx::InitGraphics());
    fx_.emplace();
    // Three types, each textured with a pattern of its own, so that a wrong weight or a
    // wrong texture shows in the picture.
    const char* names[] = {"snow.png", "ice.png", "rock.png"};
    for (int t = 0; t < 3; ++t) {
      fx_->WriteImage(std::string("terrains/") + names[t], 16, 16, [t](int x, int y) {
        return Pixel{static_cast<std::uint8_t>(255 - t * 90 + (x * 7) % 40),
                     static_cast<std::uint8_t>(120 + t * 50 - (y * 5) % 60),
                     static_cast<std::uint8_t>(((x + y) * 13 + t * 70) % 256)};
      });
    }
    // Bumps and the three types in patches small enough that many triangles carry two or
    // three of them.
    fx_->AddCourse(
        "mixed", 41, 161, "*[width]40[length]160[angle]12[scale]10\n",
        [](int x, int y) {
          return Grey(127 + static_cast<int>(40 * std::sin(x * 0.4) * std::cos(y * 0.15)));
        },
        [](int x, int y) {
          return (x / 2 + y / 3) % 3 == 0   ? Pixel{0, 0, 255}
                 : (x / 3 + y / 2) % 4 == 0 ? Grey(128)
                                            : Grey(255);
        });
    ASSERT_TRUE(fx_->LoadNamed("mixed", settings_));
    CurrentFrustum().valid = false;
  }
  void TearDown() override {
    gfx::SetDrawObserver(nullptr);
    for (auto& t : TerrainTypes()) t.textureObject.reset();
    g_course = CourseWorld{};
    fx_.reset();
    gfx::ShutdownGraphics();
    gl_.reset();
  }

  // The view from above the course's start, looking down the slope.
  static Vec3 View() {
    using namespace gfx;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, double(kWidth) / kHeight, 0.1, 300);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vec3 camera{20, GetElevation(20, -10) + 6, -10};
    gluLookAt(camera.x, camera.y, camera.z, 20, camera.y - 12, -40, 0, 1, 0);
    return camera;
  }

  // The course seen from above its start, lit from the side and fogged, drawn one way.
  Readback Draw(TerrainDrawing drawing) {
    using namespace gfx;
    BeginFrame({kWidth, kHeight});
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    Clear();
    const Vec3 camera = View();
    const float position[4] = {0.4f, 0.8f, 0.3f, 0}, ambient[4] = {0.35f, 0.3f, 0.3f, 1},
                diffuse[4] = {0.7f, 0.7f, 0.75f, 1}, fog[4] = {0.8f, 0.85f, 0.9f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0);
    glEnable(GL_FOG);
    glFogf(GL_FOG_START, 10);
    glFogf(GL_FOG_END, 90);
    glFogfv(GL_FOG_COLOR, fog);
    DrawTerrain(camera, drawing);
    EndFrame();
    return Readback(kWidth, kHeight);
  }

  // The triangles as drawn, each in the grey of the number of types it blends: 0 for one,
  // 128 for two, 255 for three; black where none shows.
  static Readback TypeCountPicture(std::vector<gfx::Vertex> triangles) {
    using namespace gfx;
    BeginFrame({kWidth, kHeight});
    glClearColor(0, 0, 0, 1);
    Clear();
    View();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(true);
    DrawTriangles(triangles);
    EndFrame();
    InvalidateRenderMode();  // the terrain's preset is applied afresh
    return Readback(kWidth, kHeight);
  }

  std::optional<GlTestContext> gl_;
  std::optional<CourseFixture> fx_;
  CourseLoadSettings settings_;
};

// At every detail level the one pass shows the pixels of the passes: the same where a
// triangle has one type; within 1 of 255 per channel where it blends. The passes round
// every pass to 8 bits (two types: the first pass, then each product of the blend; three
// types: three products added over black), the one pass only its result, so a few blended
// pixels of the passes stray by 2: on this fixture, whose types change every few metres,
// 3 of some 8900 pixels of two types and 48 of some 1650 of three.
TEST_F(TerrainDrawTest, OnePassShowsThePixelsOfThePasses) {
  for (int detail = 1; detail <= 4; ++detail) {
    SCOPED_TRACE("detail " + std::to_string(detail));
    g_settings.detail_level = detail;
    int draws = 0;
    std::vector<gfx::Vertex> classed;  // the triangles drawn, coloured by their type count
    gfx::SetDrawObserver([&](const gfx::DrawRecord& r) {
      ++draws;
      // Corners carry the weights of the second and third type.
      auto any = [&](int i) {
        return std::any_of(r.vertices.begin(), r.vertices.end(),
                           [i](const gfx::Vertex& v) { return v.tex[i] > 0.5f; });
      };
      const float grey = any(1) ? 1.0f : any(0) ? 128 / 255.0f : 0.0f;
      for (gfx::Vertex v : r.vertices) {
        std::fill(v.color, v.color + 3, grey);
        classed.push_back(v);
      }
    });
    const Readback one = Draw(TerrainDrawing::OnePass);
    gfx::SetDrawObserver(nullptr);
    const Readback passes = Draw(TerrainDrawing::Passes);
    const Readback types = TypeCountPicture(classed);
    // One draw per set of types: the three alone below detail 2; from detail 2 also the
    // pairs and the triple, where the blend takes two or three textures.
    EXPECT_EQ(draws, detail < 2 ? 3 : 7);
    int largest[3] = {0, 0, 0}, seen[3] = {0, 0, 0}, over[3] = {0, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgba a = one.At(x, y), b = passes.At(x, y);
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        const int grey = types.At(x, y).r;
        const int count = grey > 191 ? 2 : grey > 63 ? 1 : 0;  // types - 1
        largest[count] = std::max(largest[count], d);
        ++seen[count];
        over[count] += d > 1;
      }
    }
    EXPECT_EQ(largest[0], 0);
    EXPECT_LE(largest[1], 2);
    EXPECT_LE(largest[2], 2);
    EXPECT_LE(over[1], seen[1] / 1000) << "pixels of two types off by 2, of " << seen[1];
    EXPECT_LE(over[2], seen[2] / 20) << "pixels of three types off by 2, of " << seen[2];
    // Every kind of triangle covers a good part of the picture.
    EXPECT_GT(seen[0], kWidth * kHeight / 10);
    if (detail >= 2) {
      EXPECT_GT(seen[1], kWidth * kHeight / 10);
      EXPECT_GT(seen[2], kWidth * kHeight / 20);
    }
  }
}

// Blending shows: at detail 2 and up the borders between types are mixes, below it each
// triangle has one texture, so the pictures differ.
TEST_F(TerrainDrawTest, BordersAreBlendedFromDetailTwo) {
  g_settings.detail_level = 1;
  const Readback plain = Draw(TerrainDrawing::OnePass);
  g_settings.detail_level = 2;
  const Readback blended = Draw(TerrainDrawing::OnePass);
  int differing = 0;
  for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
    differing += std::abs(plain.pixels[i] - blended.pixels[i]) > 8;
  }
  EXPECT_GT(differing, kWidth * kHeight / 10);
}

}  // namespace
