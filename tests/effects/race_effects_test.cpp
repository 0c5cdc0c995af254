// The effects in a race: the spray leaves the motion as it was, a new race starts with
// nothing of the last one, the wind reaches the physics, and the batched flakes and
// curtains give the picture of one fan per object with its own transform.
#include "effects/race_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "data/settings.h"
#include "effects/effects_fixture.h"
#include "effects/snow_spray.h"
#include "race/camera.h"
#include "support/graphics_fixture.h"
#include "world/frustum.h"

namespace {

class RaceEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx_.Load("blue", {0, 0, 255}));
    g_settings.detail_level = 4;
  }
  void Begin(RaceSession& race, int snow = 0, int wind = 0, unsigned seed = 1) {
    race.setup.snow = snow;
    race.setup.wind = wind;
    race.setup.seed = seed;
    ASSERT_TRUE(LoadRaceCharacter(race, g_settings.char_dir, ""));
    StartRace(race);
    SnapView(race.body, race.camera);
  }
  // One racing frame: carving left and right in turns, braking now and then.
  static void Frame(RaceSession& race, int i) {
    race.controls.left = (i / 40) % 2 == 0;
    race.controls.right = !race.controls.left;
    race.controls.brake = (i / 25) % 3 == 0;
    StepRace(race, 1.0f / 60);
    UpdateView(race.body, race.camera, 1.0f / 60);
    AdvanceRaceClock(race, 1.0f / 60);
  }
  EffectsFixture fx_;
  RaceEffects effects_;
};

// Calm and windy: the spray thrown inside the integrator, the flakes and the curtains draw
// nothing from the race's streams, so the wind blows as it would without them.
TEST_F(RaceEffectsTest, SprayLeavesTheMotionBitForBit) {
  for (int wind : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "wind " << wind);
    RaceSession plain, spraying;
    Begin(plain, 0, wind, 7);
    Begin(spraying, 3, wind, 7);
    effects_.Start(spraying);
    ASSERT_EQ(spraying.stepObserver, &effects_);
    std::size_t most = 0;
    for (int i = 0; i < 400; ++i) {
      Frame(plain, i);
      Frame(spraying, i);
      effects_.Update(spraying, 1.0 / 60, EffectsPhase::Racing);
      most = std::max(most, effects_.Spray().Particles().size());
      ASSERT_EQ(plain.body.position, spraying.body.position) << "frame " << i;
      ASSERT_EQ(plain.body.velocity, spraying.body.velocity) << "frame " << i;
    }
    EXPECT_EQ(plain.blowing.on, wind > 0);
    EXPECT_GT(most, 100u) << "carving and braking threw hardly any spray";
    EXPECT_GT(effects_.Marks().Count(), 300u);
  }
}

TEST_F(RaceEffectsTest, NoSprayBelowDetailThree) {
  RaceSession race;
  Begin(race);
  effects_.Start(race);
  g_settings.detail_level = 2;
  for (int i = 0; i < 100; ++i) {
    Frame(race, i);
    effects_.Update(race, 1.0 / 60, EffectsPhase::Racing);
  }
  EXPECT_TRUE(effects_.Spray().Particles().empty());
  EXPECT_EQ(effects_.Marks().Count(), 0u);
}

TEST_F(RaceEffectsTest, ANewRaceStartsWithNothingOfTheLastOne) {
  RaceSession race;
  Begin(race, 3, 2);
  effects_.Start(race);
  for (int i = 0; i < 200; ++i) {
    Frame(race, i);
    effects_.Update(race, 1.0 / 60, EffectsPhase::Racing);
  }
  ASSERT_GT(effects_.Spray().Particles().size(), 0u);
  ASSERT_GT(effects_.Marks().Count(), 0u);
  ASSERT_EQ(effects_.Flakes().Areas().size(), 3u);
  ASSERT_EQ(effects_.Curtains().Curtains().size(), 3u);
  ASSERT_TRUE(race.blowing.on);

  race.setup.snow = race.setup.wind = 0;
  StartRace(race);
  effects_.Start(race);
  EXPECT_TRUE(effects_.Spray().Particles().empty());
  EXPECT_EQ(effects_.Marks().Count(), 0u);
  EXPECT_FALSE(effects_.Marks().StripOpen());
  EXPECT_TRUE(effects_.Flakes().Areas().empty());
  EXPECT_TRUE(effects_.Curtains().Curtains().empty());
  EXPECT_FALSE(race.blowing.on);
  EXPECT_EQ(race.blowing.velocity, Vec3{});
}

