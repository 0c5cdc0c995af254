#include "game/highscores.h"

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"
#include "game/game_context.h"
#include "game/players.h"

HighscoreCatalogue g_highscores;

namespace {

const char* const kFileName = "highscore";

// A value as the list file can hold it, by the players file's rule: the delimiters "[" and
// "#" and line breaks cannot be escaped, so they never reach the file, and blanks at the
// ends would not survive a reload. An empty value becomes the reader's own default.
std::string FileValue(const std::string& value, const char* fallback) {
  std::string out;
  for (char c : value) {
    if (c != '[' && c != '#' && c != '\r' && c != '\n') out += c;
  }
  out = TrimName(out);
  return out.empty() ? fallback : out;
}

std::string HighscorePath() {
  return JoinPath(g_settings.user_dir, kFileName);
}

}  // namespace

int RaceScore(int herring, float raceTime, double courseLength) {
  const float tenths = raceTime * 10.0f;
  const double score = herring * 10 + (courseLength - tenths);
  // Scores far beyond any course are held at the largest int rather than wrapping.
  if (!(score < 2147483647.0)) return 2147483647;
  return score < 0 ? 0 : static_cast<int>(score);
}

int AddScore(ScoreTable& table, const std::string& group, const std::string& course,
             const CScoreEntry& entry) {
  if (entry.points < 1) return kNotScored;
  CScoreList& list = table[group][course];
  int j = 0;
  while (j < list.numScores && list.scores[j].points >= entry.points) ++j;
  if (j == kMaxScores) return kMaxScores;
  const int last = list.numScores < kMaxScores ? list.numScores : kMaxScores - 1;
  for (int i = last; i > j; --i) list.scores[i] = list.scores[i - 1];
  list.scores[j] = entry;
  if (list.numScores < kMaxScores) ++list.numScores;
  return j;
}

const CScoreList* FindScoreList(const ScoreTable& table, const std::string& group,
                                const std::string& course) {
  const auto g = table.find(group);
  if (g == table.end()) return nullptr;
  const auto c = g->second.find(course);
  return c == g->second.end() ? nullptr : &c->second;
}

std::string HighscoreLine(const std::string& group, const std::string& course,
                          const CScoreEntry& e) {
  return "*[group] " + FileValue(group, "default") + " [course] " + FileValue(course, "unknown") +
         " [plyr] " + FileValue(e.player, "unknown") + " [pts] " + IntToText(e.points) +
         " [herr] " + IntToText(e.herring) + " [time] " + FloatToText(e.time, 1);
}

std::string HighscoreText(const ScoreTable& table) {
  std::string text;
  for (const auto& [group, courses] : table) {
    for (const auto& [course, list] : courses) {
      for (int i = 0; i < list.numScores; ++i) {
        text += HighscoreLine(group, course, list.scores[i]) + "\n";
      }
    }
  }
  return text;
}

ScoreTable ReadHighscoreText(const std::string& text) {
  std::size_t unreadable = 0;
  return ReadHighscoreText(text, unreadable);
}

ScoreTable ReadHighscoreText(const std::string& text, std::size_t& unreadable) {
  CSPList list;
  list.AddText(text);
  ScoreTable table;
  unreadable = list.StrayLines();
  std::size_t lists = 0;
  for (const std::string& line : list) {
    // Read as far as it goes, as "unknown" or no points, but counted.
    if (SPRawValue(line, "course").empty() || TextToInt(SPRawValue(line, "pts"), -1) < 0) {
      ++unreadable;
    }
    const std::string group = SPGetString(line, "group", "default");
    const std::string course = SPGetString(line, "course", "unknown");
    CScoreEntry entry{SPGetString(line, "plyr", "unknown"), SPGetInt(line, "pts", 0),
                      SPGetInt(line, "herr", 0), SPGetFloat(line, "time", 0.0f)};
    // Names no player or course could have, and lists past any catalogue, are left out
    // (and counted, so that the file is kept): a hand-made file cannot cost gigabytes.
    const bool newList = FindScoreList(table, group, course) == nullptr;
    if (group.size() > kMaxStoredNameBytes || course.size() > kMaxStoredNameBytes ||
        entry.player.size() > kMaxStoredNameBytes || (newList && lists == kMaxScoreLists)) {
      ++unreadable;
      continue;
    }
    if (AddScore(table, group, course, entry) != kNotScored && newList) ++lists;
  }
  return table;
}

bool LoadHighscores() {
  const std::string path = HighscorePath();
  if (!FileExists(path)) {
    g_highscores.table.clear();
    g_highscores.fileState = UserFileState::Absent;
    LogMessage("file 'highscore' does not exist yet: no results so far");
    return false;
  }
  std::string text;
  if (!ReadWholeFile(path, text)) {
    g_highscores.fileState = UserFileState::Failed;
    LogMessage("could not load highscore list: " + path);
    return false;
  }
  std::size_t unreadable = 0;
  g_highscores.table = ReadHighscoreText(text, unreadable);
  g_highscores.fileState = UserFileState::Loaded;
  if (unreadable > 0) {
    g_highscores.fileState = UserFileState::Partial;
    LogMessage(UnreadableLinesText(path, unreadable));
  }
  return true;
}

bool SaveHighscores() {
  const UserFileState state = g_highscores.fileState;
  if (state != UserFileState::Absent && state != UserFileState::Loaded) {
    LogMessage(NotSavedText(state, "highscores", HighscorePath()));
    return false;
  }
  // The saver's one message names the file and what went wrong.
  if (!WriteFileAtomic(HighscorePath(), HighscoreText(g_highscores.table),
                       "could not save highscore list: ")) {
    return false;
  }
  g_highscores.fileState = UserFileState::Loaded;
  return true;
}

int RecordRaceScore(const std::string& group, const std::string& dir, const std::string& player,
                    int points, int herring, float time) {
  const int position = AddScore(g_highscores.table, group, dir, {player, points, herring, time});
  if (position < kMaxScores) SaveHighscores();
  return position;
}

std::string CurrentPlayerName() {
  const auto& players = g_players.players;
  const int chosen = g_context.player >= 0 ? g_context.player : g_context.player_index;
  if (chosen >= 0 && chosen < static_cast<int>(players.size())) return players[chosen].name;
  return "unknown";
}
