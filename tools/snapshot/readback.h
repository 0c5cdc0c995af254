#pragma once

#include <string>

// Writes the current framebuffer (rows from the top) as a PNG.
bool SaveFramebufferPng(const std::string& path, int width, int height);
