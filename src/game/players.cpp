/*
 * Owns the global player and avatar lists and the players file in the user folder. LoadPlayers
 * rebuilds the players from that file, falls back to two default players when it is absent,
 * unreadable or yields none, and records in fileState how the read went. SavePlayers rewrites the
 * whole file from memory only when that state is Absent or Loaded, so a partly read file is kept
 * as it is. CreatePlayer checks a trimmed name for emptiness and duplicates, then appends,
 * pre-selects and saves it.
 */
#include "game/players.h"

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"
#include "game/game_context.h"

PlayerCatalogue g_players;

bool LoadAvatars() {
  g_players.avatars.clear();
  CSPList list;
  if (!list.Load(g_settings.players_dir, "avatars.lst")) {
    LogMessage("could not load avators.lst");
    return false;
  }
  for (std::size_t read = 0; read < list.Count(); ++read) {
    const std::string& line = list.Line(read);
    // The cap is checked when line kMaxAvatars is reached, so a file of exactly kMaxAvatars lines
    // loads without the message.
    if (read == kMaxAvatars) {
      LogMessage(JoinPath(g_settings.players_dir, "avatars.lst") + ": only its first " +
                 std::to_string(kMaxAvatars) + " avatars are used");
      break;
    }
    g_players.avatars.push_back({SPGetString(line, "file", "unknown")});
  }
  return true;
}

const CAvatarEntry* FindAvatar(const std::string& file) {
  for (const CAvatarEntry& a : g_players.avatars) {
    if (a.file == file) return &a;
  }
  return nullptr;
}

std::string UnreadableLinesText(const std::string& path, std::size_t count) {
  return path + ": " + std::to_string(count) +
         (count == 1 ? " line is no record" : " lines are no records") +
         " the game can read (a record starts with *); the file is kept as it is";
}

std::string NotSavedText(UserFileState state, const std::string& what, const std::string& path) {
  const char* why = state == UserFileState::Partial ? "it holds lines the game could not read"
                                                    : "the file was not loaded";
  return "not saving " + what + ": " + why + ": " + path;
}

void SetDefaultPlayers() {
  // Neither default touches fileState, so after a failed read it stays Failed and SavePlayers will
  // not write over the file.
  g_players.players.push_back({"Racer", "avatar01.png", ""});
  g_players.players.push_back({"Bunny", "avatar02.png", ""});
}

void LoadPlayers() {
  g_players.players.clear();
  // Both indices are reset before reading so they cannot point into the old list; an [active] line
  // later sets player_index again.
  g_context.player = -1;
  g_context.player_index = 0;
  const std::string path = JoinPath(g_settings.user_dir, "players");
  if (!FileExists(path)) {
    g_players.fileState = UserFileState::Absent;
    SetDefaultPlayers();
    LogMessage("file 'players' does not exist, set default players");
    return;
  }
  CSPList list;
  if (!list.Load(path)) {
    g_players.fileState = UserFileState::Failed;
    SetDefaultPlayers();
    LogMessage("could not load players list, set default players");
    return;
  }
  g_players.fileState = UserFileState::Loaded;
  std::size_t unreadable = list.StrayLines(), leftOut = 0;
  for (const std::string& line : list) {
    // A blank name still loads, read as "unknown", but it counts as unreadable and marks the file
    // Partial.
    if (TrimText(SPRawValue(line, "name")).empty()) ++unreadable;  // read as "unknown"
    // Over-long names and players past kMaxPlayers are skipped whole, not truncated, and the file
    // is then marked Partial.
    if (SPRawValue(line, "name").size() > kMaxStoredNameBytes ||
        g_players.players.size() == kMaxPlayers) {
      ++leftOut;
      continue;
    }
    // When several lines are active the last loaded one wins, and the index counts only players
    // actually kept.
    if (SPGetInt(line, "active", 0) > 0) {
      g_context.player_index = static_cast<int>(g_players.players.size());
    }
    g_players.players.push_back({SPGetString(line, "name", "unknown"),
                                 SPGetString(line, "avatar", ""), SPGetString(line, "unlocked", ""),
                                 SPGetString(line, "character", "")});
  }
  if (unreadable > 0) {
    g_players.fileState = UserFileState::Partial;
    LogMessage(UnreadableLinesText(path, unreadable));
  }
  if (leftOut > 0) {
    g_players.fileState = UserFileState::Partial;
    LogMessage(path + ": " + std::to_string(leftOut) + " players left out (a name of more than " +
               std::to_string(kMaxStoredNameBytes) + " bytes, or past the first " +
               std::to_string(kMaxPlayers) + " players); the file is kept as it is");
  }
  // Defaults given here leave fileState as it was, so after a file with no unreadable or left-out
  // lines the next save writes them out.
  if (g_players.players.empty()) {
    SetDefaultPlayers();
    LogMessage("player file doesn't contain a player, set default players");
  }
}

namespace {

// The list file's delimiters and line breaks cannot be escaped: they never reach the file.
std::string Clean(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c != '[' && c != '#' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

}  // namespace

std::string PlayerLine(const CPlayerEntry& p, bool active) {
  std::string unlocked = Clean(p.unlocked);
  // A non-empty unlocked list is always written with a leading blank, e.g. "a b" becomes
  // "[unlocked] a b".
  if (!unlocked.empty() && unlocked.front() != ' ') unlocked.insert(0, " ");
  std::string line = "*[name]" + Clean(p.name) + "[avatar]" + Clean(p.avatar) + "[unlocked]" +
                     unlocked + "[active]" + (active ? "1" : "0");
  // The tag is written only when a character is set, so a line without it reads back as "".
  if (!p.character.empty()) line += "[character]" + Clean(p.character);
  return line;
}

bool SavePlayers() {
  const auto state = g_players.fileState;
  if (state != UserFileState::Absent && state != UserFileState::Loaded) {
    LogMessage(NotSavedText(state, "players", JoinPath(g_settings.user_dir, "players")));
    return false;
  }
  // The active mark goes to the current player, else the pre-selected one, and the next load
  // pre-selects that player.
  const int active = g_context.player >= 0 ? g_context.player : g_context.player_index;
  CSPList list;
  for (std::size_t i = 0; i < g_players.players.size(); ++i) {
    list.Add(PlayerLine(g_players.players[i], static_cast<int>(i) == active));
  }
  if (!list.Save(g_settings.user_dir, "players")) return false;
  // A successful first write moves an Absent file to Loaded.
  g_players.fileState = UserFileState::Loaded;
  return true;
}

std::string TrimName(const std::string& name) {
  // Only blanks and tabs are trimmed: "  Bob\t" gives "Bob", and an all-blank name gives "".
  const auto first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = name.find_last_not_of(" \t");
  return name.substr(first, last - first + 1);
}

NameCheck CheckNewName(const std::string& name) {
  const std::string trimmed = TrimName(name);
  if (trimmed.empty()) return NameCheck::Empty;
  for (const auto& p : g_players.players) {
    // The trimmed name is compared exactly, so a difference in case is not a duplicate.
    if (p.name == trimmed) return NameCheck::Taken;
  }
  return NameCheck::Ok;
}

NameCheck CreatePlayer(const std::string& name, const std::string& avatarFile) {
  const NameCheck check = CheckNewName(name);
  if (check != NameCheck::Ok) return check;
  g_players.players.push_back({TrimName(name), avatarFile, ""});
  // The new player becomes the pre-selected one; Ok is returned whatever SavePlayers answers.
  g_context.player_index = static_cast<int>(g_players.players.size()) - 1;
  SavePlayers();
  return NameCheck::Ok;
}
