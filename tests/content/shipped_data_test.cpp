// The data folder the content tool writes: every list loads, every picture has the size
// its user expects, every course is consistent and loads, and the tool is deterministic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

#include "data/files.h"
#include "data/settings.h"
#include "data/sp_list.h"
#include "render/texture.h"
#include "support/temp_dir.h"
#include "world/catalogue.h"
#include "world/course.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = GLISSADE_DATA_DIR;

struct Size {
  int width, height;
};

Size PictureSize(const std::string& path) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  if (!DecodeImage(path, w, h, px)) return {0, 0};
  return {w, h};
}

TEST(ShippedData, EveryListFileLoadsAndEveryPictureDecodes) {
  int lists = 0, pictures = 0;
  for (const auto& e : fs::recursive_directory_iterator(kData)) {
    std::string ext = e.path().extension().string();
    if (ext == ".lst" || e.path().filename() == "course.dim") {
      CSPList list;
      EXPECT_TRUE(list.Load(e.path().string())) << e.path();
      EXPECT_GT(list.Count(), 0u) << e.path();
      ++lists;
    } else if (ext == ".png") {
      Size s = PictureSize(e.path().string());
      EXPECT_GT(s.width, 0) << e.path();
      ++pictures;
    }
  }
  EXPECT_GT(lists, 20);
  EXPECT_GT(pictures, 100);
}

TEST(ShippedData, CommonTexturesExistInTheirLayouts) {
  CSPList list;
  ASSERT_TRUE(list.Load(kData + "/textures/textures.lst"));
  std::map<int, std::string> files;
  for (const auto& line : list) files[SPGetInt(line, "id", -1)] = SPGetString(line, "file", "");
  const int named[] = {0,  4,  7,  8,  9,  10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                       23, 25, 26, 27, 28, 30, 32, 35, 37, 38, 41, 42, 43, 44, 45, 46};
  for (int id : named) {
    ASSERT_TRUE(files.count(id)) << "texture " << id;
    Size s = PictureSize(kData + "/textures/" + files[id]);
    EXPECT_GT(s.width, 0) << "texture " << id;
  }
  struct Layout {
    int id, width, height;
  } fixed[] = {{8, 128, 128}, {9, 128, 128}, {10, 128, 128}, {35, 16, 16}};
  for (const auto& l : fixed) {
    Size s = PictureSize(kData + "/textures/" + files[l.id]);
    EXPECT_EQ(s.width, l.width) << l.id;
    EXPECT_EQ(s.height, l.height) << l.id;
  }
  for (int grid : {11, 14, 15, 16, 28, 30, 23}) {  // cells of whole pixels
    Size s = PictureSize(kData + "/textures/" + files[grid]);
    EXPECT_EQ(s.width % 2, 0) << grid;
    EXPECT_EQ(s.height % (grid == 11 ? 4 : 2), 0) << grid;
  }
}

// The HUD draws each digit's whole 44-pixel cell of the digit picture: ink on a cell's two
// outermost columns would show as a stray mark beside the neighbouring glyph.
TEST(ShippedData, DigitGlyphsKeepToTheirCells) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(DecodeImage(kData + "/textures/digits.png", w, h, px));
  ASSERT_EQ(w, 512);
  auto columnInk = [&](int x) {
    int ink = 0;
    for (int y = 0; y < h; ++y) ink += px[static_cast<std::size_t>((y * w + x) * 4 + 3)] > 0;
    return ink;
  };
  for (int cell = 0; cell < 11; ++cell) {
    int inside = 0;
    for (int x = cell * 44 + 2; x < cell * 44 + 42; ++x) inside += columnInk(x);
    EXPECT_GT(inside, 100) << "glyph " << cell << " is missing";
    for (int x : {cell * 44, cell * 44 + 1, cell * 44 + 42, cell * 44 + 43}) {
      EXPECT_EQ(columnInk(x), 0) << "glyph " << cell << " reaches column " << x;
    }
  }
}

// The HUD draws the gauge pictures whole in the window's corner: the dial, its lit sector
// and the energy bar keep off the outermost pixels, so no part of them is ever cut.
TEST(ShippedData, GaugePicturesHoldTheWholeDial) {
  for (const char* name : {"gauge_outline.png", "speed_sector.png", "energy_bar.png"}) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(DecodeImage(kData + "/textures/" + name, w, h, px)) << name;
    int ink = 0, edge = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool inked = px[static_cast<std::size_t>((y * w + x) * 4 + 3)] > 0;
        ink += inked;
        edge += inked && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
      }
    }
    EXPECT_GT(ink, 500) << name;
    EXPECT_EQ(edge, 0) << name << " is cut by its own edge";
  }
}

