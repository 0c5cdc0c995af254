// Frame costs of the graphics layer at 1280 x 720 on whatever OpenGL the machine offers
// (llvmpipe on a machine without a GPU). Prints one line per scene: wall time per frame,
// the layer's own CPU time per draw (recording, without the driver), and page faults per
// steady frame.
//
//   SDL_VIDEODRIVER=offscreen build/glissade-bench-render [frames]
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/settings.h"
#include "offscreen_gl.h"
#include "render/graphics.h"
#include "render/reference_layer.h"

using namespace gfx;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

long PageFaults() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

void Setup2D() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// 4096 small quads in a 64 x 64 grid; `texture(i)` picks the texture of quad i.
void Quads(const std::function<GLuint(int)>& texture) {
  Setup2D();
  glEnable(GL_TEXTURE_2D);
  for (int i = 0; i < 4096; ++i) {
    float x = (i % 64) * 20.0f, y = (i / 64) * 11.0f;
    glBindTexture(0, texture(i));
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(x, y, 0);
    glTexCoord2f(1, 0);
    glVertex3f(x + 16, y, 0);
    glTexCoord2f(1, 1);
    glVertex3f(x + 16, y + 9, 0);
    glTexCoord2f(0, 1);
    glVertex3f(x, y + 9, 0);
    glEnd();
  }
}

// The same 4096 quads as one triangle list: the floor for the same pixels.
void QuadsInOneDraw(GLuint texture) {
  static std::vector<Vertex> list;
  list.clear();
  for (int i = 0; i < 4096; ++i) {
    float x = (i % 64) * 20.0f, y = (i / 64) * 11.0f;
    Vertex a{{x, y, 0}, {0, 0, 1}, {0, 0}, {1, 1, 1, 1}};
    Vertex b{{x + 16, y, 0}, {0, 0, 1}, {1, 0}, {1, 1, 1, 1}};
    Vertex c{{x + 16, y + 9, 0}, {0, 0, 1}, {1, 1}, {1, 1, 1, 1}};
    Vertex d{{x, y + 9, 0}, {0, 0, 1}, {0, 1}, {1, 1, 1, 1}};
    list.insert(list.end(), {a, b, c, a, c, d});
  }
  Setup2D();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(0, texture);
  DrawTriangles(list);
}

// A quad over the whole window at depth `z` (metres in front of the camera), textured when
// `texture` is not 0. The lit and fogged one is the game's `ReferenceLayer`.
void FullScreenQuad(GLuint texture, float z = -5) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, static_cast<double>(kWidth) / kHeight, 0.1, 105);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (texture == 0) glDisable(GL_TEXTURE_2D);
  glBindTexture(0, texture);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glTexCoord2f(0, 0);
  glVertex3f(-10, -10, z);
  glTexCoord2f(8, 0);
  glVertex3f(10, -10, z);
  glTexCoord2f(8, 8);
  glVertex3f(10, 10, z);
  glTexCoord2f(0, 8);
  glVertex3f(-10, 10, z);
  glEnd();
  glEnable(GL_TEXTURE_2D);
}

// A second full-screen quad behind the first: every pixel of it fails the depth test, so
// it costs only what the rasteriser spends on pixels it then throws away.
void HiddenQuad(GLuint texture) {
  glEnable(GL_DEPTH_TEST);
  FullScreenQuad(0, -5);
  FullScreenQuad(texture, -5.5f);
  glDisable(GL_DEPTH_TEST);
}

struct Result {
  double frameMs, recordUsPerDraw, faultsPerFrame;
};

Result Measure(SDL_Window* window, int frames, int draws, const std::function<void()>& scene) {
  auto frame = [&](double* recordSeconds) {
    BeginFrame({kWidth, kHeight});
    glClearColor(0.4f, 0.6f, 0.8f, 1);
    Clear();
    auto start = Clock::now();
    scene();
    if (recordSeconds)
      *recordSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    EndFrame();
    SDL_GL_SwapWindow(window);
  };
  for (int i = 0; i < 20; ++i) frame(nullptr);
  WaitForGpuIdle();
  double record = 0;
  long faults = PageFaults();
  auto start = Clock::now();
  for (int i = 0; i < frames; ++i) frame(&record);
  WaitForGpuIdle();
  double total = std::chrono::duration<double>(Clock::now() - start).count();
  return {total * 1000 / frames,
          draws > 0 ? record * 1e6 / (static_cast<double>(frames) * draws) : 0,
          static_cast<double>(PageFaults() - faults) / frames};
}

GLuint CheckerTexture(std::uint8_t shade) {
  std::vector<std::uint8_t> px(64 * 64 * 4);
  for (int i = 0; i < 64 * 64; ++i) {
    std::uint8_t v = ((i % 64) / 8 + (i / 64) / 8) % 2 ? shade : 255;
    px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = v;
    px[i * 4 + 3] = 255;
  }
  return CreateTexture(64, 64, px.data());
}

// Times every scene and prints its line; the textures and the layer are made and let go
// while the graphics layer is up.
void RunScenes(SDL_Window* window, int frames) {
  GLuint a = CheckerTexture(40), b = CheckerTexture(200);
  const ReferenceLayer layer;  // the yardstick `--layer-frames` times in the game
  struct Scene {
    const char* name;
    int draws;
    std::function<void()> draw;
  } scenes[] = {
      {"clear only", 0, [] {}},
      {"4096 quads, one state", 4096, [&] { Quads([&](int) { return a; }); }},
      {"4096 quads, one draw", 1, [&] { QuadsInOneDraw(a); }},
      {"4096 quads, textures alternating", 4096,
       [&] { Quads([&](int i) { return i % 2 ? b : a; }); }},
      {"reference layer (lit fogged textured)", 1, [&] { layer.Draw(kWidth, kHeight); }},
      {"full-screen textured quad", 1, [&] { FullScreenQuad(a); }},
      {"full-screen untextured quad", 1, [&] { FullScreenQuad(0); }},
      {"untextured quad, then one hidden behind", 2, [&] { HiddenQuad(0); }},
      {"untextured quad, then a textured hidden", 2, [&] { HiddenQuad(a); }},
  };
  std::printf("%-40s %10s %16s %14s\n", "scene (1280x720)", "ms/frame", "record us/draw",
              "faults/frame");
  std::vector<Result> results;
  for (const auto& s : scenes) {
    Result r = Measure(window, frames, s.draws, s.draw);
    results.push_back(r);
    std::printf("%-40s %10.3f %16.3f %14.2f\n", s.name, r.frameMs, r.recordUsPerDraw,
                r.faultsPerFrame);
  }
  std::printf("one-state quads / one-draw quads: %.2f\n", results[1].frameMs / results[2].frameMs);
  DeleteTexture(a);
  DeleteTexture(b);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 200;
  std::string error;
  SDL_Window* window = OpenOffscreenGl(kWidth, kHeight, error);
  if (window == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  g_screen.width = kWidth;
  g_screen.height = kHeight;
  RunScenes(window, frames);
  ShutdownGraphics();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
