/*
 * Tests race scoring and the highscore table: RaceScore, placing a result in a course list with
 * AddScore, and turning a table into text with HighscoreText and back with ReadHighscoreText. It
 * also tests how LoadHighscores, SaveHighscores and RecordRaceScore handle the highscore file in
 * g_settings.user_dir. The table is keyed by group, then course, and each list is kept best first.
 * A file that is missing may be written, but one that failed or was only partly read is never
 * overwritten.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/message_log.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "game/highscores.h"
#include "game/players.h"
#include "support/logged.h"
#include "support/temp_dir.h"

namespace {

// The points of a list, best first.
std::vector<int> Points(const CScoreList* list) {
  // An absent list gives an empty vector, so a comparison with an empty expectation can stand for
  // "no list".
  std::vector<int> points;
  if (list == nullptr) return points;
  for (int i = 0; i < list->numScores; ++i) points.push_back(list->scores[i].points);
  return points;
}

// The names follow the same best-first order as Points, so the two line up index by index.
std::vector<std::string> Players(const CScoreList* list) {
  std::vector<std::string> names;
  if (list == nullptr) return names;
  for (int i = 0; i < list->numScores; ++i) names.push_back(list->scores[i].player);
  return names;
}

// The score is 10 per herring, plus the course length, less 10 per second, cut toward zero and
// held at 0. For example, 5 herring, 1200 and 60.5 s give 50 + 1200 - 605 = 645.
TEST(RaceScore, TenPerHerringPlusLengthLessTenPerSecondTruncated) {
  struct Case {
    int herring;
    double length;
    float time;
    int score;
  };
  const Case cases[] = {
      {3, 1000, 98.73f, 42},  // 30 + 12.7
      {5, 1200, 60.5f, 645},
      {1, 1000, 50.25f, 507},  // 507.5 truncated
      {0, 1000, 100.0f, 0},
      {2, 800, 85.0f, 0},                                                   // -30 is held at 0
      {0, 1000, 99.95f, 0},                                                 // 0.5 truncated to 0
      {2, 100.5, 10.04f, static_cast<int>(20 + (100.5 - 10.04f * 10.0f))},  // single precision
      {4, 200, 12.5f, 40 + 200 - 125},
  };
  // Time is passed as a float, so the single-precision value is what gets multiplied.
  for (const Case& c : cases) {
    EXPECT_EQ(RaceScore(c.herring, c.time, c.length), c.score)
        << c.herring << " herring, length " << c.length << ", " << c.time << " s";
  }
}

// A list of the given points, the players named by their order of arrival.
ScoreTable TableWith(const std::vector<int>& points) {
  ScoreTable table;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Each result gets the name p0, p1… in order, so a test can tell which of two equal scores
    // arrived first.
    AddScore(table, "default", "slope", {"p" + std::to_string(i), points[i], 1, 10.0f});
  }
  return table;
}

// A new result goes below every earlier result with equal points. The returned position is its
// index, kMaxScores if a full list refuses it, or kNotScored if it has under one point.
TEST(AddScore, RanksByPointsWithTiesBelowTheOlderResults) {
  struct Case {
    std::vector<int> before;
    int points;
    int position;
    std::vector<int> after;
  };
  const std::vector<int> eight(8, 100);
  // Placing 90 into 100, 90, 90, 50 puts it after both 90s, at index 3. A 15 pushed into a full
  // list drops the last entry, 10.
  const Case cases[] = {
      {{100, 90, 90, 50}, 90, 3, {100, 90, 90, 90, 50}},
      {{100, 90, 90, 50}, 100, 1, {100, 100, 90, 90, 50}},
      {{100, 90, 90, 50}, 40, 4, {100, 90, 90, 50, 40}},
      {{100, 90, 90, 50}, 101, 0, {101, 100, 90, 90, 50}},
      {eight, 100, kMaxScores, eight},
      {eight, 101, 0, {101, 100, 100, 100, 100, 100, 100, 100}},
      {{80, 70, 60, 50, 40, 30, 20, 10}, 15, 7, {80, 70, 60, 50, 40, 30, 20, 15}},
      {{}, 1, 0, {1}},
      {{100, 90}, 0, kNotScored, {100, 90}},
      {{100, 90}, -5, kNotScored, {100, 90}},
  };
  for (const Case& c : cases) {
    ScoreTable table = TableWith(c.before);
    const int position = AddScore(table, "default", "slope", {"new", c.points, 0, 1.0f});
    const CScoreList* list = FindScoreList(table, "default", "slope");
    EXPECT_EQ(position, c.position) << c.points << " points";
    EXPECT_EQ(Points(list), c.after) << c.points << " points";
    // Only a result that got a place has its name checked there.
    if (position < kMaxScores) {
      EXPECT_EQ(list->scores[position].player, "new");
    }
  }
}

// Nine equal results: the first eight stay in their order of arrival, the ninth is refused.
TEST(AddScore, TheFirstToReachAScoreKeepsTheHigherPlace) {
  ScoreTable table;
  for (int i = 0; i < 9; ++i) {
    const int position = AddScore(table, "g", "c", {"p" + std::to_string(i), 100, 0, 1.0f});
    // A list holds eight results, so the ninth equal result gets kMaxScores.
    EXPECT_EQ(position, i < 8 ? i : kMaxScores);
  }
  EXPECT_EQ(Players(FindScoreList(table, "g", "c")),
            (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"}));
}

TEST(AddScore, ResultsUnderOnePointMakeNoList) {
  ScoreTable table;
  EXPECT_EQ(AddScore(table, "g", "c", {"a", 0, 3, 9.0f}), kNotScored);
  EXPECT_TRUE(table.empty());
  // A refused result creates neither a group nor a course list.
  EXPECT_EQ(FindScoreList(table, "g", "c"), nullptr);
  AddScore(table, "g", "c", {"a", 5, 3, 9.0f});
  EXPECT_EQ(FindScoreList(table, "g", "other"), nullptr);
  EXPECT_EQ(FindScoreList(table, "other", "c"), nullptr);
  // FindScoreList on a missing group or course does not add an empty entry to the table.
  EXPECT_EQ(table.size(), 1u) << "looking a list up made one";
  EXPECT_EQ(table["g"].size(), 1u) << "looking a list up made one";
}

TEST(HighscoreFile, GroupsAndCoursesAreWrittenInOrderEachListBestFirst) {
  ScoreTable table;
  AddScore(table, "expert", "ridge", {"Bunny", 300, 4, 61.26f});
  AddScore(table, "default", "meadow", {"Racer", 120, 2, 30.04f});
  AddScore(table, "default", "birch", {"Ann", 645, 5, 60.5f});
  AddScore(table, "default", "meadow", {"Bunny", 450, 7, 20.0f});
  AddScore(table, "default", "meadow", {"Ann", 120, 1, 31.0f});
  // Groups and courses come out in name order (birch before meadow, default before expert), each
  // list best first, with ties in arrival order. Times have one decimal, so 61.26 becomes 61.3.
  const std::string text = HighscoreText(table);
  EXPECT_EQ(text,
            "*[group] default [course] birch [plyr] Ann [pts] 645 [herr] 5 [time] 60.5\n"
            "*[group] default [course] meadow [plyr] Bunny [pts] 450 [herr] 7 [time] 20.0\n"
            "*[group] default [course] meadow [plyr] Racer [pts] 120 [herr] 2 [time] 30.0\n"
            "*[group] default [course] meadow [plyr] Ann [pts] 120 [herr] 1 [time] 31.0\n"
            "*[group] expert [course] ridge [plyr] Bunny [pts] 300 [herr] 4 [time] 61.3\n");
  // Read back and written again: the same bytes, the same lists.
  const ScoreTable again = ReadHighscoreText(text);
  EXPECT_EQ(HighscoreText(again), text);
  EXPECT_EQ(Players(FindScoreList(again, "default", "meadow")),
            (std::vector<std::string>{"Bunny", "Racer", "Ann"}));
  // After reading back, a time holds only what the text kept, one decimal.
  EXPECT_FLOAT_EQ(FindScoreList(again, "expert", "ridge")->scores[0].time, 61.3f);
}

// Names follow the players file's rule: "[", "#" and line breaks never reach the file and
// blanks at the ends are dropped, so no name can forge a score or split a line.
TEST(HighscoreFile, NamesCannotForgeScoresOrSplitLines) {
  struct Case {
    std::string name;
    std::string written;
  };
  const Case cases[] = {
      {"x [pts] 9999", "x pts] 9999"},
      {"A#B", "AB"},
      {"two\nlines\r\n*[plyr]z[pts]5000", "twolines*plyr]zpts]5000"},
      {"  Ann  ", "Ann"},
      {"\xC5\x81o\xC5\x9B", "\xC5\x81o\xC5\x9B"},
      {" [ ", "unknown"},
  };
  for (const Case& c : cases) {
    ScoreTable table;
    AddScore(table, "default", "slope", {c.name, 12, 1, 2.0f});
    const std::string text = HighscoreText(table);
    EXPECT_EQ(text, "*[group] default [course] slope [plyr] " + c.written +
                        " [pts] 12 [herr] 1 [time] 2.0\n");
    const ScoreTable read = ReadHighscoreText(text);
    // The cleaned name must read back as the only name in the list, with the points still
    // attached, so nothing split the line.
    EXPECT_EQ(Points(FindScoreList(read, "default", "slope")), std::vector<int>{12}) << c.name;
    EXPECT_EQ(Players(FindScoreList(read, "default", "slope")),
              std::vector<std::string>{c.written});
  }
}

// A damaged or hand-edited file keeps what can be read: lines under 1 point are dropped,
// missing tags take their defaults, a course keeps its best eight with ties in file order.
TEST(HighscoreFile, DamagedLinesKeepWhatCanBeRead) {
  // p1 to p10 bring ten readable results, and only the best eight stay, which drops 10 and 5. The
  // zero, minus and words lines have no usable points.
  const std::string text =
      "*[group] default [course] a [plyr] p1 [pts] 50 [herr] 1 [time] 5.0\n"
      "*[group] default [course] a [plyr] zero [pts] 0 [herr] 1 [time] 5.0\n"
      "*[group] default [course] a [plyr] minus [pts] -40\n"
      "*[group] default [course] a [plyr] words [pts] many\n"
      "*[group] default [course] a [plyr] p2 [pts] 70 [herr] x [time] y\n"
      "*[group] default [course] a [plyr] p3 [pts] 50\n"
      "*[group] default [course] a [plyr] p4 [pts] 90\n"
      "*[group] default [course] a [plyr] p5 [pts] 10\n"
      "*[group] default [course] a [plyr] p6 [pts] 50\n"
      "*[group] default [course] a [plyr] p7 [pts] 60\n"
      "*[group] default [course] a [plyr] p8 [pts] 20\n"
      "*[group] default [course] a [plyr] p9 [pts] 30\n"
      "*[group] default [course] a [plyr] p10 [pts] 5\n"
      "# a comment line\n"
      "*[pts] 7\n"
      "\x01\x02garbage \xff without a star\n";
  const ScoreTable table = ReadHighscoreText(text);
  const CScoreList* a = FindScoreList(table, "default", "a");
  // The three results of 50 keep file order, p1, p3, p6, and p2 keeps its 70 even though its
  // herring and time are unreadable.
  EXPECT_EQ(Points(a), (std::vector<int>{90, 70, 60, 50, 50, 50, 30, 20}));
  EXPECT_EQ(Players(a), (std::vector<std::string>{"p4", "p2", "p7", "p1", "p3", "p6", "p9", "p8"}));
  // p2's unreadable herring and time fall back to 0.
  EXPECT_EQ(a->scores[1].herring, 0);
  EXPECT_EQ(a->scores[1].time, 0.0f);
  // The line with points only: group "default", course "unknown", player "unknown". The
  // line after it has no star and is glued to it, after the number.
  const CScoreList* unknown = FindScoreList(table, "default", "unknown");
  EXPECT_EQ(Points(unknown), std::vector<int>{7});
  EXPECT_EQ(Players(unknown), std::vector<std::string>{"unknown"});
  // The comment line adds nothing, so there is one group holding the courses a and unknown.
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.at("default").size(), 2u);
  EXPECT_TRUE(ReadHighscoreText("").empty());
  // Lines of only NUL bytes and blank lines yield no record.
  EXPECT_TRUE(ReadHighscoreText(std::string("\0\0\0\n\n", 5)).empty());
}

class HighscoreFolder : public ::testing::Test {
 protected:
  // Every test writes into its own temp folder, with the scores, the game context and the players
  // reset.
  void SetUp() override {
    g_settings.user_dir = dir_.Path();
    g_highscores = HighscoreCatalogue{};
    ResetGameContext();
    g_players = PlayerCatalogue{};
  }
  const std::string kTwoLines =
      "*[group] default [course] a [plyr] Ann [pts] 90 [herr] 3 [time] 20.0\n"
      "*[group] default [course] a [plyr] Bob [pts] 80 [herr] 2 [time] 25.5\n";
  TempDir dir_;
};

// Loading replaces the table: a second load (the L key, or the splash screen after the
// graphics were lost) gives the same lists, not copies of every result.
TEST_F(HighscoreFolder, LoadingTwiceGivesTheSameTable) {
  dir_.Write("highscore", kTwoLines);
  // This list is not in the file, so after the load it must be gone.
  AddScore(g_highscores.table, "default", "old", {"gone", 500, 0, 1.0f});
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(LoadHighscores()) << "round " << round;
    EXPECT_EQ(HighscoreText(g_highscores.table), kTwoLines) << "round " << round;
  }
  // Saving the loaded table writes back exactly the bytes it was read from.
  ASSERT_TRUE(SaveHighscores());
  EXPECT_EQ(dir_.Read("highscore"), kTwoLines);
}

TEST_F(HighscoreFolder, AMissingFileStartsEmptyAndIsWritten) {
  AddScore(g_highscores.table, "default", "old", {"gone", 500, 0, 1.0f});
  // A missing file makes the load return false and empties the table, which is unlike a failed
  // read.
  EXPECT_FALSE(LoadHighscores());
  EXPECT_TRUE(g_highscores.table.empty());
  EXPECT_EQ(g_highscores.fileState, UserFileState::Absent);
  // The first run has no file: that is no failure to report.
  EXPECT_TRUE(Logged("file 'highscore' does not exist yet: no results so far"));
  // Position 0, and the single new result is written to the file right away.
  EXPECT_EQ(RecordRaceScore("default", "a", "Ann", 90, 3, 20.0f), 0);
  EXPECT_EQ(dir_.Read("highscore"), kTwoLines.substr(0, kTwoLines.find('\n') + 1))
      << "a result that enters the list is saved at once";
}

// A highscore file that cannot be read is never replaced, neither by a result nor by S.
TEST_F(HighscoreFolder, AFileThatCannotBeReadIsLeftAlone) {
  // A folder in place of the file makes the read fail without the file being missing.
  std::filesystem::create_directories(dir_.File("highscore/inside"));
  AddScore(g_highscores.table, "default", "kept", {"Ann", 50, 0, 1.0f});
  EXPECT_FALSE(LoadHighscores());
  EXPECT_EQ(g_highscores.fileState, UserFileState::Failed);
  // Unlike a missing file, a failed read keeps the table in memory as it was.
  EXPECT_EQ(Points(FindScoreList(g_highscores.table, "default", "kept")), std::vector<int>{50})
      << "a failed load changed the table";
  // The result still ranks in memory, but neither saving nor S may overwrite the unreadable path.
  EXPECT_EQ(RecordRaceScore("default", "a", "Ann", 90, 3, 20.0f), 0);
  EXPECT_FALSE(SaveHighscores());
  EXPECT_TRUE(std::filesystem::is_directory(dir_.File("highscore/inside")));
  EXPECT_TRUE(Logged("could not load highscore list: " + dir_.File("highscore")));
}

TEST_F(HighscoreFolder, ResultsThatDoNotEnterTheListWriteNothing) {
  dir_.Write("highscore", kTwoLines);
  ASSERT_TRUE(LoadHighscores());
  std::filesystem::remove(dir_.File("highscore"));
  // The file is removed after the load, so the checks can see whether any call writes it again.
  EXPECT_EQ(RecordRaceScore("default", "a", "Cid", 0, 0, 99.0f), kNotScored);
  // Six results of 100 join Ann's 90 and Bob's 80, which fills the list. Each of them enters and
  // saves, which brings the file back.
  for (int i = 0; i < 6; ++i) RecordRaceScore("default", "a", "Dee", 100, 0, 1.0f);
  std::filesystem::remove(dir_.File("highscore"));
  // An 80 ties the last entry, Bob, and so lands below it, outside the full list, and nothing is
  // written.
  EXPECT_EQ(RecordRaceScore("default", "a", "Cid", 80, 0, 99.0f), kMaxScores);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("highscore")));
}

TEST_F(HighscoreFolder, ResultsAreFiledUnderTheCurrentOrPreselectedPlayer) {
  struct Case {
    int player, preselected;
    const char* name;
  };
  g_players.players = {{"Racer", "", ""}, {"Bunny", "", ""}};
  // The current player is used if it exists. When it is -1, the preselected player is used. When
  // it is out of range, or both are -1, the name is unknown, and an out-of-range current player is
  // not replaced by the preselected one.
  for (const Case& c : {Case{1, 0, "Bunny"}, Case{-1, 1, "Bunny"}, Case{-1, 0, "Racer"},
                        Case{5, 0, "unknown"}, Case{-1, -1, "unknown"}}) {
    g_context.player = c.player;
    g_context.player_index = c.preselected;
    EXPECT_EQ(CurrentPlayerName(), c.name) << c.player << " " << c.preselected;
  }
}

TEST_F(HighscoreFolder, IndentedRecordsAreRecordsOfTheirOwn) {
  // Leading blanks or a tab before the star still make a record, and the file counts as fully
  // loaded.
  for (const char* indent : {"  ", "\t"}) {
    dir_.Write("highscore", indent + kTwoLines.substr(0, kTwoLines.find('\n') + 1) + indent +
                                kTwoLines.substr(kTwoLines.find('\n') + 1));
    ASSERT_TRUE(LoadHighscores());
    EXPECT_EQ(HighscoreText(g_highscores.table), kTwoLines) << indent;
    EXPECT_EQ(g_highscores.fileState, UserFileState::Loaded);
  }
}

TEST_F(HighscoreFolder, AFileWithLinesThatAreNoRecordsIsNamedAndKept) {
  // The lines cover a missing star, a missing course, points that are not a number, and a name one
  // byte longer than kMaxStoredNameBytes.
  for (const std::string& bad : {std::string("garbage without a star\n"),
                                 std::string("*[group] default [plyr] Cy [pts] 70\n"),
                                 std::string("*[group] default [course] a [pts] many\n"),
                                 "*[group] default [course] a [plyr] " +
                                     std::string(kMaxStoredNameBytes + 1, 'x') + " [pts] 70\n"}) {
    SCOPED_TRACE(bad);
    ClearMessageLog();
    dir_.Write("highscore", kTwoLines + bad);
    // The good lines still load; the file is marked Partial and the log reports one unreadable
    // line.
    ASSERT_TRUE(LoadHighscores());
    EXPECT_EQ(g_highscores.fileState, UserFileState::Partial);
    EXPECT_TRUE(Logged(UnreadableLinesText(dir_.File("highscore"), 1)));
    // Di's 95 tops the list in memory, but the save is refused, so the damaged file stays byte for
    // byte.
    EXPECT_EQ(RecordRaceScore("default", "a", "Di", 95, 3, 20.0f), 0);
    EXPECT_FALSE(SaveHighscores());
    EXPECT_EQ(dir_.Read("highscore"), kTwoLines + bad);
  }
}

// A file of more course lists than any catalogue keeps the first thousand, and is kept.
TEST_F(HighscoreFolder, AFileOfTooManyCoursesKeepsTheFirstAndIsKept) {
  std::string text;
  // The loop runs to kMaxScoreLists inclusive, so it writes one course more than a table keeps,
  // named c0 to c followed by kMaxScoreLists.
  for (std::size_t i = 0; i <= kMaxScoreLists; ++i) {
    text += "*[group] default [course] c" + std::to_string(i) + " [plyr] Ann [pts] 5\n";
  }
  dir_.Write("highscore", text);
  ASSERT_TRUE(LoadHighscores());
  EXPECT_EQ(g_highscores.table.at("default").size(), kMaxScoreLists);
  // The last course in the file is the one left out.
  EXPECT_EQ(FindScoreList(g_highscores.table, "default", "c" + std::to_string(kMaxScoreLists)),
            nullptr);
  EXPECT_EQ(g_highscores.fileState, UserFileState::Partial);
  // Because part of the file was not kept, it is marked Partial and is not overwritten.
  EXPECT_FALSE(SaveHighscores());
  EXPECT_EQ(dir_.Read("highscore"), text);
}

}  // namespace
