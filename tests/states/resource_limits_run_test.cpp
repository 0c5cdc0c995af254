// The real game on a data folder built to cost memory: small files that claim huge
// pictures, sounds of more channels and a higher rate than the mixer plays, a player name
// of a megabyte, hundreds of fonts and thousands of avatars. Each is refused or capped and
// named, and the peak memory of the run (VmHWM, read by the run's parent) stays within a
// limit; the shipped data loses nothing to the limits.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/game_run.h"
#include "vorbis_encode.h"

namespace {

namespace fs = std::filesystem;

// The peak resident memory of the menus on the shipped data is some 150 MiB (llvmpipe's
// own memory included); the budgets let textures and kept pictures take 256 MiB and sounds
// 64 MiB. Unchecked, the folder below cost several GiB.
constexpr long kPeakLimitKiB = 640L << 10;

struct MeasuredRun {
  GameRunResult run;
  long peakKiB = -1;  // the largest resident set of the game's process
};

// Runs the game in a forked child, so that the children's peak memory that getrusage
// reports is that of this run alone.
MeasuredRun RunMeasured(const GameData& game, const std::string& script, const std::string& args) {
  const std::string report = ReportFromChild([&] {
    GameRunResult run = game.Run(script, args);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return std::to_string(run.status) + " " + std::to_string(usage.ru_maxrss) + "\n" + run.output;
  });
  MeasuredRun m;
  const auto space = report.find(' '), line = report.find('\n');
  if (space == std::string::npos || line == std::string::npos) return m;
  m.run.status = std::atoi(report.c_str());
  m.peakKiB = std::atol(report.c_str() + space + 1);
  m.run.output = report.substr(line + 1);
  return m;
}

// Seconds of a tone in `channels` channels at `rate` frames a second.
std::string ToneOgg(int channels, int rate, double seconds) {
  const auto frames = static_cast<std::size_t>(rate * seconds);
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.3f * static_cast<float>(std::sin(static_cast<double>(i / channels) * 0.05));
  }
  return EncodeVorbis(samples, channels, rate, 0.1f);
}

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// A 16-bit PCM WAV of silence.
std::string SilentWav(int channels, int rate, std::uint32_t frames) {
  const std::uint32_t data = frames * static_cast<std::uint32_t>(channels) * 2;
  return "RIFF" + Le(36 + data, 4) + "WAVE" + "fmt " + Le(16, 4) + Le(1, 2) + Le(channels, 2) +
         Le(rate, 4) + Le(rate * channels * 2, 4) + Le(channels * 2, 2) + Le(16, 2) + "data" +
         Le(data, 4) + std::string(data, '\0');
}

// The shipped folder `part` as a folder of its own with links to each shipped file.
fs::path OwnFolder(GameData& game, const std::string& part) {
  const fs::path folder = game.dir.File("data/" + part);
  fs::remove(folder);
  fs::create_directory(folder);
  for (const auto& entry : fs::directory_iterator(fs::path(GLISSADE_DATA_DIR) / part)) {
    fs::create_symlink(entry.path(), folder / entry.path().filename());
  }
  return folder;
}

