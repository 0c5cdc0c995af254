// One picture showing every generated picture at a glance, each on a checkerboard (so
// transparency shows) with its file name below.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "character_portrait.h"
#include "content_tool.h"
#include "data/sp_list.h"

namespace {

// Reads a PNG as 8-bit RGBA through libpng's simplified API; on failure it returns false and out
// keeps what it held, which callers leave as a 1 x 1 placeholder and skip.
bool LoadPng(const std::string& path, Canvas& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  // Row stride 0 means rows packed at width × 4 bytes, as the index arithmetic below assumes.
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return false;
  out = Canvas(static_cast<int>(image.width), static_cast<int>(image.height));
  // Pixel i lies at column i % width, row i / width.
  for (std::size_t i = 0; i < px.size() / 4; ++i) {
    out.At(static_cast<int>(i % image.width), static_cast<int>(i / image.width)) = Rgba{
        px[i * 4] / 255.0f, px[i * 4 + 1] / 255.0f, px[i * 4 + 2] / 255.0f, px[i * 4 + 3] / 255.0f};
  }
  return true;
}

// One entry per line, in order; a line without tag gives an empty string rather than being
// dropped.
std::vector<std::string> Names(const Tool& tool, const std::string& file, const char* tag) {
  CSPList list(true);
  list.AddText(tool.ReadSource(file));
  std::vector<std::string> out;
  for (const auto& line : list) out.push_back(SPGetString(line, tag, ""));
  return out;
}

// Draws `pic` fitted into a cell of w x h at (x, y), labelled below.
void Cell(const Tool& tool, Canvas& sheet, const Canvas& pic, int x, int y, int w, int h,
          const std::string& label) {
  // Largest scale fitting both sides with aspect kept: 1024 x 512 in 150 x 150 gets k ≈ 0.146, so
  // 150 x 75, top aligned and centred across.
  const float k =
      std::min(static_cast<float>(w) / pic.Width(), static_cast<float>(h) / pic.Height());
  // At least one pixel each way, so a very thin picture still scales.
  const int pw = std::max(1, static_cast<int>(pic.Width() * k)),
            ph = std::max(1, static_cast<int>(pic.Height() * k));
  sheet.Draw(pic.Scaled(pw, ph), x + (w - pw) / 2, y);
  // Label baseline 13 below the cell, inside the kLabel band reserved under each row.
  tool.plain.Draw(sheet, label, static_cast<float>(x + 2), static_cast<float>(y + h + 13), 11,
                  Rgba{1, 1, 1, 1});
}

// Order of the light folders; it sets the columns of both the sky rows and the character rows.
const char* const kLights[4] = {"sunny", "cloudy", "evening", "night"};

// The snow of a light: white lit by its ambient and main light, as the race shows it.
Rgba SnowIn(const Tool& tool, const std::string& folder) {
  CSPList list;
  list.AddText(tool.ReadSource(folder + "light.lst"));
  Rgba snow{1, 1, 1, 1};
  for (const auto& line : list) {
    // Only light 0 counts; with several such lines the last wins, with none the snow stays white.
    if (SPGetString(line, "light", "") != "0") continue;
    const Color4f a = SPGetColorF(line, "amb", 1), d = SPGetColorF(line, "diff", 1);
    // Ambient 0.4 and diffuse 0.8 give 0.4 + 0.56 = 0.96 per channel, capped at 1.
    snow = {std::min(1.0f, a.r + d.r * 0.7f), std::min(1.0f, a.g + d.g * 0.7f),
            std::min(1.0f, a.b + d.b * 0.7f), 1};
  }
  return snow;
}

}  // namespace

