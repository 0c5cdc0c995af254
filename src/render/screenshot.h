// Pictures of what the game drew, for scripted runs: the window's default framebuffer read
// back after a frame's drawing has been submitted and before it is presented.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The default framebuffer's back buffer as 8-bit RGB, top row first, `width` x `height`
// pixels from the lower-left corner; waits for the GPU to finish the frame.
std::vector<std::uint8_t> ReadFramePixels(int width, int height);

// Writes 8-bit RGB pixels (top row first) as a PNG file; false if it cannot be written.
bool WriteRgbPng(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb);

// Both of the above: the frame just drawn, saved as a PNG.
bool SaveScreenshot(const std::string& path, int width, int height);
