// The sound and music manager on the loopback device: volumes as rendered amplitudes,
// loops, the list files and their themes, indices outside the tables, and a run without
// any sound device.
#include "audio/sound.h"

#include <gtest/gtest.h>

#include "audio/audio_output.h"
#include "data/settings.h"
#include "support/logged.h"
#include "support/loopback_audio.h"
#include "vorbis_encode.h"

namespace {

// Sample counts in these tests are seconds times this rate, so Render(0.2) asks the loopback
// device for 0.2 * kRate frames.
constexpr int kRate = kLoopbackRate;

std::vector<std::int16_t> Render(double seconds) {
  // The frame count is truncated toward zero, so a fraction of a frame is never rendered.
  return RenderLoopback(static_cast<int>(seconds * kRate));
}

// The level of the mix over `seconds`, after a short lead-in that any gain ramp may use.
double Level(double seconds) {
  // This lead-in is rendered and discarded so that a gain ramp after PlaySound does not pull the
  // measured RMS below the steady level.
  Render(0.02);
  return LeftRms(Render(seconds));
}

// The tone lasts 2 s and each measurement renders about 0.22 s, so both levels are taken mid-tone
// and their ratio reflects only the gain.
TEST(SoundOutput, AnEffectAtHalfVolumeRendersAtHalfTheAmplitude) {
  LoopbackAudio audio;
  audio.LoadEffects({"tone"}, 2.0);
  SetSoundVolume("tone", 100);
  PlaySound("tone");
  const double full = Level(0.2);
  // Without this stop the second PlaySound would find the tone still playing, and an effect is not
  // restarted while it plays, so the 50% start would never happen.
  StopAllSounds();
  SetSoundVolume("tone", 50);
  PlaySound("tone");
  const double half = Level(0.2);
  // If the effect never reached the mix, `full` would be near zero and the ratio below would be
  // meaningless, so the test stops here.
  ASSERT_GT(full, 1000) << "the effect did not reach the mix";
  EXPECT_NEAR(half / full, 0.5, 0.02);
  EXPECT_FLOAT_EQ(GetSoundStatus("tone").gain, 0.5f);
  SetSoundVolume("tone", 180);
  EXPECT_FLOAT_EQ(GetSoundStatus("tone").gain, 1.0f) << "volumes are clamped to 100";
}

TEST(SoundOutput, ALoopPlaysPastItsLengthUntilHalted) {
  LoopbackAudio audio;
  // Both effects are 0.1 s long, so the 0.45 s render below runs the loop through more than four
  // lengths.
  audio.LoadEffects({"loop", "once"}, 0.1);
  PlaySound("loop", true);
  Render(0.45);
  EXPECT_TRUE(GetSoundStatus("loop").playing);
  EXPECT_GT(LeftRms(Render(0.1)), 1000) << "the loop fell silent after its length";
  HaltSound(GetSoundIndex("loop"));
  EXPECT_FALSE(GetSoundStatus("loop").playing);
  EXPECT_LT(Level(0.1), 50) << "a halted loop is silent";

  // A non-looping effect ignores HaltSound: it still plays right after the halt, and after 0.2 s
  // (twice its length) it has ended by itself.
  PlaySound("once");
  HaltSound(GetSoundIndex("once"));
  EXPECT_TRUE(GetSoundStatus("once").playing) << "an effect played once is left to finish";
  Render(0.2);
  EXPECT_FALSE(GetSoundStatus("once").playing) << "an effect played once ends after its length";
}

// The effect is 0.5 s long, so the second PlaySound at 0.3 s falls inside it and `starts` stays 1;
// by 0.6 s it has ended, and the third play counts as start 2.
TEST(SoundOutput, AnEffectNeverOverlapsItself) {
  LoopbackAudio audio;
  audio.LoadEffects({"hit"}, 0.5);
  PlaySound("hit");
  Render(0.3);
  PlaySound("hit");
  EXPECT_EQ(GetSoundStatus("hit").starts, 1) << "a playing effect is not restarted";
  Render(0.3);
  EXPECT_FALSE(GetSoundStatus("hit").playing) << "the first start ran to its end";
  PlaySound("hit");
  EXPECT_EQ(GetSoundStatus("hit").starts, 2);
}

// Small data folders with the three list files.
class SoundLists : public ::testing::Test {
 protected:
  // Each test starts from default settings with both list folders inside its own temp dir, and
  // with an empty message log so Logged sees only this test's messages.
  SoundLists() {
    g_settings = CSettings{};
    g_settings.sounds_dir = dir.File("sounds");
    g_settings.music_dir = dir.File("music");
    ClearMessageLog();
  }
  void Sounds(const std::string& list) { dir.Write("sounds/sounds.lst", list); }
  void Effect(const std::string& file, double seconds = 0.2) {
    dir.Write("sounds/" + file, WavBytes(Tone(seconds), 1, kRate));
  }
  // A half-second mono piece of a level that tells it apart from the others.
  void Piece(const std::string& file, float level) {
    // Half a second of mono samples; `level` is the sine's peak, which tells the pieces apart when
    // their output is measured.
    std::vector<float> samples(kRate / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = level * static_cast<float>(std::sin(i * 0.125));
    }
    dir.Write("music/" + file, EncodeVorbis(samples, 1, kRate, 0.2f));
  }

