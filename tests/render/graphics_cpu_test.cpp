// What the graphics layer builds on the CPU: triangle lists, constant blocks, pipelines,
// the per-frame limits, matrices and the texture table.
#include <gtest/gtest.h>

#include <cmath>

#include "data/message_log.h"
#include "data/sp_list.h"
#include "support/graphics_fixture.h"

namespace {

using namespace gfx;

// One entry per captured draw, in draw order. The observer appends to all four vectors together,
// so index i in each refers to the same draw.
struct Captured {
  std::vector<std::vector<Vertex>> draws;
  std::vector<FrameCB> blocks;
  std::vector<int> pipelines;
  std::vector<GLuint> textures;
};

class GraphicsCpuTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    SetDrawObserver([this](const DrawRecord& d) {
      // Copied into an owned vector, so the captured vertices outlive the callback.
      seen_.draws.emplace_back(d.vertices.begin(), d.vertices.end());
      seen_.blocks.push_back(d.constants);
      seen_.pipelines.push_back(d.pipeline);
      seen_.textures.push_back(d.texture);
    });
  }
  // Draws made outside BeginFrame/EndFrame are ignored (see the last lines of the limits test), so
  // every capture goes through this wrapper.
  template <typename F>
  void InFrame(F&& draw) {
    BeginFrame({kSize, kSize});
    draw();
    EndFrame();
  }
  Captured seen_;
};

// Immediate-mode vertices numbered by their x coordinate.
void Numbered(GLenum mode, int n) {
  // Vertex i sits at x = i, which lets Order read each emitted vertex back as its submission
  // index.
  glBegin(mode);
  for (int i = 0; i < n; ++i) glVertex3f(static_cast<float>(i), 0, 0);
  glEnd();
}

// Truncates x back to the index that Numbered gave the vertex.
std::vector<int> Order(const std::vector<Vertex>& triangles) {
  std::vector<int> out;
  for (const auto& v : triangles) out.push_back(static_cast<int>(v.pos[0]));
  return out;
}

// With 7 GL_TRIANGLES vertices the leftover seventh is dropped. The strip's second triangle is
// 2,1,3, swapping the shared edge so the winding is kept. The quad strip's quads 0,1,3,2 and
// 2,3,5,4 are each split into two triangles through their first corner.
TEST_F(GraphicsCpuTest, PrimitivesBecomeTriangleLists) {
  struct Case {
    GLenum mode;
    int n;
    std::vector<int> order;
  } cases[] = {
      {GL_TRIANGLES, 7, {0, 1, 2, 3, 4, 5}},
      {GL_TRIANGLE_STRIP, 4, {0, 1, 2, 2, 1, 3}},
      {GL_TRIANGLE_FAN, 4, {0, 1, 2, 0, 2, 3}},
      {GL_POLYGON, 4, {0, 1, 2, 0, 2, 3}},
      {GL_QUADS, 6, {0, 1, 2, 0, 2, 3}},
      {GL_QUAD_STRIP, 6, {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}},
  };
  for (const auto& c : cases) {
    // Reset per case so draws[0] belongs to this case alone.
    seen_ = {};
    InFrame([&] { Numbered(c.mode, c.n); });
    ASSERT_EQ(seen_.draws.size(), 1u) << c.mode;
    EXPECT_EQ(Order(seen_.draws[0]), c.order) << c.mode;
  }
  // Lines, points, a two-vertex triangle list and a stray vertex yield no triangles, so no draw is
  // recorded.
  seen_ = {};
  InFrame([] {
    Numbered(GL_LINES, 4);
    Numbered(GL_POINTS, 3);
    Numbered(GL_TRIANGLES, 2);
    glVertex3f(1, 2, 3);  // outside glBegin/glEnd: ignored
  });
  EXPECT_TRUE(seen_.draws.empty());
}