TEST(ShippedData, TerrainsAndSkiesHaveTheirSizes) {
  CSPList terrains;
  ASSERT_TRUE(terrains.Load(kData + "/terrains/terrains.lst"));
  EXPECT_GE(terrains.Count(), 4u);
  for (const auto& line : terrains) {
    Size s = PictureSize(kData + "/terrains/" + SPGetString(line, "texture", ""));
    EXPECT_EQ(s.width, 512);
    EXPECT_EQ(s.height, 512);
  }
}

// Every location is whole: in each of the four lights a light file with its fog, particle
// colour and main light, and the six sky faces at both resolutions; and no two locations
// share their sky.
TEST(ShippedData, EveryLocationIsComplete) {
  CSPList locations(true);
  ASSERT_TRUE(locations.Load(kData + "/env/environment.lst"));
  EXPECT_GE(locations.Count(), 4u);
  std::set<std::string> fronts;
  for (const auto& line : locations) {
    const std::string loc = SPGetString(line, "location", "");
    EXPECT_TRUE(SPGetBool(line, "high_res", false)) << loc << " has no high-resolution sky";
    for (const char* light : {"sunny", "cloudy", "evening", "night"}) {
      const std::string folder = kData + "/env/" + loc + "/" + light + "/";
      CSPList lights;
      ASSERT_TRUE(lights.Load(folder + "light.lst")) << folder;
      bool fog = false, main = false;
      for (const auto& l : lights) {
        const std::string which = SPGetString(l, "light", "");
        fog |= which == "fog" && SPFindTag(l, "fogcol") >= 0 && SPFindTag(l, "partcol") >= 0;
        main |= which == "0" && SPFindTag(l, "diff") >= 0 && SPFindTag(l, "amb") >= 0;
      }
      EXPECT_TRUE(fog) << folder << "light.lst: no fog record with fogcol and partcol";
      EXPECT_TRUE(main) << folder << "light.lst: no light 0 with amb and diff";
      for (const char* face : {"front", "left", "right", "top", "bottom", "back"}) {
        const Size s = PictureSize(folder + face + ".png"),
                   high = PictureSize(folder + face + "H.png");
        EXPECT_EQ(s.width, 512) << folder << face;
        EXPECT_EQ(s.height, 512) << folder << face;
        EXPECT_EQ(high.width, 1024) << folder << face << "H";
        EXPECT_EQ(high.height, 1024) << folder << face << "H";
      }
      std::string front;
      ASSERT_TRUE(ReadWholeFile(folder + "front.png", front));
      EXPECT_TRUE(fronts.insert(front).second) << folder << "front.png repeats another sky";
    }
  }
}

class ShippedCourses : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupFolders(kData, user_.Path());
    ASSERT_TRUE(LoadCatalogue().Ok());
  }
  TempDir user_;
};

TEST_F(ShippedCourses, EveryCourseIsConsistentAndLoads) {
  int courses = 0;
  std::map<std::string, std::set<int>> locationsUsed;  // by group
  for (auto& [name, group] : CourseGroups()) {
    for (const auto& c : group.courses) {
      SCOPED_TRACE(name + "/" + c.dir);
      ++courses;
      std::string folder = kData + "/courses/" + name + "/" + c.dir + "/";
      Size elev = PictureSize(folder + "elev.png");
      for (const char* map : {"terrain.png", "trees.png"}) {
        Size s = PictureSize(folder + map);
        EXPECT_EQ(s.width, elev.width) << map;
        EXPECT_EQ(s.height, elev.height) << map;
      }
      EXPECT_TRUE(FileExists(folder + "items.lst"));
      EXPECT_GT(PictureSize(folder + "preview.png").width, 0);
      // The start lies in the play strip and the finish before the end of the terrain.
      double margin = (c.width - c.play_width) / 2;
      EXPECT_GE(c.startx, margin);
      EXPECT_LE(c.startx, c.width - margin);
      EXPECT_LT(c.starty, c.play_length);
      EXPECT_LT(c.play_length, c.length);
      // About one grid point per metre.
      EXPECT_NEAR(c.length / (elev.height - 1), 1.0, 0.25);
      EXPECT_FALSE(c.description.empty());
      EXPECT_GE(c.environment, 0);
      locationsUsed[name].insert(c.environment);
      CourseLoadSettings settings;
      ASSERT_TRUE(LoadCourse(c, settings));
      EXPECT_FALSE(g_course.trees.empty());
      EXPECT_FALSE(g_course.items.empty());
    }
  }
  EXPECT_GE(courses, 8);
  EXPECT_GE(CourseGroups().size(), 2u);
  EXPECT_TRUE(CourseGroups().count("default"));
  for (const auto& [group, used] : locationsUsed)
    EXPECT_GE(used.size(), 3u) << "the " << group << " courses lie in fewer than three locations";
}