void MakeHostile(GameData& game) {
  // Every common picture: 4096 x 4096 pixels in some 70 KB.
  const fs::path textures = OwnFolder(game, "textures");
  std::vector<std::uint8_t> plain(4096u * 4096u * 4u, 200);
  ASSERT_TRUE(WritePng(game.dir.File("big.png"), 4096, 4096, plain));
  for (const auto& entry : fs::directory_iterator(textures)) {
    if (entry.path().extension() != ".png") continue;
    fs::remove(entry.path());
    fs::create_symlink(game.dir.File("big.png"), entry.path());
  }
  // Music of eight channels and of 96000 frames a second, each listed many times over.
  const fs::path music = OwnFolder(game, "music");
  game.dir.Write("data/music/eight.ogg", ToneOgg(8, 22050, 4));
  game.dir.Write("data/music/fast.ogg", ToneOgg(1, 96000, 2));
  std::string pieces;
  for (int i = 0; i < 40; ++i) {
    pieces += "*[name]eight" + std::to_string(i) + "[file]eight.ogg\n";
    pieces += "*[name]fast" + std::to_string(i) + "[file]fast.ogg\n";
  }
  fs::remove(music / "music.lst");
  game.dir.Write("data/music/music.lst", pieces);
  const fs::path sounds = OwnFolder(game, "sounds");
  fs::remove(sounds / "snow.wav");
  game.dir.Write("data/sounds/snow.wav", SilentWav(8, 22050, 22050 * 10));
  // Three hundred fonts and two thousand avatars, all the shipped ones again.
  const fs::path fonts = OwnFolder(game, "fonts");
  std::string fontList;
  for (int i = 0; i < 300; ++i) {
    fontList += "*[name]f" + std::to_string(i) + "[file]DejaVuSans-Bold.ttf\n";
  }
  fs::remove(fonts / "fonts.lst");
  game.dir.Write("data/fonts/fonts.lst", "*[name]bold[file]DejaVuSans-Bold.ttf\n" + fontList);
  const fs::path players = OwnFolder(game, "players");
  std::string avatars;
  for (int i = 0; i < 2000; ++i) avatars += "*[file]avatar0" + std::to_string(1 + i % 2) + ".png\n";
  fs::remove(players / "avatars.lst");
  game.dir.Write("data/players/avatars.lst", avatars);
  game.dir.Write("user/players", "*[name]" + std::string(1 << 20, 'N') +
                                     "[avatar]avatar01.png[unlocked][active]1\n"
                                     "*[name]Ann[avatar]avatar02.png[unlocked][active]0\n");
}

TEST(ResourceLimitsRun, AHostileDataFolderIsRefusedWithinTheMemoryLimit) {
  GameData game;
  game.AddSprint("sprint");
  MakeHostile(game);
  const std::string before = game.dir.Read("user/players");
  // The player selection, the new-player screen and back, a few frames each.
  MeasuredRun m =
      RunMeasured(game, StepScript({{10, "key Down"}, {20, "key Return"}, {30, "key Escape"}}),
                  "--width 320 --height 180 --fixed-dt 0.02 --frames 45");
  ASSERT_EQ(m.run.status, 0) << m.run.output;
  EXPECT_GT(m.peakKiB, 0);
  EXPECT_LT(m.peakKiB, kPeakLimitKiB) << "peak resident memory of the run, KiB";
  std::printf("peak resident memory of the hostile run: %ld KiB\n", m.peakKiB);
  const std::string& out = m.run.output;
  for (const char* said : {
           "textures/herring_icon.png refused: its 4096 x 4096 pixels need 64 MiB",
           "left of the game's picture memory",
           "music/eight.ogg: 8 channels, the mixer plays mono or stereo",
           "music/fast.ogg: 96000 frames a second",
           "sounds/snow.wav: 8 channels",
           "fonts.lst: only its first 16 fonts are opened",
           "avatars.lst: only its first 100 avatars are used",
           "1 players left out (a name of more than 64 bytes",
       }) {
    EXPECT_NE(out.find(said), std::string::npos) << "not said: " << said << "\n" << out;
  }
  EXPECT_EQ(game.dir.Read("user/players"), before) << "a players file read in part was rewritten";
}

// The same run on the shipped data: no picture, sound or font is refused.
TEST(ResourceLimitsRun, TheShippedDataKeepsEveryPictureAndSound) {
  GameData game;
  game.AddSprint("sprint");
  MeasuredRun m = RunMeasured(game, "", "--width 320 --height 180 --fixed-dt 0.02 --frames 20");
  ASSERT_EQ(m.run.status, 0) << m.run.output;
  EXPECT_LT(m.peakKiB, kPeakLimitKiB);
  std::printf("peak resident memory of the shipped run: %ld KiB\n", m.peakKiB);
  for (const char* refusal :
       {"refused", "could not load", "not used", "only its first", "left out", "find no room"}) {
    EXPECT_EQ(m.run.output.find(refusal), std::string::npos) << refusal << "\n" << m.run.output;
  }
}

}  // namespace