  LoopbackAudio audio;
  TempDir dir;
};

TEST_F(SoundLists, LoadingTwiceLeavesTheSameTables) {
  Effect("a.wav");
  Effect("b.wav");
  // Three lines with "a" on two of them: all three are counted, and the name resolves to the last
  // line's index, 2 (zero-based).
  Sounds("*[name]a[file]a.wav\n*[name]b[file]b.wav\n*[name]a[file]b.wav\n");
  Piece("one.ogg", 0.3f);
  dir.Write("music/music.lst", "*[name]one[file]one.ogg\n");
  dir.Write("music/racing_themes.lst", "*[name]normal[race]one\n");
  // Loading twice checks that a reload replaces the tables instead of adding to them, so the
  // counts stay at 3, 1 and 1.
  for (int round = 0; round < 2; ++round) {
    LoadSoundList();
    LoadMusicList();
    EXPECT_EQ(SoundCount(), 3) << "round " << round;
    EXPECT_EQ(GetSoundIndex("a"), 2) << "a repeated name refers to its last line";
    EXPECT_EQ(MusicCount(), 1) << "round " << round;
    EXPECT_EQ(ThemeCount(), 1) << "round " << round;
  }
  PlaySound("a", true);
  LoadSoundList();
  EXPECT_FALSE(GetSoundStatus("a").playing) << "reloading stops the old voices";
}

TEST_F(SoundLists, BadFilesAreLoggedAndLeftSilent) {
  Effect("good.wav");
  dir.Write("sounds/bad.wav", "RIFF....WAVEnothing here");
  // The four lines are a valid effect, a file that is not a WAV, a line with no [file] key, and a
  // file that does not exist.
  Sounds(
      "*[name]good[file]good.wav\n*[name]bad[file]bad.wav\n*[name]nofile\n*[name]gone[file]gone."
      "wav\n");
  Piece("one.ogg", 0.3f);
  dir.Write("music/bad.ogg", "OggS not really");
  dir.Write("music/music.lst", "*[name]one[file]one.ogg\n*[name]bad[file]bad.ogg\n*[name]dir\n");
  LoadSoundList();
  LoadMusicList();
  const std::string unreadable = "the file cannot be read";
  // A line without [file] resolves to the sounds folder itself, which is why its expected message
  // ends at the folder path followed by an empty name.
  for (const auto& [file, why] :
       {std::pair<std::string, std::string>{"bad.wav", "not a RIFF WAVE file"},
        {"gone.wav", unreadable},
        {"", unreadable}}) {
    EXPECT_TRUE(Logged("could not load sound " + dir.File("sounds/") + file + ": " + why)) << file;
  }
  EXPECT_TRUE(Logged("could not load music " + dir.File("music/bad.ogg") + ": not Ogg Vorbis"));
  // The music line with no file likewise resolves to the music folder, and its message also states
  // the accepted file size.
  EXPECT_TRUE(Logged("could not load music " + dir.File("music/") + ": " + unreadable +
                     " (a regular file of 1 byte to 64 MiB)"));
  // No racing_themes.lst was written to this folder, so the failure to load it is logged.
  EXPECT_TRUE(Logged("could not load racing_themes.lst"));
  EXPECT_EQ(GetSoundIndex("bad"), -1);
  EXPECT_EQ(GetMusicIndex("bad"), -1);
  EXPECT_EQ(MusicCount(), 1);
  PlaySound("good");
  EXPECT_TRUE(GetSoundStatus("good").playing);
}

TEST_F(SoundLists, ThemesHoldCheckedIndicesAndFallBackOnTheFirstPiece) {
  Piece("first.ogg", 0.3f);
  Piece("race.ogg", 0.5f);
  dir.Write("music/music.lst", "*[name]first[file]first.ogg\n*[name]race_1[file]race.ogg\n");
  // "normal" sets only wonrace: race falls back to the name race_1, which exists, and lostrace to
  // lostrace_1, which does not, so it takes piece 0; "odd" names a piece that does not exist.
  dir.Write("music/racing_themes.lst", "*[name]normal[wonrace]first\n*[name]odd[race]nowhere\n");
  LoadMusicList();
  const MusicTheme normal = GetTheme(GetThemeIndex("normal"));
  EXPECT_EQ(normal.race, GetMusicIndex("race_1")) << "a missing key takes the default name";
  EXPECT_EQ(normal.wonrace, GetMusicIndex("first"));
  EXPECT_EQ(normal.lostrace, 0) << "an undefined piece name takes the first piece";
  EXPECT_EQ(GetTheme(GetThemeIndex("odd")).race, 0);
  EXPECT_EQ(GetMusicIndex("nowhere"), -1) << "themes never add names to the music index";
  EXPECT_EQ(GetMusicIndex("lostrace_1"), -1);

  // Reloading with one broken entry leaves no pieces at all, so the theme reloaded with it has
  // nothing to fall back on and gets -1.
  dir.Write("music/music.lst", "*[name]broken[file]missing.ogg\n");
  LoadMusicList();
  EXPECT_EQ(GetTheme(GetThemeIndex("normal")).race, -1) << "no piece to fall back on";
}

TEST_F(SoundLists, FreeMusicForgetsThemesAndTheCurrentPiece) {
  Piece("race.ogg", 0.5f);
  dir.Write("music/music.lst", "*[name]race_1[file]race.ogg\n");
  dir.Write("music/racing_themes.lst", "*[name]normal\n");
  LoadMusicList();
  const int theme = GetThemeIndex("normal");
  ASSERT_TRUE(PlayMusic(GetTheme(theme).race, 50));
  FreeMusic();
  EXPECT_EQ(CurrentMusicIndex(), -1);
  EXPECT_EQ(GetTheme(theme).race, -1);
  EXPECT_FALSE(PlayMusic(0, 50)) << "no piece is left to play";
  EXPECT_FALSE(PlayMusic("race_1"));
}

TEST_F(SoundLists, TheCurrentPieceIsNeverRestarted) {
  Piece("a.ogg", 0.3f);
  Piece("b.ogg", 0.6f);
  dir.Write("music/music.lst", "*[name]a[file]a.ogg\n*[name]b[file]b.ogg\n");
  LoadMusicList();
  // Volumes trace to gains as follows: 40 gives 0.4 for "a"; replaying "a" at 90 keeps 0.4; "b" at
  // 250 is clamped to 1.0; then the music volume 15 sets it to 0.15.
  SetMusicVolume(40);
  ASSERT_TRUE(PlayMusic("a"));
  EXPECT_FLOAT_EQ(CurrentMusicGain(), 0.4f);
  Render(0.3);
  ASSERT_TRUE(PlayMusic(GetMusicIndex("a"), 90));
  EXPECT_FLOAT_EQ(CurrentMusicGain(), 0.4f) << "the playing piece keeps its volume";
  Render(0.3);
  EXPECT_TRUE(MusicPlaying()) << "music loops past the end of the piece";
  ASSERT_TRUE(PlayMusic(GetMusicIndex("b"), 250));
  EXPECT_EQ(CurrentMusic(), "b");
  EXPECT_FLOAT_EQ(CurrentMusicGain(), 1.0f);
  SetMusicVolume(15);
  EXPECT_FLOAT_EQ(CurrentMusicGain(), 0.15f) << "a new music volume reaches the playing piece";
  // The expected level is 0.15 gain times 0.6 peak times 32767, about 2949, divided by sqrt(2)
  // twice, about 1474, within 300.
  EXPECT_NEAR(Level(0.2), 0.15 * 0.6 * 32767 / std::sqrt(2.0) / std::sqrt(2.0), 300);
}

TEST(SoundIndices, OutsideTheTablesNothingHappens) {
  LoopbackAudio audio;
  audio.LoadEffects({"only"});
  // -1 is below the table, 1 is one past the single loaded effect, and 1000 is far past it.
  for (int index : {-1, 1, 1000}) {
    PlaySound(index, true);
    HaltSound(index);
    EXPECT_FALSE(PlayMusic(index, 50));
    EXPECT_EQ(GetSoundStatus(index).starts, 0);
    EXPECT_EQ(GetTheme(index).race, -1);
  }
  // Calls with a name that was never loaded change nothing; "only" stays unstarted and the mix
  // stays silent.
  PlaySound("never loaded");
  SetSoundVolume("never loaded", 30);
  EXPECT_EQ(GetSoundStatus("only").starts, 0);
  EXPECT_LT(Level(0.05), 1) << "nothing plays";
}

// The fake audio clock reads this value; each simulated frame below advances it by 1/60 s.
double FakeNow = 0;

// Without a device (the tests run with ALSOFT_DRIVERS=none) nothing plays, the rest works,
// the failure is logged once and the device is asked for at most every few seconds.
TEST(NoSoundDevice, EverythingElseWorksSilently) {
  // Shutting down first means no device is open when the attempts are counted, and clearing the
  // log lets the test count a single "no sound device" line.
  ShutdownSound();
  ClearMessageLog();
  SetAudioClock([] { return FakeNow; });
  TempDir dir;
  ASSERT_TRUE(LoadSound("hit", dir.Write("hit.wav", WavBytes(Tone(0.2), 1, kRate))));
  const int before = AudioEngineAttempts();
  // 400 frames at 1/60 s are about 6.7 s of fake time, which allows one or two looks for the
  // device, never one per frame.
  for (int frame = 0; frame < 400; ++frame) {
    FakeNow += 1.0 / 60;
    PlaySound("hit", true);
  }
  EXPECT_LE(AudioEngineAttempts() - before, 2) << "the device was looked for every frame";
  EXPECT_GE(AudioEngineAttempts() - before, 1) << "the device was never looked for again";
  EXPECT_FALSE(GetSoundStatus("hit").playing);
  EXPECT_EQ(GetSoundStatus("hit").starts, 0);
  int lines = 0;
  // A line counts only if it begins with the phrase, since find must return 0.
  for (const std::string& line : MessageLog()) lines += line.find("no sound device") == 0;
  EXPECT_EQ(lines, 1);
  // The real clock is restored and the sound shut down so later tests do not run against the fake
  // clock or an engine left in this state.
  SetAudioClock(nullptr);
  ShutdownSound();
}

}  // namespace
