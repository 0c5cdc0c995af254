// The highscores: the best eight results of every course, kept per course group and
// written to the file "highscore" of the user folder.
//
// A result enters a list by its points; equal points rank below the results already there,
// so the first to reach a score keeps the higher place. The table is ordered (groups, then
// course folders, alphabetically), so the same scores always give the same file.
#pragma once

#include <array>
#include <map>
#include <string>

#include "game/players.h"

struct CScoreEntry {
  std::string player;
  int points = 0;
  int herring = 0;
  float time = 0;  // seconds
};

inline constexpr int kMaxScores = 8;
// Course lists a highscore file may hold (a thousand courses, far past any catalogue).
inline constexpr std::size_t kMaxScoreLists = 1000;
// AddScore's answer when the result scored under 1 point and is not kept.
inline constexpr int kNotScored = 999;

struct CScoreList {
  std::array<CScoreEntry, kMaxScores> scores;  // the first numScores, best first
  int numScores = 0;
};

// Course group name -> course folder name -> list.
using ScoreTable = std::map<std::string, std::map<std::string, CScoreList>>;

struct HighscoreCatalogue {
  ScoreTable table;
  // The file is saved only if it was read or did not exist, so a file that could not be
  // read is never replaced.
  UserFileState fileState = UserFileState::NotTried;
};

extern HighscoreCatalogue g_highscores;  // one for the whole run

// Points for a race: 10 per herring plus the course length in metres less ten per second,
// never below 0. Ten times the time is taken in single precision and the sum truncated.
int RaceScore(int herring, float raceTime, double courseLength);

// Puts `entry` into the list of (group, course), which is made if needed. Returns its
// position 0..7, kMaxScores when a full list had no place for it, or kNotScored for fewer
// than 1 point; nothing is stored in the last two cases.
int AddScore(ScoreTable& table, const std::string& group, const std::string& course,
             const CScoreEntry& entry);
// The list of (group, course), or nullptr; never makes one.
const CScoreList* FindScoreList(const ScoreTable& table, const std::string& group,
                                const std::string& course);

// The whole table as the highscore file holds it: one line per entry, groups and courses
// in order, each list best first, times with one decimal.
std::string HighscoreText(const ScoreTable& table);
// One line of the highscore file.
std::string HighscoreLine(const std::string& group, const std::string& course,
                          const CScoreEntry& entry);
// A table from the file's text: every line goes through AddScore, so lines under 1 point
// are dropped and a course keeps its best eight.
ScoreTable ReadHighscoreText(const std::string& text);
// As above, counting the lines that are no whole record (no course, no points, no "*").
ScoreTable ReadHighscoreText(const std::string& text, std::size_t& unreadable);

// Reads "highscore" from the user folder into a fresh table that replaces the current one,
// so loading twice changes nothing. A missing file (the first run) gives an empty table; a
// file that cannot be read leaves the table as it was and logs "could not load highscore
// list". False in both cases.
bool LoadHighscores();
// Writes the table atomically to "highscore" in the user folder. Refuses (and logs) when
// the file failed to load or was never read.
bool SaveHighscores();

// Records a finished race for `player` on the course `dir` of `group` and, when it entered
// the list, saves the file at once. Returns AddScore's position.
int RecordRaceScore(const std::string& group, const std::string& dir, const std::string& player,
                    int points, int herring, float time);
// The name results are filed under: the current player, else the pre-selected one, else
// "unknown".
std::string CurrentPlayerName();
