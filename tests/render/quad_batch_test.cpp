// The quad batch draws what one fan per quad draws, in one draw per texture.
#include "render/quad_batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/drawables.h"
#include "support/graphics_fixture.h"

namespace {

using namespace gfx;

struct TestQuad {
  GLuint texture;
  Vertex corners[4];
};

GLuint Checker(std::uint8_t a, std::uint8_t b) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < 16; ++i) {
    std::uint8_t v = (i % 4 + i / 4) % 2 ? a : b;
    px.insert(px.end(), {v, std::uint8_t(255 - v), std::uint8_t(v / 2), std::uint8_t(150 + v / 3)});
  }
  return CreateTexture(4, 4, px.data());
}

// Overlapping quads of two textures, interleaved, with their own colours and skewed corners.
std::vector<TestQuad> Scene(GLuint a, GLuint b) {
  std::vector<TestQuad> quads;
  for (int i = 0; i < 40; ++i) {
    float x = float(i * 7 % 50), y = float(i * 11 % 45), w = 9.5f + i % 5, h = 13.25f - i % 4;
    Vec4f c{0.2f + 0.02f * i, 1 - 0.02f * i, 0.5f, i % 3 ? 0.6f : 1.0f};
    auto v = [&](float px, float py, float s, float t) {
      return Vertex{{px, py, 0}, {0, 0, 1}, {s, t}, {c[0], c[1], c[2], c[3]}};
    };
    quads.push_back({i % 3 == 1 ? b : a,
                     {v(x, y, 0, 0), v(x + w, y + 1.5f, 1.5f, 0), v(x + w + 2, y + h, 1.5f, 2),
                      v(x - 1, y + h, 0, 2)}});
  }
  return quads;
}

class QuadBatchTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    SetDrawObserver([this](const DrawRecord& d) {
      ++draws_;
      textures_.push_back(d.texture);
    });
  }
  static void State() {
    Setup2DView();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
  }
  int draws_ = 0;
  std::vector<GLuint> textures_;
};

TEST_F(QuadBatchTest, SamePixelsAsOneFanPerQuadInOneDrawPerTexture) {
  GLuint a = Checker(30, 220), b = Checker(250, 90);
  auto quads = Scene(a, b);
  // One fan per quad, texture by texture in the order of first use, as the batch draws.
  auto separate = Render([&] {
    State();
    for (GLuint texture : {a, b}) {
      glBindTexture(GL_TEXTURE_2D, texture);
      for (const auto& q : quads) {
        if (q.texture != texture) continue;
        glBegin(GL_TRIANGLE_FAN);
        for (const Vertex& v : q.corners) {
          glColor4f(v.color[0], v.color[1], v.color[2], v.color[3]);
          glTexCoord2f(v.tex[0], v.tex[1]);
          glVertex3f(v.pos[0], v.pos[1], v.pos[2]);
        }
        glEnd();
      }
    }
  });
  ASSERT_EQ(draws_, 40);
  draws_ = 0;
  textures_.clear();
  QuadBatch batch;
  auto batched = Render([&] {
    State();
    for (const auto& q : quads) {
      batch.Add(q.texture, q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
    }
    EXPECT_EQ(batch.QuadCount(), 40u);
    batch.Flush();
  });
  EXPECT_EQ(draws_, 2);
  EXPECT_EQ(textures_, (std::vector<GLuint>{a, b}));
  EXPECT_TRUE(batch.Empty());
  ASSERT_EQ(batched.pixels, separate.pixels);
  int inked = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) inked += batched.At(x, y).g != 0;
  EXPECT_GT(inked, kSize * kSize / 3);  // the scene really covers the frame
}

TEST_F(QuadBatchTest, TransformedQuadsMatchTheModelViewTransform) {
  // Scales and translations by values floats hold exactly, so the pixels must agree byte for
  // byte with the same quads placed by the model-view matrix.
  Matrix m{2, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1, 0, 12, 20, 0, 1};
  Vertex corners[4] = {{{0, 0, 0}, {0, 0, 1}, {0, 0}, {1, 0.5f, 0.25f, 1}},
                       {{10, 0, 0}, {0, 0, 1}, {1, 0}, {1, 0.5f, 0.25f, 1}},
                       {{10, 30, 0}, {0, 0, 1}, {1, 1}, {0, 1, 0.25f, 1}},
                       {{0, 30, 0}, {0, 0, 1}, {0, 1}, {0, 1, 0.25f, 1}}};
  auto moved = Render([&] {
    State();
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glMultMatrixd(m.data());
    glBegin(GL_QUADS);
    for (const Vertex& v : corners) {
      glColor4f(v.color[0], v.color[1], v.color[2], v.color[3]);
      glVertex3f(v.pos[0], v.pos[1], v.pos[2]);
    }
    glEnd();
    glPopMatrix();
  });
  QuadBatch batch;
  auto batched = Render([&] {
    State();
    glDisable(GL_TEXTURE_2D);
    batch.AddTransformed(0, m, corners[0], corners[1], corners[2], corners[3]);
    batch.Flush();
  });
  ASSERT_EQ(batched.pixels, moved.pixels);
  EXPECT_NEAR(moved.At(20, kSize - 25).b, 64, 1);  // inside the moved quad: (12..32, 20..35)
  EXPECT_EQ(moved.At(5, 5).b, 0);

  // A quarter turn about y takes (1, 0, 0) to (0, 0, -1), as glRotate does; normals turn too.
  glPushMatrix();
  glLoadIdentity();
  glRotated(90, 0, 1, 0);
  Matrix turn = TopMatrix(GL_MODELVIEW);
  glPopMatrix();
  std::vector<Vertex> seen;
  SetDrawObserver([&](const DrawRecord& d) { seen.assign(d.vertices.begin(), d.vertices.end()); });
  Vertex x{{1, 0, 0}, {1, 0, 0}, {0, 0}, {1, 1, 1, 1}};
  Render([&] {
    batch.AddTransformed(0, turn, x, x, x, x);
    batch.Flush();
  });
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_NEAR(seen[0].pos[0], 0, 1e-6);
  EXPECT_NEAR(seen[0].pos[2], -1, 1e-6);
  EXPECT_NEAR(seen[0].normal[2], -1, 1e-6);
}

