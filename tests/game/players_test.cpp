/*
 * Tests the game's players file through its own loader and saver. Each test points the settings at
 * a fresh temporary folder, then writes a "players" file or leaves it out. It calls LoadPlayers
 * and checks g_players, g_context and the message log, and often saves again and compares the file
 * text. Saving works after a file was missing or read whole, and is refused before any load or
 * after a failed or partial one.
 */
#include "game/players.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/message_log.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "support/logged.h"
#include "support/reset_globals.h"
#include "support/temp_dir.h"

namespace {

class PlayersTest : public ::testing::Test {
 protected:
  // Globals are reset first so no state leaks between tests; players_dir names a "data" folder
  // that is never created, so avatar loading fails until a test points it elsewhere.
  void SetUp() override {
    ResetGameGlobals();
    g_settings.user_dir = dir_.Path();
    g_settings.players_dir = dir_.File("data");
  }
  std::string File() const { return dir_.Read("players"); }
  TempDir dir_;
};

TEST_F(PlayersTest, NoFileGivesTheDefaultPlayersWrittenExactly) {
  LoadPlayers();
  EXPECT_TRUE(Logged("file 'players' does not exist, set default players"));
  // The saver marks as active the chosen player, so choosing 0 gives Racer "[active]1".
  g_context.player = 0;
  ASSERT_TRUE(SavePlayers());
  EXPECT_EQ(File(),
            "*[name]Racer[avatar]avatar01.png[unlocked][active]1\n"
            "*[name]Bunny[avatar]avatar02.png[unlocked][active]0\n");
}

TEST_F(PlayersTest, FilesComeBackAsTheyWereWritten) {
  dir_.Write("players",
             "*[name]Ann[avatar]avatar03.png[unlocked] first second[active]0\n"
             "*[name]\xC5\x81o\xC5\x9B[avatar]nowhere.png[unlocked][active]1\n"
             "*[name]Bo b[avatar][unlocked][active]0\n");
  LoadPlayers();
  ASSERT_EQ(g_players.players.size(), 3u);
  EXPECT_EQ(g_context.player_index, 1);  // pre-selected, not yet chosen
  EXPECT_EQ(g_context.player, -1);
  EXPECT_EQ(g_players.players[1].name, "\xC5\x81o\xC5\x9B");
  EXPECT_EQ(g_players.players[1].avatar, "nowhere.png");  // unknown avatars survive
  const std::string before = File();
  ASSERT_TRUE(SavePlayers());  // quitting before choosing keeps the active player
  EXPECT_EQ(File(), before);
  // The blank after "[unlocked]" is a separator: loading drops it and saving writes it back, so
  // the second save equals the first.
  LoadPlayers();
  EXPECT_EQ(g_players.players[0].unlocked, "first second");
  ASSERT_TRUE(SavePlayers());
  EXPECT_EQ(File(), before);
}

TEST_F(PlayersTest, DelimitersNeverReachTheFile) {
  LoadPlayers();
  // The two defaults come first, so this player reloads at index 2; '[', '#' and the newline are
  // dropped on save, while '*' and ']' stay.
  g_players.players.push_back({"x[unlocked] c1#", "a[b.png", "\n*[name]y"});
  ASSERT_TRUE(SavePlayers());
  LoadPlayers();
  ASSERT_EQ(g_players.players.size(), 3u);
  EXPECT_EQ(g_players.players[2].name, "xunlocked] c1");
  EXPECT_EQ(g_players.players[2].unlocked, "*name]y");
}

TEST_F(PlayersTest, AFileThatFailedToLoadIsNeverReplaced) {
  std::filesystem::create_directory(dir_.File("players"));  // present but unreadable
  LoadPlayers();
  EXPECT_EQ(g_players.fileState, UserFileState::Failed);
  EXPECT_TRUE(Logged("could not load players list, set default players"));
  EXPECT_EQ(g_players.players.size(), 2u);
  // A failed load blocks every later save, so the directory is never overwritten.
  EXPECT_FALSE(SavePlayers());
  EXPECT_EQ(CreatePlayer("Cleo", ""), NameCheck::Ok);  // kept in memory only
  EXPECT_TRUE(std::filesystem::is_directory(dir_.File("players")));
}

TEST_F(PlayersTest, PlayersAreNeverSavedBeforeTheFileWasRead) {
  // LoadPlayers was never called, so the reset file state still forbids saving.
  g_players.players.push_back({"Racer", "avatar01.png", ""});
  EXPECT_FALSE(SavePlayers());
  EXPECT_FALSE(std::filesystem::exists(dir_.File("players")));
}

TEST_F(PlayersTest, AnEmptyFileGivesTheDefaults) {
  // A file holding only a comment line counts as one with no player.
  dir_.Write("players", "# nobody yet\n");
  LoadPlayers();
  EXPECT_TRUE(Logged("player file doesn't contain a player, set default players"));
  ASSERT_EQ(g_players.players.size(), 2u);
  EXPECT_EQ(g_players.players[0].name, "Racer");
}

TEST_F(PlayersTest, NewNamesAreTrimmedAndMustBeNewAndNotEmpty) {
  LoadPlayers();
  struct Case {
    const char* typed;
    NameCheck check;
    const char* stored;
  };
  // Cases run in order on one shared list: " Bo" is Taken because "  Bo  " was stored as "Bo"
  // earlier, and "racer" is Ok because names are compared case by case.
  const Case cases[] = {
      {"  Bo  ", NameCheck::Ok, "Bo"},   {"\tCleo", NameCheck::Ok, "Cleo"},
      {"   ", NameCheck::Empty, ""},     {"", NameCheck::Empty, ""},
      {"Racer", NameCheck::Taken, ""},   {" Bo", NameCheck::Taken, ""},
      {"racer", NameCheck::Ok, "racer"},
  };
  for (const Case& c : cases) {
    const std::size_t before = g_players.players.size();
    EXPECT_EQ(CreatePlayer(c.typed, "avatar05.png"), c.check) << "'" << c.typed << "'";
    if (c.check == NameCheck::Ok) {
      ASSERT_EQ(g_players.players.size(), before + 1);
      EXPECT_EQ(g_players.players.back().name, c.stored);
    } else {
      EXPECT_EQ(g_players.players.size(), before);
    }
  }
  // Every new player was saved as it was made, the newest as the pre-selected one.
  EXPECT_EQ(
      File().find("*[name]racer[avatar]avatar05.png[unlocked][active]1\n") != std::string::npos,
      true);
  EXPECT_EQ(g_context.player_index, static_cast<int>(g_players.players.size()) - 1);
}

TEST_F(PlayersTest, AvatarsLoadOnceWhateverTheNumberOfLoads) {
  // The first load fails on the missing "data" folder; the later two read the real list, and the
  // count staying n shows a reload does not append.
  EXPECT_FALSE(LoadAvatars());
  EXPECT_TRUE(Logged("could not load avators.lst"));
  g_settings.players_dir = GLISSADE_DATA_DIR "/players";
  ASSERT_TRUE(LoadAvatars());
  const std::size_t n = g_players.avatars.size();
  EXPECT_GE(n, 12u);
  ASSERT_TRUE(LoadAvatars());
  EXPECT_EQ(g_players.avatars.size(), n);
  EXPECT_NE(FindAvatar("avatar01.png"), nullptr);
  EXPECT_NE(FindAvatar("avatar02.png"), nullptr);
  // A lookup needs the whole file name, extension included.
  EXPECT_EQ(FindAvatar("avatar01"), nullptr);
}

// An editor's indenting leaves blanks or tabs before the record marker.
TEST_F(PlayersTest, IndentedRecordsAreRecordsOfTheirOwn) {
  // Each pass rewrites the file and reloads, so a second record after these blanks must still
  // count as its own.
  for (const char* indent : {"  ", "\t", " \t "}) {
    SCOPED_TRACE(testing::PrintToString(indent));
    dir_.Write("players", std::string("*[name]Ann[avatar]a.png[unlocked][active]0\n") + indent +
                              "*[name]Bo[avatar]b.png[unlocked][active]1\n");
    LoadPlayers();
    ASSERT_EQ(g_players.players.size(), 2u);
    EXPECT_EQ(g_players.players[1].name, "Bo");
    EXPECT_EQ(g_context.player_index, 1);
    EXPECT_EQ(g_players.fileState, UserFileState::Loaded);
  }
}

TEST_F(PlayersTest, AFileWithLinesThatAreNoRecordsIsNamedAndKept) {
  // Each text has one line that is no record: binary garbage, a record without a name, or plain
  // junk. The load keeps the rest and marks the file Partial, so neither a save nor a new player
  // touches it.
  for (const std::string& text :
       {std::string("*[name]Ann[avatar]a.png\n\x01\xff garbage\n"),
        std::string("*[avatar]a.png[active]1\n*[name]Bo\n"), std::string("junk\n*[name]Bo\n")}) {
    SCOPED_TRACE(text);
    ClearMessageLog();
    dir_.Write("players", text);
    LoadPlayers();
    EXPECT_EQ(g_players.fileState, UserFileState::Partial);
    EXPECT_TRUE(Logged(UnreadableLinesText(dir_.File("players"), 1)));
    EXPECT_FALSE(SavePlayers());
    EXPECT_EQ(CreatePlayer("Cleo", ""), NameCheck::Ok);  // kept in memory only
    EXPECT_EQ(File(), text);
  }
}

}  // namespace