TEST_F(RaceEffectsTest, TheWindReachesThePhysicsEveryFrame) {
  RaceSession race;
  Begin(race, 0, 3, 9);
  effects_.Start(race);
  const Vec3 start = race.wind.Vector();
  bool moved = false;
  for (int i = 0; i < 100; ++i) {
    Frame(race, i);
    effects_.Update(race, 1.0 / 60, EffectsPhase::Racing);
    ASSERT_TRUE(race.blowing.on);
    ASSERT_EQ(race.blowing.velocity, race.wind.Vector());
    moved = moved || !(race.wind.Vector() == start);
  }
  EXPECT_TRUE(moved) << "the wind did not wander in 100 frames";
}

// Flakes and curtain cells drawn as one fan each, translated and turned by the model-view
// matrix as the literal drawing does, against the batch with the transforms on the CPU.
class EffectsPixelsTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // Four quadrants of distinct colours, so that the quadrant of each variant shows.
    std::vector<std::uint8_t> px;
    const std::uint8_t colours[4][3] = {
        {250, 20, 20}, {20, 250, 20}, {20, 20, 250}, {250, 250, 20}};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const auto* c = colours[(y / 4) * 2 + x / 4];
        px.insert(px.end(), {c[0], c[1], c[2], 255});
      }
    }
    texture_ = gfx::CreateTexture(8, 8, px.data());
    gfx::SetDrawObserver([this](const gfx::DrawRecord&) { ++draws_; });
    for (Plane& p : CurrentFrustum().planes) p = {{0, 0, 0}, -1};  // everything inside
  }
  static void View() {
    using namespace gfx;
    glViewport(kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, 0, kSize, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
  }
  // Six or more flakes an area, spread over the window, of sizes from `minSize` up.
  static void SpreadFlakes(SnowFlakes& flakes, int perArea, int minSize, int sizes) {
    int n = 0;
    for (FlakeArea& area : flakes.Areas()) {
      area.flakes.resize(static_cast<std::size_t>(perArea));
      for (Flake& f : area.flakes) {
        f.x = 4 + (n * 23) % 50, f.y = 3 + (n * 37) % 48, f.z = 0;
        f.size = minSize + n % sizes, f.variant = n % 4;
        ++n;
      }
    }
  }
  // The particle preset's alpha test and blending, on the View() state.
  static void AlphaTestedBlending() {
    using namespace gfx;
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, 0.5f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // Pixels whose red passes 100: the particle pictures' ink over the black clear.
  static int Inked(const Readback& r) {
    int n = 0;
    for (std::size_t i = 0; i < r.pixels.size(); i += 4) n += r.pixels[i] > 100;
    return n;
  }
  static int Differing(const Readback& a, const Readback& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
      for (int k = 0; k < 3; ++k) {
        if (std::abs(a.pixels[i + k] - b.pixels[i + k]) > 2) {
          ++n;
          break;
        }
      }
    }
    return n;
  }
  gfx::GLuint texture_ = 0;
  int draws_ = 0;
};

