// A hidden window with an OpenGL 3.3 core context for the headless tools (the offscreen
// video driver unless another is chosen), and the graphics layer started on it.
#pragma once

#include <SDL.h>

#include <string>

// Null with `error` set when no such context can be made.
SDL_Window* OpenOffscreenGl(int width, int height, std::string& error);
