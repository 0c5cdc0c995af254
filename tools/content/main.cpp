// glissade-content: writes the game's data folder from the sources in content/.
//
//   glissade-content --out DIR [--sources DIR] [--contact-sheet FILE] [--looks-sheet FILE]
//                    [--courses-only]
//
// --courses-only writes only the courses of the sources' courses/ folder (for fixtures).
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content_tool.h"
#include "data/files.h"

#ifndef GLISSADE_CONTENT_DIR
// Default sources folder when the build defines none; --sources replaces it at run time.
#define GLISSADE_CONTENT_DIR "content"
#endif

namespace {

// Prints the message after the tool's name on stderr and ends the process with status 1, so no
// caller ever continues past a failure.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "glissade-content: %s\n", message.c_str());
  std::exit(1);
}

// Creates each missing directory above the path. Errors are kept in ec and ignored, so a failure
// shows up only when writing the file itself fails.
void EnsureParent(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
}

// The fonts come from Debian's font packages, with their licences.
struct FontSource {
  const char* name;
  const char* file;
  const char* package;
};
// Order matters: main loads the first entry as the decorative font and the second as the plain
// font, by index.
constexpr FontSource kFonts[] = {
    {"pc20", "/usr/share/fonts/truetype/cabinsketch/CabinSketch-Bold.ttf", "fonts-cabinsketch"},
    {"bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
};

void WriteFonts(const Tool& tool) {
  for (const auto& f : kFonts) {
    std::string file = std::filesystem::path(f.file).filename().string();
    std::string target = tool.out + "/fonts/" + file;
    EnsureParent(target);
    std::error_code ec;
    std::filesystem::copy_file(f.file, target, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec) Fail(std::string("cannot copy font ") + f.file + " (install " + f.package + ")");
    // ec is reused here. The error_code overloads clear it on success, so the check below sees
    // only the result of this copy.
    std::filesystem::copy_file(std::string("/usr/share/doc/") + f.package + "/copyright",
                               tool.out + "/fonts/" + file + ".copyright",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) Fail(std::string("cannot copy the licence of ") + f.package);
  }
  tool.CopySource("fonts/fonts.lst", "fonts/fonts.lst");
}

}  // namespace

void Tool::Fail(const std::string& message) const {
  ::Fail(message);
}

// Writes the canvas as a PNG under out, then records the relative path in pictures, whose size
// main prints in its closing report.
void Tool::Save(const Canvas& canvas, const std::string& relative) const {
  std::string path = out + "/" + relative;
  EnsureParent(path);
  if (!canvas.SavePng(path)) Fail("cannot write " + path);
  pictures.push_back(relative);
}

// Joins the path under sources with "/". A missing or unreadable file ends the run instead of
// returning empty text.
std::string Tool::ReadSource(const std::string& relative) const {
  std::string text;
  if (!ReadWholeFile(sources + "/" + relative, text))
    Fail("cannot read source " + sources + "/" + relative);
  return text;
}

void Tool::WriteText(const std::string& relative, const std::string& text) const {
  std::string path = out + "/" + relative;
  EnsureParent(path);
  // Binary mode writes the bytes unchanged, so line endings and encoded audio data come out as
  // given.
  std::ofstream file(path, std::ios::binary);
  file << text;
  // flush returns the stream, whose state covers both a failed open and a failed write, so either
  // one ends the run here.
  if (!file.flush()) Fail("cannot write " + path);
}

// Reads from under sources and writes to the same kind of relative path under out, and fails on
// either side.
void Tool::CopySource(const std::string& from, const std::string& to) const {
  WriteText(to, ReadSource(from));
}

constexpr const char* kUsage =
    "usage: glissade-content --out DIR [--sources DIR] [--contact-sheet FILE] [--looks-sheet FILE] "
    "[--courses-only]";

int main(int argc, char** argv) {
  Tool tool;
  tool.sources = GLISSADE_CONTENT_DIR;
  std::string sheet, looks;
  // Options that take a value need i + 1 < argc. A trailing --out with no value falls through to
  // the usage failure, as does any unknown argument.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 < argc && a == "--out") {
      tool.out = argv[++i];
    } else if (i + 1 < argc && a == "--sources") {
      tool.sources = argv[++i];
    } else if (i + 1 < argc && a == "--contact-sheet") {
      sheet = argv[++i];
    } else if (i + 1 < argc && a == "--looks-sheet") {
      looks = argv[++i];
    } else if (a == "--courses-only") {
      tool.coursesOnly = true;
    } else {
      Fail(kUsage);
    }
  }
  // --out is the only required option.
  if (tool.out.empty()) Fail(kUsage);
  // Fixture mode writes the courses alone, without loading fonts or running any other writer.
  if (tool.coursesOnly) {
    WriteCourses(tool);
    return 0;
  }
  auto start = std::chrono::steady_clock::now();
  // Both fonts load before any writer runs, and either one failing to load ends the run.
  if (!tool.decorative.Load(kFonts[0].file)) Fail(std::string("cannot load ") + kFonts[0].file);
  if (!tool.plain.Load(kFonts[1].file)) Fail(std::string("cannot load ") + kFonts[1].file);

  WriteFonts(tool);
  WriteCommonTextures(tool);
  tool.CopySource("textures/textures.lst", "textures/textures.lst");
  for (const char* file : {"languages.lst", "de_DE.lst", "fr_FR.lst"}) {
    tool.CopySource(std::string("translations/") + file, std::string("translations/") + file);
  }
  WriteTerrains(tool);
  WriteObjects(tool);
  WriteCharacters(tool);
  WriteEnvironments(tool);
  WriteCourses(tool);
  // Sounds and music get their own timing, printed on a separate line; that time also counts in
  // the overall total.
  const auto soundStart = std::chrono::steady_clock::now();
  WriteSounds(tool);
  WriteMusic(tool);
  const double soundSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - soundStart).count();
  WritePlayers(tool);
  WriteIcons(tool);
  // Each sheet is written only when its option named a file, after all other output.
  if (!sheet.empty()) WriteContactSheet(tool, sheet);
  if (!looks.empty()) WriteLooksSheet(tool, looks);

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("glissade-content: %zu pictures written to %s in %.1f s\n", tool.pictures.size(),
              tool.out.c_str(), seconds);
  std::printf("glissade-content: sounds and music synthesised and encoded in %.1f s\n",
              soundSeconds);
  return 0;
}