TEST_F(EffectsPixelsTest, FlakesBatchedAsOneDrawLookLikeOneFanEach) {
  SnowFlakes flakes;
  flakes.Seed(11);
  flakes.Init(1, {});
  // Large flakes spread over the window; the near area turns to the view.
  SpreadFlakes(flakes, 6, 7, 5);
  const Vec3 view{1, -0.3, 2};  // the near flakes turn by about 26.6 degrees
  const double a = FlakeFacingAngle(view);
  const gfx::Vec4f color{1, 1, 1, 1};
  auto fans = Render([&] {
    using namespace gfx;
    View();
    glBindTexture(GL_TEXTURE_2D, texture_);
    for (const FlakeArea& area : flakes.Areas()) {
      for (const Flake& f : area.flakes) {
        const Quadrant q = ParticleQuadrant(f.variant);
        const float s = static_cast<float>(f.size);
        glPushMatrix();
        glTranslated(f.x, f.y, f.z);
        if (area.shape.rotate) glRotated(a, 0, 1, 0);
        glBegin(GL_TRIANGLE_FAN);
        glColor4f(1, 1, 1, 1);
        glTexCoord2f(q.s0, q.tBottom), glVertex3f(0, 0, 0);
        glTexCoord2f(q.s1, q.tBottom), glVertex3f(s, 0, 0);
        glTexCoord2f(q.s1, q.tTop), glVertex3f(s, s, 0);
        glTexCoord2f(q.s0, q.tTop), glVertex3f(0, s, 0);
        glEnd();
        glPopMatrix();
      }
    }
  });
  ASSERT_EQ(draws_, 18);
  draws_ = 0;
  gfx::QuadBatch batch;
  auto batched = Render([&] {
    View();
    flakes.AddQuads(batch, texture_, view, color, WholeParticleShapes());
    batch.Flush();
  });
  EXPECT_EQ(draws_, 1);
  EXPECT_LE(Differing(fans, batched), 8) << "more than a few edge pixels differ";
  // An upright flake of variant 1 (middle area) shows the top-right quadrant: green.
  const Flake& f = flakes.Areas()[1].flakes[3];
  ASSERT_EQ(f.variant, 1);
  const Rgba c =
      batched.At(static_cast<int>(f.x + f.size / 2), kSize - static_cast<int>(f.y + f.size / 2));
  EXPECT_GT(c.g, 200);
  EXPECT_LT(c.r, 60);
}

TEST_F(EffectsPixelsTest, CurtainCellsBatchedLookLikeOneFanEach) {
  // One small curtain seen from behind the rider: cells on a circle of radius 20 round the
  // middle of the window, each turned to face it.
  SnowCurtain c = MakeCurtain(1, 20, 8, 3, -100, 0, 1);
  for (CurtainCell& cell : c.cells) {
    const Vec3 p = CurtainCellPosition({32, 32, -32}, c.radius, cell.angle, cell.height);
    cell.x = p.x, cell.y = p.y, cell.z = p.z;
  }
  auto fans = Render([&] {
    using namespace gfx;
    View();
    glBindTexture(GL_TEXTURE_2D, texture_);
    const float h = static_cast<float>(c.cellSize / 2);
    for (const CurtainCell& cell : c.cells) {
      glPushMatrix();
      glTranslated(cell.x, cell.y, cell.z);
      glRotated(-cell.angle, 0, 1, 0);
      glBegin(GL_TRIANGLE_FAN);
      glColor4f(1, 1, 1, 1);
      glTexCoord2f(0, 1), glVertex3f(-h, -h, 0);
      glTexCoord2f(1, 1), glVertex3f(h, -h, 0);
      glTexCoord2f(1, 0), glVertex3f(h, h, 0);
      glTexCoord2f(0, 0), glVertex3f(-h, h, 0);
      glEnd();
      glPopMatrix();
    }
  });
  draws_ = 0;
  gfx::QuadBatch batch;
  auto batched = Render([&] {
    View();
    AddCurtainQuads(batch, c, texture_, std::vector<CurtainSprite>(1), {1, 1, 1, 1});
    batch.Flush();
  });
  EXPECT_EQ(draws_, 1);
  EXPECT_GT(Inked(fans), 100) << "the cells do not show";
  EXPECT_LE(Differing(fans, batched), 8);
}