TEST_F(GraphicsCpuTest, ConstantBlockCarriesTheStateAndDepthHalvedMvp) {
  InFrame([] {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1.5, 0.1, 105);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(1, 2, -3);
    glRotated(30, 0, 1, 0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_2D);  // but no texture bound: no texturing
    glEnable(GL_FOG);
    glFogf(GL_FOG_START, 5);
    glFogf(GL_FOG_END, 50);
    glAlphaFunc(GL_GEQUAL, 0.3f);
    Numbered(GL_TRIANGLES, 3);
  });
  ASSERT_EQ(seen_.blocks.size(), 1u);
  const FrameCB& cb = seen_.blocks[0];
  // Laid out so that element 12 holds x translation, as the check below on uModelView shows. Rows
  // then give z' = 0.5 z + 0.5 w, which maps clip depth from -w..w to 0..w.
  Matrix depthHalf{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5, 0, 0, 0, 0.5, 1};
  Matrix mvp = MultiplyMatrices(MultiplyMatrices(depthHalf, TopMatrix(GL_PROJECTION)),
                                TopMatrix(GL_MODELVIEW));
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(cb.uMVP[i], static_cast<float>(mvp[i])) << i;
    EXPECT_FLOAT_EQ(cb.uModelView[i], static_cast<float>(TopMatrix(GL_MODELVIEW)[i]));
    EXPECT_FLOAT_EQ(cb.uNormalMat[i], cb.uModelView[i]);
  }
  EXPECT_FLOAT_EQ(cb.uModelView[12], 1.0f);
  // Expected flags and fog block for the state set above. Fog start 5 and end 50 come from glFogf,
  // and the last fog slot is the alpha reference 0.3 from glAlphaFunc.
  const float flags[4] = {2, 1, 0, 0};
  const float fog[4] = {5, 50, 1, 0.3f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(cb.uFlags[i], flags[i]) << i;
    EXPECT_FLOAT_EQ(cb.uFogParams[i], fog[i]) << i;
    // No colour was set, so the current colour stays white.
    EXPECT_FLOAT_EQ(cb.uColor[i], 1.0f);
  }
}

