/*
 * Builds the global list of characters that can be raced from characters.lst: each listed line
 * becomes an entry whose folder must exist and whose shape must load, and any entry failing that
 * is logged and skipped. LoadCharacters rebuilds g_characters from scratch and then forgets the
 * game context's chosen character if it is no longer listed. FindCharacter and CharacterFolder
 * look entries up by folder name against that same list and the settings' characters folder.
 */
#include "game/characters.h"

#include "character/character_model.h"
#include "character/keyframe.h"
#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"
#include "game/game_context.h"

std::vector<CCharacterEntry> g_characters;

int CharacterType(const std::string& type) {
  if (type == "spheres") return 0;
  if (type == "3d") return 1;
  return -1;
}

namespace {

// Fills the entry from its folder; false when the character cannot be raced.
bool LoadCharacterFolder(CCharacterEntry& entry) {
  const std::string folder = CharacterFolder(entry.dir);
  // An empty dir or a missing folder rejects the entry without a message of its own; only a shape
  // that fails to load is logged here.
  if (entry.dir.empty() || !FileExists(folder)) return false;
  CCharacterModel model;
  if (!model.LoadShape(folder, "shape.lst")) {
    LogMessage("could not load character shape", folder);
    return false;
  }
  KeyframeAnim anim;
  // The start animation's result is not checked, so a missing start.lst does not keep the
  // character out.
  LoadKeyframes(anim, folder, "start.lst");
  // The flag starts true and any one of the three end files failing turns it false; those files
  // never reject the character.
  entry.end_animations = true;
  for (const char* file : {"finish.lst", "wonrace.lst", "lostrace.lst"}) {
    KeyframeAnim end;
    if (!LoadKeyframes(end, folder, file)) entry.end_animations = false;
  }
  return true;
}

}  // namespace

bool LoadCharacters() {
  g_characters.clear();
  CSPList list;
  if (!list.Load(g_settings.char_dir, "characters.lst")) {
    LogMessage("could not load characters.lst");
    g_context.character.clear();
    return false;
  }
  for (const std::string& line : list) {
    CCharacterEntry entry;
    entry.dir = SPGetString(line, "dir", "");
    entry.name = SPGetText(line, "name", entry.dir, kMaxNameBytes, "characters.lst");
    entry.type = CharacterType(SPGetString(line, "type", ""));
    if (!LoadCharacterFolder(entry)) {
      LogMessage("character not offered: it cannot be loaded", entry.dir);
      continue;
    }
    g_characters.push_back(std::move(entry));
  }
  // Every stored entry has a non-empty dir, so an empty choice stays empty and a choice no longer
  // listed is cleared.
  if (FindCharacter(g_context.character) == nullptr) g_context.character.clear();
  return !g_characters.empty();
}

const CCharacterEntry* FindCharacter(const std::string& dir) {
  for (const auto& c : g_characters) {
    // The pointer is into g_characters and is only usable until the next LoadCharacters clears the
    // vector.
    if (c.dir == dir) return &c;
  }
  return nullptr;
}

std::string CharacterFolder(const std::string& dir) {
  return JoinPath(g_settings.char_dir, dir);
}
