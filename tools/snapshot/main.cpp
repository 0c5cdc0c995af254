// glissade-snapshot: renders one frame of a course without a window and writes it as PNG.
//
//   glissade-snapshot --data-dir DIR --course GROUP/DIR --out FILE [--light 0..3]
//                     [--distance D] [--view 0|1|2] [--width W] [--height H]
//                     [--detail 1..4] [--mirrored]
#include <SDL.h>

#include <cstdio>
#include <string>

#include "data/message_log.h"
#include "readback.h"
#include "render/allocator_tuning.h"
#include "render/graphics.h"
#include "scene.h"

int main(int argc, char** argv) {
  TuneAllocatorForGl();
  SetMessageOutput(stderr);
  SnapshotOptions o;
  std::string error;
  if (!ParseSnapshotArgs(argc, argv, o, error)) {
    std::fprintf(stderr, "glissade-snapshot: %s\n", error.c_str());
    return 2;
  }
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window =
      SDL_CreateWindow("snapshot", 0, 0, o.width, o.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr || SDL_GL_CreateContext(window) == nullptr || !gfx::InitGraphics()) {
    std::fprintf(stderr, "glissade-snapshot: no OpenGL 3.3 context: %s\n", SDL_GetError());
    return 1;
  }
  if (!PrepareScene(o, error)) {
    std::fprintf(stderr, "glissade-snapshot: %s\n", error.c_str());
    return 1;
  }
  gfx::BeginFrame({o.width, o.height});
  DrawScene();
  gfx::EndFrame();
  if (!SaveFramebufferPng(o.out, o.width, o.height)) {
    std::fprintf(stderr, "glissade-snapshot: cannot write %s\n", o.out.c_str());
    return 1;
  }
  gfx::ShutdownGraphics();
  return 0;
}