TEST_F(QuadBatchTest, QuadsSendFourCornersAndDrawTheTrianglesOfTheirLists) {
  // Runs of quads of one state merge into one GPU draw, and a triangle list between them
  // shifts where the later quads' corners start: each must still find its own corners.
  GLuint a = Checker(30, 220);
  std::vector<Vertex> corners;
  for (const auto& q : Scene(a, a)) corners.insert(corners.end(), q.corners, q.corners + 4);
  const std::span<const Vertex> all(corners);
  const std::vector<Vertex> between = {{{2, 60, 0}, {0, 0, 1}, {0, 0}, {0, 1, 1, 1}},
                                       {{40, 62, 0}, {0, 0, 1}, {1, 0}, {0, 1, 1, 1}},
                                       {{20, 30, 0}, {0, 0, 1}, {1, 1}, {0, 1, 1, 1}}};
  struct Part {
    std::size_t first, count;  // corners of `all`; a count past whole quads drops the rest
  };
  const Part parts[] = {{0, 4}, {4, 40}, {44, 3}, {47, 113}};
  std::vector<std::vector<Vertex>> lists[2];
  std::size_t sent[2] = {0, 0};
  std::vector<Readback> frames;
  for (int asQuads = 0; asQuads < 2; ++asQuads) {
    SetDrawObserver([&](const DrawRecord& d) {
      lists[asQuads].emplace_back(d.vertices.begin(), d.vertices.end());
      sent[asQuads] += d.sentVertices;
    });
    frames.push_back(Render([&] {
      State();
      glBindTexture(GL_TEXTURE_2D, a);
      for (const Part& p : parts) {
        const auto run = all.subspan(p.first, p.count);
        if (asQuads) {
          DrawQuads(run);
        } else {
          std::vector<Vertex> triangles;
          ConvertPrimitive(GL_QUADS, run, triangles);
          DrawTriangles(triangles);
        }
        DrawTriangles(between);
      }
    }));
  }
  ASSERT_EQ(frames[1].pixels, frames[0].pixels);
  ASSERT_EQ(lists[1].size(), lists[0].size());
  for (std::size_t i = 0; i < lists[0].size(); ++i) {
    ASSERT_EQ(lists[1][i].size(), lists[0][i].size()) << "draw " << i;
    EXPECT_EQ(
        std::memcmp(lists[1][i].data(), lists[0][i].data(), lists[0][i].size() * sizeof(Vertex)), 0)
        << "draw " << i << ": the observer sees the triangles drawn";
  }
  // 39 whole quads of 160 corners (the runs of 3 and 113 drop 3 and 1), 4 triangles between.
  EXPECT_EQ(sent[0], 39u * 6 + 4 * 3);
  EXPECT_EQ(sent[1], 39u * 4 + 4 * 3);
}

TEST_F(QuadBatchTest, OversizedBatchIsSplitAndTheBatchIsReusable) {
  QuadBatch batch;
  std::vector<std::size_t> sizes;
  SetDrawObserver([&](const DrawRecord& d) { sizes.push_back(d.vertices.size()); });
  const std::size_t n = QuadBatch::kMaxQuadsPerDraw + 10;
  for (int frame = 0; frame < 2; ++frame) {
    sizes.clear();
    Render([&] {
      State();
      for (std::size_t i = 0; i < n; ++i) batch.AddRect(0, 0, 0, 1, 1, 0, 0, 0, 1, 1, {1, 1, 1, 1});
      batch.Flush();
    });
    EXPECT_EQ(sizes, (std::vector<std::size_t>{QuadBatch::kMaxQuadsPerDraw * 6, 60})) << frame;
  }
  batch.AddRect(0, 0, 0, 1, 1, 0, 0, 0, 1, 1, {1, 1, 1, 1});
  batch.Clear();
  sizes.clear();
  Render([&] { batch.Flush(); });
  EXPECT_TRUE(sizes.empty());
}

}  // namespace
