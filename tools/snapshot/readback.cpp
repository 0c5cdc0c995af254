#include "readback.h"

#include <epoxy/gl.h>
#include <png.h>

#include <vector>

bool SaveFramebufferPng(const std::string& path, int width, int height) {
  std::vector<unsigned char> px(static_cast<std::size_t>(width) * height * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  for (auto i = 3u; i < px.size(); i += 4) px[i] = 255;  // the picture is opaque
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // OpenGL's rows start at the bottom: a negative stride writes them top first.
  const png_int_32 stride = -static_cast<png_int_32>(width * 4);
  return png_image_write_to_file(&image, path.c_str(), 0, px.data(), stride, nullptr) != 0;
}
