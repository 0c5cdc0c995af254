/*
 * Opens a hidden SDL window with an OpenGL 3.3 core context (24-bit depth, 8-bit stencil) and
 * starts the graphics layer on it. The allocator is tuned first. The offscreen driver is chosen
 * only when SDL_VIDEODRIVER is unset.
 */
#include "offscreen_gl.h"

#include "render/allocator_tuning.h"
#include "render/graphics.h"

SDL_Window* OpenOffscreenGl(int width, int height, std::string& error) {
  TuneAllocatorForGl();
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window =
      SDL_CreateWindow("glissade", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  // Any of the three steps failing returns null with SDL's last error appended.
  if (window == nullptr || SDL_GL_CreateContext(window) == nullptr || !gfx::InitGraphics()) {
    error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  // A swap interval of 0 keeps buffer swaps from waiting for a display refresh.
  SDL_GL_SetSwapInterval(0);
  return window;
}
