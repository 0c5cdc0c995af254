// The playable characters of "characters.lst" in the characters folder: each has a folder
// with its preview picture (shown by the player selection, which holds it), its shape and
// its four animations. Only characters whose shape loads are offered; the game context keeps
// the chosen one by its folder name.
#pragma once

#include <string>
#include <vector>

struct CCharacterEntry {
  std::string name;             // shown in the chooser; the folder name when the line has none
  std::string dir;              // folder below the characters folder: the character's stable key
  int type = -1;                // "spheres" 0, "3d" 1, anything else -1
  bool end_animations = false;  // finish, won-race and lost-race animations all load
};

extern std::vector<CCharacterEntry> g_characters;  // one for the whole run

// The [type] table: "spheres" 0, "3d" 1, anything else -1.
int CharacterType(const std::string& type);
// Empties the list and reads characters.lst from g_settings.char_dir. True when at least
// one character with a loadable shape was found. A chosen character that is no longer
// listed is forgotten by the game context.
bool LoadCharacters();
// The character in folder `dir`, or nullptr.
const CCharacterEntry* FindCharacter(const std::string& dir);
// The folder of the character in folder `dir` (its shape, animations and preview.png).
std::string CharacterFolder(const std::string& dir);