// A sparse curtain picture drawn as the parts that can pass the alpha test gives the
// picture of the whole cells, blended, for a fraction of the quad area.
TEST_F(EffectsPixelsTest, CurtainSpritesDrawTheSamePictureAsWholeCells) {
  constexpr int kSide = 8;
  std::vector<std::uint8_t> px(kSide * kSide * 4, 0);
  auto dot = [&](int x, int y, std::uint8_t alpha) {
    std::uint8_t* p = &px[(y * kSide + x) * 4];
    p[0] = 240, p[1] = 120, p[2] = 40, p[3] = alpha;
  };
  for (auto [x, y] : {std::pair{2, 2}, {3, 2}, {5, 5}, {2, 6}}) dot(x, y, 230);
  dot(4, 2, 100);  // a soft edge: shows only where filtering mixes it with its neighbour
  dot(6, 2, 90);   // too faint to pass anywhere
  const gfx::GLuint sparse = gfx::CreateTexture(kSide, kSide, px.data());
  const std::vector<CurtainSprite> sprites = FindCurtainSprites(px, kSide, kSide);
  ASSERT_EQ(sprites.size(), 3u);

  SnowCurtain c = MakeCurtain(1, 20, 16, 3, -100, 0, 1);
  for (CurtainCell& cell : c.cells) {
    const Vec3 p = CurtainCellPosition({32, 32, -32}, c.radius, cell.angle, cell.height);
    cell.x = p.x, cell.y = p.y, cell.z = p.z;
  }
  auto draw = [&](const std::vector<CurtainSprite>& parts) {
    return Render([&] {
      using namespace gfx;
      View();
      AlphaTestedBlending();
      gfx::QuadBatch batch;
      AddCurtainQuads(batch, c, sparse, parts, {1, 1, 1, 1});
      batch.Flush();
      glDisable(GL_ALPHA_TEST);
    });
  };
  const auto whole = draw(std::vector<CurtainSprite>(1));
  const auto parts = draw(sprites);
  EXPECT_GT(Inked(whole), 20) << "the dots do not show";
  EXPECT_LE(Differing(whole, parts), 2);
  gfx::DeleteTexture(sparse);
}

TEST_F(EffectsPixelsTest, SprayAndFlakesCutToTheirShapesDrawTheSamePicture) {
  // A 16 x 16 particle picture: a dot in the middle of quadrant 0, a bar along quadrant 1's
  // left edge that filtering also reads from quadrant 0's right edge, a wide blob in
  // quadrant 2 and nothing in quadrant 3.
  constexpr int kSide = 16;
  std::vector<std::uint8_t> px(kSide * kSide * 4, 0);
  auto dot = [&](int x, int y, std::uint8_t alpha) {
    std::uint8_t* p = &px[(y * kSide + x) * 4];
    p[0] = 250, p[1] = static_cast<std::uint8_t>(60 + 10 * x), p[2] = 30, p[3] = alpha;
  };
  for (int y = 3; y <= 4; ++y)
    for (int x = 3; x <= 4; ++x) dot(x, y, 255);
  for (int y = 1; y <= 6; ++y) dot(8, y, 220);
  for (int y = 9; y <= 14; ++y)
    for (int x = 1; x <= 6; ++x) dot(x, y, (x + y) % 3 == 0 ? 120 : 255);
  const gfx::GLuint picture = gfx::CreateTexture(kSide, kSide, px.data());
  const ParticleShapes shapes = FindParticleShapes(px, kSide, kSide);
  double area = 0;
  for (const ParticleShape& s : shapes) area += (s.x1 - s.x0) * (s.y1 - s.y0);
  EXPECT_LT(area, 0.75 * 4) << "the shapes leave out most of the empty texels";

  SnowFlakes flakes;
  flakes.Seed(13);
  flakes.Init(1, {});
  SpreadFlakes(flakes, 8, 9, 7);
  SnowSpray spray;
  for (int i = 0; i < 12; ++i) spray.Create({8.0 + 4 * i, 8.0 + 3 * i, 0}, {0, 0, 0}, 1);
  auto draw = [&](const ParticleShapes& cut) {
    return Render([&] {
      using namespace gfx;
      View();
      AlphaTestedBlending();
      gfx::QuadBatch batch;
      flakes.AddQuads(batch, picture, {1, -0.3, 2}, {1, 1, 1, 1}, cut);
      spray.AddQuads(batch, picture, {1, 0, 0}, {0, 1, 0}, {1, 1, 1, 1}, cut);
      batch.Flush();
      glDisable(GL_ALPHA_TEST);
    });
  };
  const auto whole = draw(WholeParticleShapes());
  const auto cut = draw(shapes);
  EXPECT_GT(Inked(whole), 100) << "the particles do not show";
  EXPECT_LE(Differing(whole, cut), 2);
  gfx::DeleteTexture(picture);
}

}  // namespace