void WriteLooksSheet(const Tool& tool, const std::string& path) {
  constexpr int kPad = 8, kLabel = 18;
  const std::vector<std::string> locations = Names(tool, "env/environment.lst", "location");
  std::vector<std::string> courses;
  for (const auto& group : Names(tool, "courses/groups.lst", "dir")) {
    for (const auto& dir : Names(tool, "courses/" + group + "/courses.lst", "dir"))
      courses.push_back(group + "/" + dir);
  }
  const std::vector<std::string> characters = Names(tool, "char/characters.lst", "dir");
  // Rows: a location's four skies each; the previews six a row; a character in each light.
  const int sky = 150, previewW = 200, previewH = 150, figure = 150;
  const int width = 6 * (previewW + kPad) + kPad;
  // Rounded up: 7 courses take 2 rows.
  const int previewRows = static_cast<int>((courses.size() + 5) / 6);
  // Every row kind is summed so the sheet is sized before anything is drawn.
  const int height = kPad + static_cast<int>(locations.size()) * (sky + kLabel + kPad) +
                     previewRows * (previewH + kLabel + kPad) +
                     static_cast<int>(characters.size()) * (figure + kLabel + kPad);
  Canvas sheet(width, height, Hex(0x2A3340));
  int y = kPad;
  for (const auto& loc : locations) {
    for (int l = 0; l < 4; ++l) {
      const std::string face = tool.out + "/env/" + loc + "/" + kLights[l] + "/front.png";
      Canvas pic(1, 1);
      // A missing sky face leaves its cell empty, but the row still takes its height.
      if (LoadPng(face, pic))
        Cell(tool, sheet, pic, kPad + l * (sky + kPad), y, sky, sky, loc + " " + kLights[l]);
    }
    y += sky + kLabel + kPad;
  }
  for (std::size_t i = 0; i < courses.size(); ++i) {
    Canvas pic(1, 1);
    if (!LoadPng(tool.out + "/courses/" + courses[i] + "/preview.png", pic)) continue;
    Cell(tool, sheet, pic, kPad + static_cast<int>(i % 6) * (previewW + kPad),
         y + static_cast<int>(i / 6) * (previewH + kLabel + kPad), previewW, previewH,
         courses[i].substr(courses[i].find('/') + 1));
  }
  y += previewRows * (previewH + kLabel + kPad);
  for (const auto& dir : characters) {
    // Painted once per character and reused in each light.
    const Canvas back =
        PaintCharacterFromBehind(tool.ReadSource("char/" + dir + "/shape.lst"), figure);
    for (int l = 0; l < 4; ++l) {
      // Each light's snow comes from the first location's folders.
      const Rgba snow = SnowIn(tool, "env/" + locations.front() + "/" + kLights[l] + "/");
      Canvas cell(figure, figure, snow);
      cell.Draw(back, 0, 0);
      for (int py = 0; py < figure; ++py) {  // the figure in the light too
        for (int px = 0; px < figure; ++px) {
          Rgba& c = cell.At(px, py);
          // Figure pixels are multiplied by the snow colour, blended by their coverage, so a
          // half-covered edge gets half the tint.
          if (back.At(px, py).a > 0)
            c = Mix(c, Rgba{c.r * snow.r, c.g * snow.g, c.b * snow.b, 1}, back.At(px, py).a);
        }
      }
      Cell(tool, sheet, cell, kPad + l * (figure + kPad), y, figure, figure,
           dir + " " + kLights[l]);
    }
    y += figure + kLabel + kPad;
  }
  if (!sheet.SavePng(path))
    std::fprintf(stderr, "glissade-content: cannot write %s\n", path.c_str());
}

void WriteContactSheet(const Tool& tool, const std::string& path) {
  constexpr int kCell = 160, kThumb = 140, kColumns = 12;
  std::vector<std::string> shown;
  for (const auto& p : tool.pictures) {
    // Pictures whose names end in H.png are left out.
    bool highRes = p.size() > 5 && p.compare(p.size() - 5, 5, "H.png") == 0;
    if (!highRes) shown.push_back(p);
  }
  // Rows rounded up so a partly filled last row still fits.
  int rows = static_cast<int>((shown.size() + kColumns - 1) / kColumns);
  Canvas sheet(kColumns * kCell, rows * kCell, Hex(0x2A3340));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    Canvas pic(1, 1);
    // A picture that fails to load leaves its cell blank, keeping the others in their grid places.
    if (!LoadPng(tool.out + "/" + shown[i], pic)) continue;
    float k = std::min(static_cast<float>(kThumb) / pic.Width(),
                       static_cast<float>(kThumb) / pic.Height());
    int w = std::max(1, static_cast<int>(pic.Width() * k)),
        h = std::max(1, static_cast<int>(pic.Height() * k));
    int x0 = static_cast<int>(i % kColumns) * kCell + (kCell - w) / 2;
    int y0 = static_cast<int>(i / kColumns) * kCell + 4;
    // Checkerboard of 8-pixel squares under the thumbnail's own area only.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        sheet.At(x0 + x, y0 + y) = ((x / 8 + y / 8) % 2) ? Hex(0x9AA4B0) : Hex(0xC8D0DA);
    }
    sheet.Draw(pic.Scaled(w, h), x0, y0);
    std::string label = shown[i].substr(shown[i].find('/') + 1);
    // Long labels keep their last 23 characters after three dots, 26 in all.
    if (label.size() > 26) label = "..." + label.substr(label.size() - 23);
    // Thumbnails end at most 144 below the cell top, so the baseline at 156 sits below them.
    tool.plain.Draw(sheet, label, static_cast<float>(i % kColumns) * kCell + 4,
                    static_cast<float>(i / kColumns) * kCell + kCell - 4, 11, Rgba{1, 1, 1, 1});
  }
  if (!sheet.SavePng(path))
    std::fprintf(stderr, "glissade-content: cannot write %s\n", path.c_str());
}
