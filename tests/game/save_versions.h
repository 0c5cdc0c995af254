// Two complete and different contents (versions 0 and 1) of every user file the game
// saves: the players, the highscores, the options and a replay. Each is large enough that
// writing it takes a while, so a save killed at a random moment is often caught half-way.
// The saving and the checking both go through the game's own savers and loaders.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "data/files.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "game/highscores.h"
#include "game/players.h"
#include "race/replay.h"

enum class UserFile { Players, Highscore, Options, Replay };
inline constexpr UserFile kUserFiles[] = {UserFile::Players, UserFile::Highscore, UserFile::Options,
                                          UserFile::Replay};

inline const char* UserFileName(UserFile file) {
  switch (file) {
    case UserFile::Players:
      return "players";
    case UserFile::Highscore:
      return "highscore";
    case UserFile::Options:
      return "options.txt";
    case UserFile::Replay:
      return "last.rpl";
  }
  return "";
}

// The options each version sets; the rest keep their initial values.
struct OptionValues {
  bool fullscreen;
  int sound_volume, music_volume, detail_level, fov;
  unsigned framerate;
  bool operator==(const OptionValues&) const = default;
};

class SaveVersions {
 public:
  SaveVersions() {
    for (int v = 0; v < 2; ++v) replays_[v] = MakeReplay(v);
  }

  // Points the game's folders at `folder`, where every user file is written.
  static void UseFolder(const std::string& folder) {
    g_settings.user_dir = folder;
    g_settings.options_file = JoinPath(folder, "options.txt");
  }

  // Saves `file` with the contents of version `v` through the game's saver.
  bool Save(UserFile file, int v) const {
    switch (file) {
      case UserFile::Players:
        g_players.players = MakePlayers(v);
        g_players.fileState = UserFileState::Loaded;
        g_context.player = -1;
        g_context.player_index = ActivePlayer(v);
        return SavePlayers();
      case UserFile::Highscore:
        g_highscores.table = MakeScores(v);
        g_highscores.fileState = UserFileState::Loaded;
        return SaveHighscores();
      case UserFile::Options:
        PutOptions(Options(v));
        return WriteOptions();
      case UserFile::Replay:
        return SaveReplay(Path(file), replays_[v]);
    }
    return false;
  }

  // Which version the folder's `file` holds, read once by the game's loader: 0 or 1, or
  // -1 for a file that is neither whole version.
  int Loaded(UserFile file) const {
    switch (file) {
      case UserFile::Players: {
        LoadPlayers();
        if (g_players.fileState != UserFileState::Loaded) return -1;
        return Which([](int v) {
          return SamePlayers(MakePlayers(v)) && g_context.player_index == ActivePlayer(v);
        });
      }
      case UserFile::Highscore: {
        if (!LoadHighscores()) return -1;
        const std::string text = HighscoreText(g_highscores.table);
        return Which([&](int v) {
          if (scoreTexts_[v].empty()) scoreTexts_[v] = HighscoreText(MakeScores(v));
          return text == scoreTexts_[v];
        });
      }
      case UserFile::Options:
        PutOptions({false, -1, -1, -1, -1, 1});  // no version's values
        ReadOptions();
        return Which([](int v) { return TakeOptions() == Options(v); });
      case UserFile::Replay: {
        Replay loaded;
        std::string error;
        if (!LoadReplay(Path(file), loaded, error)) return -1;
        const std::string text = FormatReplay(loaded);
        return Which([&](int v) {
          if (replayTexts_[v].empty()) replayTexts_[v] = FormatReplay(replays_[v]);
          return text == replayTexts_[v];
        });
      }
    }
    return -1;
  }

  static std::string Path(UserFile file) {
    return JoinPath(g_settings.user_dir, UserFileName(file));
  }

 private:
  template <typename Matches>
  static int Which(const Matches& matches) {
    for (int v = 0; v < 2; ++v) {
      if (matches(v)) return v;
    }
    return -1;
  }

  static int ActivePlayer(int v) { return v == 0 ? 7 : 903; }

  static std::vector<CPlayerEntry> MakePlayers(int v) {
    std::vector<CPlayerEntry> players;
    const int count = v == 0 ? 800 : 1000;  // within the players file's 1000
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%s %04d", v == 0 ? "Ann" : "Bo", i);
      players.push_back({name, v == 0 ? "avatar01.png" : "avatar02.png",
                         v == 0 ? "cup1 cup2" : "cup3 cup4 cup5"});
    }
    return players;
  }

  static bool SamePlayers(const std::vector<CPlayerEntry>& want) {
    const auto& got = g_players.players;
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i].name != want[i].name || got[i].avatar != want[i].avatar ||
          got[i].unlocked != want[i].unlocked) {
        return false;
      }
    }
    return true;
  }

  static ScoreTable MakeScores(int v) {
    ScoreTable table;
    for (const char* group : {"default", "extra"}) {
      for (int course = 0; course < 100; ++course) {
        const std::string dir = "course" + std::to_string(course);
        for (int place = 0; place < kMaxScores; ++place) {
          const std::string player = (v == 0 ? "Ann " : "Bo ") + std::to_string(place);
          AddScore(table, group, dir, {player, 900 - 10 * place + v, place + v, 30.5f + place});
        }
      }
    }
    return table;
  }

  static OptionValues Options(int v) {
    if (v == 0) return {false, 10, 30, 2, 50, 30};
    return {true, 80, 70, 4, 70, 0};
  }

  static void PutOptions(const OptionValues& o) {
    g_settings.fullscreen = o.fullscreen;
    g_settings.sound_volume = o.sound_volume;
    g_settings.music_volume = o.music_volume;
    g_settings.detail_level = o.detail_level;
    g_settings.fov = o.fov;
    g_settings.framerate = o.framerate;
  }

  static OptionValues TakeOptions() {
    const CSettings& s = g_settings;
    return {s.fullscreen, s.sound_volume, s.music_volume, s.detail_level, s.fov, s.framerate};
  }

  static Replay MakeReplay(int v) {
    Replay r;
    r.header.version = ReplayGameVersion();
    r.header.course = "default/sprint";
    r.header.fingerprint = "0123456789abcdef";
    r.header.objects = "fedcba9876543210";
    r.header.player = v == 0 ? "Ann" : "Bo";
    r.header.light = v;
    r.header.seed = 1234u + static_cast<unsigned>(v);
    const int steps = v == 0 ? 1500 : 2000;
    float time = 0;
    for (int i = 0; i < steps; ++i) {
      ReplayEvent e;
      e.dt = 0.02f;
      time += e.dt;
      e.time = time;
      e.controls.left = (i + v) % 3 == 0;
      e.controls.paddle = i % 5 == 0;
      e.position = {15.0 + 0.001 * i, -0.25 * i, -0.5 * i - v};
      r.events.push_back(e);
    }
    r.header.time = time;
    r.header.finished = v == 1;
    return r;
  }

  Replay replays_[2];
  // The expected texts, made on the first check: the save loop never needs them.
  mutable std::string replayTexts_[2];
  mutable std::string scoreTexts_[2];
};
