// glissade-snapshot: renders one frame of a course without a window and writes it as PNG.
//
//   glissade-snapshot --data-dir DIR --course GROUP/DIR --out FILE [--light 0..3]
//                     [--distance D] [--view 0|1|2] [--width W] [--height H]
//                     [--detail 1..4] [--mirrored] [--full-pixel-stage]
//                     [--sky-first] [--terrain-passes]
#include <SDL.h>

#include <cstdio>
#include <string>

#include "data/message_log.h"
#include "offscreen_gl.h"
#include "readback.h"
#include "render/graphics.h"
#include "scene.h"

int main(int argc, char** argv) {
  SetMessageOutput(stderr);
  SnapshotOptions o;
  std::string error;
  if (!ParseSnapshotArgs(argc, argv, o, error)) {
    std::fprintf(stderr, "glissade-snapshot: %s\n", error.c_str());
    return 2;
  }
  if (OpenOffscreenGl(o.width, o.height, error) == nullptr) {
    std::fprintf(stderr, "glissade-snapshot: %s\n", error.c_str());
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
