// Who plays: the avatars (pictures a player chooses, from "players/avatars.lst" of the data
// folder) and the players (names with an avatar and the cups they have won, kept in the
// file "players" of the user folder).
//
// Players are only ever appended while the game runs, so an index names one player until
// the next load; the game context keeps that index. A player keeps its avatar's file name,
// so a name the avatar list does not know survives a save. The pictures themselves belong
// to the screens that show them.
#pragma once

#include <string>
#include <vector>

struct CAvatarEntry {
  std::string file;  // as written in avatars.lst: a picture in the players folder
};

struct CPlayerEntry {
  std::string name;
  std::string avatar;    // the avatar's file name; may name no known avatar
  std::string unlocked;  // ids of won cups, each after one blank
  // Folder of the character last chosen; "" for the first of the list (or none chosen yet).
  std::string character = {};
};

// What became of the players file: it is saved only if it was read or did not exist, so a
// file that could not be read is never replaced.
// Partial: the file was read, but some of its lines were no records the game could read;
// what could be read is used, and the file is never rewritten over what could not.
enum class UserFileState { NotTried, Absent, Loaded, Failed, Partial };

struct PlayerCatalogue {
  std::vector<CAvatarEntry> avatars;
  std::vector<CPlayerEntry> players;
  UserFileState fileState = UserFileState::NotTried;
};

extern PlayerCatalogue g_players;  // one for the whole run

// What the game takes from its files where nothing else limits them: the lines of
// avatars.lst it reads, the players of the players file, and the bytes of a stored name (the
// name field takes 16 letters, at most 32 bytes; a longer name was not written by the game).
inline constexpr std::size_t kMaxAvatars = 100;
inline constexpr std::size_t kMaxPlayers = 1000;
inline constexpr std::size_t kMaxStoredNameBytes = 64;

// The messages of a user file read in part, and of a file that is therefore not saved.
std::string UnreadableLinesText(const std::string& path, std::size_t count);
std::string NotSavedText(UserFileState state, const std::string& what, const std::string& path);

// Reads avatars.lst from g_settings.players_dir after emptying the list (the screens offer
// only the avatars whose picture loads). False only when the list itself cannot be read.
bool LoadAvatars();
// The first avatar with exactly this file name, or nullptr.
const CAvatarEntry* FindAvatar(const std::string& file);
// Empties the players and reads the user folder's file; a missing, unreadable or empty
// file gives the two default players. Sets the context's pre-selected player and clears
// its current player.
void LoadPlayers();
// Appends "Racer" (avatar01.png) and "Bunny" (avatar02.png).
void SetDefaultPlayers();
// Writes the players file atomically, the current player (or else the pre-selected one)
// marked active. Refuses (and logs) when the file failed to load or was never read.
bool SavePlayers();
// One line of the players file; [character] only once the player has chosen one, so a file
// written before characters were remembered reads the same.
std::string PlayerLine(const CPlayerEntry& player, bool active);

// A name as it is stored: blanks and tabs trimmed at both ends.
std::string TrimName(const std::string& name);
enum class NameCheck { Ok, Empty, Taken };
// Whether `name` (after trimming) may become a new player.
NameCheck CheckNewName(const std::string& name);
// Appends a player with the trimmed name and that avatar (empty for none), makes it the
// pre-selected player and saves the players file at once. Does nothing unless CheckNewName
// gives Ok.
NameCheck CreatePlayer(const std::string& name, const std::string& avatarFile);
