/*
 * Checks how character type names map to numbers, and how LoadCharacters fills g_characters from
 * the characters.lst in g_settings.char_dir. Only the entries the test expects to be raceable are
 * kept, and a chosen character that is not among them is cleared from g_context.
 */
#include "game/characters.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/settings.h"
#include "game/game_context.h"
#include "support/temp_dir.h"

namespace {

TEST(Characters, TypeNamesMapToNumbers) {
  EXPECT_EQ(CharacterType("spheres"), 0);
  EXPECT_EQ(CharacterType("3d"), 1);
  EXPECT_EQ(CharacterType(""), -1);
  EXPECT_EQ(CharacterType("puffin"), -1);
}

// Only characters that can be raced are offered; loading twice changes nothing; a chosen
// character that disappears is forgotten.
TEST(Characters, OnlyRaceableCharactersAreOffered) {
  TempDir dir;
  namespace fs = std::filesystem;
  // The real skerry folder is linked in, so two entries have a complete character. The nomodel
  // folder holds only a preview, and the missing folder does not exist.
  fs::create_directory_symlink(fs::path(GLISSADE_DATA_DIR) / "char/skerry", dir.File("skerry"));
  dir.Write("nomodel/preview.png", "not a picture");
  dir.Write("characters.lst",
            "*[name]Skerry[dir]skerry[type]3d\n"
            "*[name]Ghost[dir]missing\n"
            "*[name]Hollow[dir]nomodel\n"
            "*[dir]skerry\n");
  g_settings.char_dir = dir.Path();
  ResetGameContext();
  // This is set before loading, so each pass can check that a choice naming a dropped entry comes
  // back empty.
  g_context.character = "missing";
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(LoadCharacters());
    ASSERT_EQ(g_characters.size(), 2u);
    EXPECT_EQ(g_characters[0].name, "Skerry");
    EXPECT_EQ(g_characters[0].type, 1);
    EXPECT_TRUE(g_characters[0].end_animations);
    EXPECT_EQ(g_characters[1].name, "skerry");  // no [name]: the folder name
    EXPECT_EQ(g_context.character, "");
  }
  // If no line is left raceable, the load fails and the list is left empty, with nothing kept from
  // before.
  dir.Write("characters.lst", "*[name]Ghost[dir]missing\n");
  EXPECT_FALSE(LoadCharacters());
  EXPECT_TRUE(g_characters.empty());
}

}  // namespace