TEST_F(GraphicsCpuTest, PipelineFollowsDepthTestMaskAndAdditiveBlending) {
  struct Case {
    bool test, mask;
    GLenum dst;
    int pipeline;
  } cases[] = {{true, true, GL_ONE_MINUS_SRC_ALPHA, 0},
               {true, false, GL_ONE_MINUS_SRC_ALPHA, 1},
               {false, true, GL_ONE_MINUS_SRC_ALPHA, 2},
               {true, true, GL_ONE, 3},
               {true, false, GL_ONE, 4},
               {false, false, GL_ONE, 5}};
  // All cases draw in one frame, so the pipeline is chosen per draw from the state at that draw,
  // not once per frame.
  InFrame([&] {
    for (const auto& c : cases) {
      c.test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
      glDepthMask(c.mask);
      glBlendFunc(GL_SRC_ALPHA, c.dst);
      Numbered(GL_TRIANGLES, 3);
    }
  });
  ASSERT_EQ(seen_.pipelines.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(seen_.pipelines[i], cases[i].pipeline);
}

TEST_F(GraphicsCpuTest, AFrameHoldsAtMost4096DrawsAnd16MiBOfVertices) {
  InFrame([] {
    // 4097 draws: the 4097th exceeds the 4096 limit and is dropped.
    for (int i = 0; i < 4097; ++i) Numbered(GL_TRIANGLES, 3);
  });
  EXPECT_EQ(seen_.draws.size(), 4096u);

  seen_ = {};
  // 116508 triangles fill the vertex area exactly once each draw is rounded up to 256
  // bytes; nothing fits behind them.
  std::vector<Vertex> big(116508 * 3, Vertex{});
  InFrame([&] {
    DrawTriangles(big);
    Numbered(GL_TRIANGLES, 3);
  });
  // The small draw after the big one is dropped because the vertex area is full.
  EXPECT_EQ(seen_.draws.size(), 1u);
  seen_ = {};
  InFrame([&] { Numbered(GL_TRIANGLES, 3); });  // the next frame starts empty again
  EXPECT_EQ(seen_.draws.size(), 1u);
  seen_ = {};
  Numbered(GL_TRIANGLES, 3);  // outside a frame: ignored
  EXPECT_TRUE(seen_.draws.empty());
}

// 4100 draws per frame give 4100 - 4096 = 4 dropped. Three overflowing frames and a later vertex
// overflow still leave only one log line.
TEST_F(GraphicsCpuTest, DroppedDrawsAreCountedPerFrameAndLoggedOnce) {
  auto dropMessages = [] {
    int n = 0;
    for (const auto& line : MessageLog()) n += line.rfind("graphics: a frame holds more", 0) == 0;
    return n;
  };
  const int before = dropMessages();
  for (int frame = 0; frame < 3; ++frame) {
    InFrame([] {
      for (int i = 0; i < 4100; ++i) Numbered(GL_TRIANGLES, 3);
    });
    EXPECT_EQ(DroppedDraws(), 4) << frame;  // still readable after the frame ended
  }
  EXPECT_EQ(dropMessages(), before + 1);
  // Three vertices more than fit make the big draw itself too large, so it alone is dropped. The
  // small draw then fits, which gives the count of 1.
  std::vector<Vertex> big(116508 * 3 + 3, Vertex{});  // more than the whole vertex area
  InFrame([&] {
    DrawTriangles(big);
    Numbered(GL_TRIANGLES, 3);
  });
  EXPECT_EQ(DroppedDraws(), 1);
  InFrame([] { Numbered(GL_TRIANGLES, 3); });
  // A frame without overflow resets the counter to 0.
  EXPECT_EQ(DroppedDraws(), 0);
  EXPECT_EQ(dropMessages(), before + 1);
}

// (GL_TRIANGLES, 3, 3) reads elements 3..5. The fan (4, 4) reads elements 4..7 and becomes
// triangles 4,5,6 and 4,6,7. A negative first draws nothing.
TEST_F(GraphicsCpuTest, DrawArraysStartsAtTheFirstElement) {
  float positions[8 * 3] = {};
  for (int i = 0; i < 8; ++i) positions[i * 3] = float(i);
  glVertexPointer(3, GL_FLOAT, 0, positions);
  glEnableClientState(GL_VERTEX_ARRAY);
  InFrame([] {
    glDrawArrays(GL_TRIANGLES, 3, 3);
    glDrawArrays(GL_TRIANGLE_FAN, 4, 4);
    glDrawArrays(GL_TRIANGLES, -1, 3);  // nothing
  });
  // positions is a local array, so the vertex array is switched off before the pointer dangles.
  glDisableClientState(GL_VERTEX_ARRAY);
  ASSERT_EQ(seen_.draws.size(), 2u);
  EXPECT_EQ(Order(seen_.draws[0]), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(Order(seen_.draws[1]), (std::vector<int>{4, 5, 6, 4, 6, 7}));
}

// Positions are doubles at a stride of sizeof(Element), with the fourth value dropped. Colours are
// bytes scaled by 1/255, so 51 gives 0.2. Texture coordinates are tightly packed shorts taken as
// plain values: the first vertex gets 1, 2.
TEST_F(GraphicsCpuTest, ArraysAreFetchedWithTheirTypesAndStrides) {
  struct Element {
    double pos[4];  // the fourth component is ignored
    std::uint8_t color[4];
  };
  const Element elements[3] = {{{1, 2, 3, 9}, {255, 0, 51, 255}},
                               {{4, 5, 6, 9}, {0, 255, 0, 0}},
                               {{7, 8, 9, 9}, {0, 0, 255, 255}}};
  const std::int16_t tex[6] = {1, 2, 3, 4, 5, 6};
  const std::uint32_t indices[4] = {2, 1, 0, 2};  // the trailing index makes no triangle
  InFrame([&] {
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    glVertexPointer(4, GL_DOUBLE, sizeof(Element), elements[0].pos);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Element), elements[0].color);
    glTexCoordPointer(2, GL_SHORT, 0, tex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glNormal3f(1, 0, 0);  // arrays without normals still get (0, 0, 1)
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableClientState(GL_COLOR_ARRAY);
    // Indices 2,1,0 make one triangle and the fourth index is left over. Its first vertex is
    // element 2 (x = 7), and it takes the current colour 0.5.
    glDrawElements(GL_TRIANGLES, 4, indices);
  });
  ASSERT_EQ(seen_.draws.size(), 2u);
  const Vertex& v = seen_.draws[0][0];
  EXPECT_EQ((std::vector<float>(v.pos, v.pos + 3)), (std::vector<float>{1, 2, 3}));
  EXPECT_FLOAT_EQ(v.color[2], 0.2f);
  EXPECT_EQ((std::vector<float>(v.normal, v.normal + 3)), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ((std::vector<float>(v.tex, v.tex + 2)), (std::vector<float>{1, 2}));
  ASSERT_EQ(seen_.draws[1].size(), 3u);
  EXPECT_FLOAT_EQ(seen_.draws[1][0].pos[0], 7.0f);
  EXPECT_FLOAT_EQ(seen_.draws[1][0].color[0], 0.5f);  // colour array off: current colour
}

// Popping the last matrix keeps it, so the translation survives. 100 pushes matched by 100 pops
// leave the top unchanged, and a rotation about a zero-length axis changes nothing.
TEST_F(GraphicsCpuTest, MatrixStacksNeverEmptyAndIgnoreDegenerateAxes) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(1, 2, 3);
  glPopMatrix();  // the only matrix stays
  EXPECT_DOUBLE_EQ(TopMatrix(GL_MODELVIEW)[12], 1.0);
  for (int i = 0; i < 100; ++i) glPushMatrix();
  for (int i = 0; i < 100; ++i) glPopMatrix();
  Matrix before = TopMatrix(GL_MODELVIEW);
  glRotatef(30, 0, 0, 0);
  EXPECT_EQ(TopMatrix(GL_MODELVIEW), before);
}

// The position is transformed by the model-view current at glLightfv: 90 degrees about z maps (0,
// 1, 0) to (-1, 0, 0). Loading the identity later does not move it.
TEST_F(GraphicsCpuTest, LightPositionIsFixedInEyeSpaceWhenSet) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotated(90, 0, 0, 1);
  const float up[4] = {0, 1, 0, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, up);
  glLoadIdentity();
  EXPECT_NEAR(g_graphics.lightPosition[0], -1.0f, 1e-6);
  EXPECT_NEAR(g_graphics.lightPosition[1], 0.0f, 1e-6);
}

