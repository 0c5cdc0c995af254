// One picture showing every generated picture at a glance, each on a checkerboard (so
// transparency shows) with its file name below.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "content_tool.h"

namespace {

bool LoadPng(const std::string& path, Canvas& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return false;
  out = Canvas(static_cast<int>(image.width), static_cast<int>(image.height));
  for (std::size_t i = 0; i < px.size() / 4; ++i) {
    out.At(static_cast<int>(i % image.width), static_cast<int>(i / image.width)) = Rgba{
        px[i * 4] / 255.0f, px[i * 4 + 1] / 255.0f, px[i * 4 + 2] / 255.0f, px[i * 4 + 3] / 255.0f};
  }
  return true;
}

}  // namespace

void WriteContactSheet(const Tool& tool, const std::string& path) {
  constexpr int kCell = 160, kThumb = 140, kColumns = 12;
  std::vector<std::string> shown;
  for (const auto& p : tool.pictures) {
    bool highRes = p.size() > 5 && p.compare(p.size() - 5, 5, "H.png") == 0;
    if (!highRes) shown.push_back(p);
  }
  int rows = static_cast<int>((shown.size() + kColumns - 1) / kColumns);
  Canvas sheet(kColumns * kCell, rows * kCell, Hex(0x2A3340));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    Canvas pic(1, 1);
    if (!LoadPng(tool.out + "/" + shown[i], pic)) continue;
    float k = std::min(static_cast<float>(kThumb) / pic.Width(),
                       static_cast<float>(kThumb) / pic.Height());
    int w = std::max(1, static_cast<int>(pic.Width() * k)),
        h = std::max(1, static_cast<int>(pic.Height() * k));
    int x0 = static_cast<int>(i % kColumns) * kCell + (kCell - w) / 2;
    int y0 = static_cast<int>(i / kColumns) * kCell + 4;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        sheet.At(x0 + x, y0 + y) = ((x / 8 + y / 8) % 2) ? Hex(0x9AA4B0) : Hex(0xC8D0DA);
    }
    sheet.Draw(pic.Scaled(w, h), x0, y0);
    std::string label = shown[i].substr(shown[i].find('/') + 1);
    if (label.size() > 26) label = "..." + label.substr(label.size() - 23);
    tool.plain.Draw(sheet, label, static_cast<float>(i % kColumns) * kCell + 4,
                    static_cast<float>(i / kColumns) * kCell + kCell - 4, 11, Rgba{1, 1, 1, 1});
  }
  if (!sheet.SavePng(path))
    std::fprintf(stderr, "glissade-content: cannot write %s\n", path.c_str());
}
