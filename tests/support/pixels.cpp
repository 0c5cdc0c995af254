/*
 * Reads the current framebuffer into memory and looks pixels up with rows flipped to count from
 * the top; it also writes RGBA buffers as PNG files through libpng's simplified API.
 */
#include "support/pixels.h"

#include <epoxy/gl.h>
#include <png.h>

Readback::Readback(int w, int h)
    : width(w), height(h), pixels(static_cast<std::size_t>(w * h * 4)) {
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

Rgba Readback::At(int x, int y) const {
  // The row is flipped: with height 64, y 0 (the top) reads stored row 63.
  const std::uint8_t* p = &pixels[static_cast<std::size_t>(((height - 1 - y) * width + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 lets libpng derive each row's length from the width and the RGBA format.
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}