// Ids start at 1. After deleting 7 (twice) and then 3, creation returns 3, then 7, then the fresh
// 11. The loop fills the table until 0 is returned; id 4095 is then still a 1 x 1 texture, and a
// zero-width texture is refused with 0.
TEST_F(GraphicsCpuTest, TextureIdsAreReusedLastFreedFirst) {
  const std::uint8_t px[4] = {1, 2, 3, 4};
  std::vector<GLuint> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(CreateTexture(1, 1, px));
  EXPECT_EQ(ids.front(), 1u);
  DeleteTexture(7);
  DeleteTexture(7);  // a second delete does not free it twice
  DeleteTexture(3);
  EXPECT_EQ(CreateTexture(1, 1, px), 3u);
  EXPECT_EQ(CreateTexture(1, 1, px), 7u);
  EXPECT_EQ(CreateTexture(1, 1, px), 11u);
  while (CreateTexture(1, 1, px) != 0) {
  }
  EXPECT_EQ(TextureSize(4095), (std::array<int, 2>{1, 1}));
  EXPECT_EQ(CreateTexture(0, 5, px), 0u);

  InFrame([] {
    glBindTexture(0, 9999);  // outside the table: white
    Numbered(GL_TRIANGLES, 3);
    glBindTexture(0, 5);
    Numbered(GL_TRIANGLES, 3);
    DeleteTexture(5);  // freed: white
    Numbered(GL_TRIANGLES, 3);
  });
  // Texture 9999 is out of range and texture 5 was deleted mid-frame, so both record 0.
  EXPECT_EQ(seen_.textures, (std::vector<GLuint>{0, 5, 0}));
}

TEST_F(GraphicsCpuTest, SphereCoversTheUnitSphereScaledByItsRadius) {
  // 2 slices and 1 stack are raised to 3 and 2. Each cell emits two triangles, so 3 * 2 * 6 = 36
  // vertices, each on radius 2 with a unit normal.
  InFrame([] { DrawSphere(2, 2.0, 1); });  // raised to 3 slices and 2 stacks
  ASSERT_EQ(seen_.draws.size(), 1u);
  EXPECT_EQ(seen_.draws[0].size(), 3u * 2u * 6u);
  for (const auto& v : seen_.draws[0]) {
    EXPECT_NEAR(std::hypot(v.pos[0], v.pos[1], v.pos[2]), 2.0, 1e-5);
    EXPECT_NEAR(std::hypot(v.normal[0], v.normal[1], v.normal[2]), 1.0, 1e-5);
  }
}

}  // namespace