// The mean difference of two pictures of one size over every pixel's red, green and blue,
// 0 (the same) to 255.
double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4, n += 3) {
    for (int k = 0; k < 3; ++k) sum += std::abs(a[i + k] - b[i + k]);
  }
  return n > 0 ? sum / n : 0;
}

// A player choosing a course tells them apart by their previews: no two previews are
// nearly the same picture.
TEST_F(ShippedCourses, NoTwoPreviewsAreNearlyTheSame) {
  struct Preview {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> px;
  };
  std::vector<Preview> previews;
  for (auto& [name, group] : CourseGroups()) {
    for (const auto& c : group.courses) {
      Preview p;
      p.name = name + "/" + c.dir;
      ASSERT_TRUE(
          DecodeImage(kData + "/courses/" + p.name + "/preview.png", p.width, p.height, p.px))
          << p.name;
      previews.push_back(std::move(p));
    }
  }
  ASSERT_GE(previews.size(), 8u);
  for (std::size_t i = 0; i < previews.size(); ++i) {
    for (std::size_t j = i + 1; j < previews.size(); ++j) {
      const Preview &a = previews[i], &b = previews[j];
      ASSERT_EQ(a.width, b.width) << a.name << " and " << b.name;
      ASSERT_EQ(a.height, b.height) << a.name << " and " << b.name;
      EXPECT_GT(MeanDifference(a.px, b.px), 24) << a.name << " and " << b.name << " look alike";
    }
  }
}

// The check above finds a preview that is nearly another: a copy with a few marks differs
// by little, a picture of other colours by much.
TEST(PreviewDifference, TellsNearCopiesFromOtherPictures) {
  std::vector<std::uint8_t> a(64 * 48 * 4, 200), nearCopy = a, other = a;
  for (std::size_t i = 0; i < 200; ++i) nearCopy[i * 4] = 0;
  for (std::size_t i = 0; i < other.size(); i += 4) other[i] = 40, other[i + 2] = 90;
  EXPECT_LT(MeanDifference(a, nearCopy), 24);
  EXPECT_GT(MeanDifference(a, other), 24);
}

// The first eight types keep the places the tree pictures' colours stand for; every type
// after them is a marker or landmark: drawn, never collected, never hit, its picture of the
// size the course builder places it at.
TEST(ShippedData, MarkerAndLandmarkTypesAreDrawnNeverCollectedAndNeverHit) {
  CSPList list;
  ASSERT_TRUE(list.Load(kData + "/objects/object_types.lst"));
  const char* colours[] = {"herring", "flag",   "gate", "checkpoint",
                           "post",    "spruce", "fir",  "shrub"};
  ASSERT_GT(list.Count(), std::size(colours));
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const std::string& line = list.Line(i);
    const std::string name = SPGetString(line, "name", "");
    if (i < std::size(colours)) {
      EXPECT_EQ(name, colours[i]) << i;
    }
    const bool herring = name == "herring", tree = SPGetBool(line, "coll", false);
    EXPECT_EQ(SPGetInt(line, "snap", 1), herring || tree ? 1 : 0) << name;
    const std::set<std::string> trees = {"spruce", "fir",       "shrub",      "birch",
                                         "larch",  "bare_tree", "snowy_bush", "boulder"};
    EXPECT_EQ(tree, trees.count(name) > 0) << name;
    const Size s = PictureSize(kData + "/objects/" + SPGetString(line, "texture", ""));
    EXPECT_GT(s.width, 0) << name;
    if (i < std::size(colours) || herring || tree) continue;
    const bool arch = SPGetBool(line, "usenorm", false);
    EXPECT_EQ(s.width, 256) << name;
    EXPECT_EQ(s.height, arch ? 171 : 256) << name << (arch ? ": an arch" : ": a landmark");
  }
}

TEST(ContentTool, SameSourcesGiveTheSameBytes) {
  TempDir out;
  std::string command =
      std::string(GLISSADE_CONTENT_TOOL) + " --out " + out.Path() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(kData)) {
    if (!e.is_regular_file()) continue;
    std::string relative = fs::relative(e.path(), kData).string();
    std::string a, b;
    ASSERT_TRUE(ReadWholeFile(e.path().string(), a));
    ASSERT_TRUE(ReadWholeFile(out.File(relative), b)) << relative;
    EXPECT_TRUE(a == b) << relative << " differs between two runs";
    ++compared;
  }
  EXPECT_GT(compared, 150);
}

}  // namespace
