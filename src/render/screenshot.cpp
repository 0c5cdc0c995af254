/*
 * Reads the default framebuffer's back buffer into tightly packed RGB rows, flips them to top row
 * first, and writes them as a PNG through libpng's simplified writer.
 */
#include "render/screenshot.h"

#include <epoxy/gl.h>
#include <png.h>

#include <cstring>

std::vector<std::uint8_t> ReadFramePixels(int width, int height) {
  // An empty result makes WriteRgbPng refuse it, so SaveScreenshot returns false.
  if (width <= 0 || height <= 0) return {};
  const auto row = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
  // The read framebuffer binding and pack alignment are saved here and restored after the read.
  GLint readFramebuffer = 0, packAlignment = 4;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Alignment 1 keeps rows at exactly width * 3 bytes; with alignment 4, a width of 5 would pad
  // each row to 16 bytes instead of 15 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  // GL counts rows from the bottom; a picture file starts with the top row.
  std::vector<std::uint8_t> swap(row);
  // Swaps row pairs from the outside in; with height 3, rows 0 and 2 swap and row 1 stays.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = &pixels[static_cast<std::size_t>(top) * row];
    std::uint8_t* b = &pixels[static_cast<std::size_t>(bottom) * row];
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return pixels;
}

bool WriteRgbPng(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb) {
  if (width <= 0 || height <= 0 ||
      rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Row stride 0 lets libpng derive it from the width and format; a non-zero return means the file
  // was written.
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool SaveScreenshot(const std::string& path, int width, int height) {
  return WriteRgbPng(path, width, height, ReadFramePixels(width, height));
}
