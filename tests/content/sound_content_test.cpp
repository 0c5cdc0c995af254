// The sounds and music the content tool writes, measured since nobody here can listen:
// every effect and piece the game names exists and decodes, nothing clips, loops join
// without a jump, the sliding loops have the spectra of their surfaces, and every piece
// is 30 to 60 seconds long.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <map>

#include "audio/pcm_decode.h"
#include "data/sp_list.h"

namespace {

// This is the root of the data folders; every list and sound path below is built from it.
const std::string kData = GLISSADE_DATA_DIR;

// Reads each pair of bytes as one signed 16-bit sample in host byte order and scales it by
// 1/32768, so -32768 becomes -1.0. An odd trailing byte is dropped by the halving. Stereo samples
// stay interleaved in one vector.
std::vector<float> Samples(const PcmBuffer& pcm) {
  std::vector<float> s(pcm.bytes.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::int16_t v;
    std::memcpy(&v, &pcm.bytes[2 * i], 2);
    s[i] = v / 32768.0f;
  }
  return s;
}

struct Level {
  float peak = 0, rms = 0;
};

// The peak is the largest absolute sample. The squares are summed in a double to keep precision
// over minute-long pieces. An empty input gives 0 for both values instead of dividing by zero.
Level Measure(const std::vector<float>& s) {
  Level l;
  double sum = 0;
  for (float v : s) {
    l.peak = std::max(l.peak, std::fabs(v));
    sum += double(v) * v;
  }
  l.rms = s.empty() ? 0 : static_cast<float>(std::sqrt(sum / s.size()));
  return l;
}

// The largest step between neighbouring samples around the loop point (the last sample to
// the first included), against the typical step: a loop that clicks there jumps far more.
double SeamRatio(const std::vector<float>& s) {
  double sum = 0;
  for (std::size_t i = 1; i < s.size(); ++i) sum += std::fabs(s[i] - s[i - 1]);
  // The typical step is the mean absolute difference over the whole signal. For samples 0, 0.1,
  // 0.2, 0.1 every step is 0.1, so typical is 0.1.
  const double typical = sum / double(s.size() - 1);
  // This wrap-around step, from the last sample back to the first, is the seam itself.
  double largest = std::fabs(s.front() - s.back());
  // The 63 steps at each end are also checked, so a jump just beside the seam counts as well.
  for (std::size_t i = 1; i < 64; ++i) {
    largest = std::max<double>(largest, std::fabs(s[i] - s[i - 1]));
    largest = std::max<double>(largest, std::fabs(s[s.size() - i] - s[s.size() - i - 1]));
  }
  return largest / typical;
}

// The share of the energy above `hz`, from FFTs of 4096 frames.
double ShareAbove(const std::vector<float>& s, int rate, double hz) {
  // Blocks of 4096 samples are taken back to back. A trailing partial block is ignored, so any
  // input shorter than 4096 samples gives 0.
  const std::size_t n = 4096;
  double above = 0, total = 0;
  for (std::size_t at = 0; at + n <= s.size(); at += n) {
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = s[at + i];
    for (std::size_t i = 1, j = 0; i < n; ++i) {  // bit reversal, then butterflies
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(x[i], x[j]);
    }
    // Each radix-2 stage merges pairs of transforms of length len/2, using the twiddle factor
    // e^(-2πi/len). This needs n to be a power of two.
    for (std::size_t len = 2; len <= n; len <<= 1) {
      const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
      for (std::size_t i = 0; i < n; i += len) {
        std::complex<double> wk = 1;
        for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
          const auto u = x[i + k], v = x[i + k + len / 2] * wk;
          x[i + k] = u + v;
          x[i + k + len / 2] = u - v;
        }
      }
    }
    // Bin 0 (DC) and the mirrored upper half are skipped. Bin k lies at k·rate/n Hz: at 44100 Hz,
    // 3000 Hz falls at k ≈ 278.6, so bins 279 to 2047 count as above.
    for (std::size_t k = 1; k < n / 2; ++k) {
      const double e = std::norm(x[k]);
      total += e;
      if (double(k) * rate / double(n) >= hz) above += e;
    }
  }
  // A silent input has no energy, so it reports 0 rather than dividing by zero.
  return total > 0 ? above / total : 0;
}

// EXPECT rather than ASSERT lets a failed load go on with an empty map, which later lookups then
// report. A name listed twice keeps its last file.
std::map<std::string, std::string> Files(const std::string& folder, const std::string& list) {
  CSPList lines;
  EXPECT_TRUE(lines.Load(folder, list));
  std::map<std::string, std::string> files;
  for (const std::string& line : lines) {
    files[SPGetString(line, "name")] = folder + "/" + SPGetString(line, "file");
  }
  return files;
}

// On failure the error is recorded, and whatever pcm holds is still converted to samples.
std::vector<float> Effect(const std::string& path, PcmBuffer& pcm) {
  std::string bytes;
  EXPECT_TRUE(ReadSoundFile(path, bytes)) << path;
  EXPECT_TRUE(ParseWav(bytes, pcm)) << path;
  return Samples(pcm);
}

TEST(ShippedSounds, EveryEffectIsALoudUnclippedWav) {
  const auto files = Files(kData + "/sounds", "sounds.lst");
  for (const char* name :
       {"pickup1", "pickup2", "pickup3", "tree_hit", "snow_sound", "ice_sound", "rock_sound"}) {
    // Stops at the first missing name, because files.at would throw for it below.
    ASSERT_TRUE(files.count(name)) << name;
    PcmBuffer pcm;
    const Level l = Measure(Effect(files.at(name), pcm));
    EXPECT_EQ(pcm.bitsPerSample, 16) << name;
    EXPECT_EQ(pcm.channels, 1) << name;
    EXPECT_LT(l.peak, 0.95f) << name << " clips";
    EXPECT_GT(l.peak, 0.3f) << name << " is too quiet";
    EXPECT_GT(l.rms, 0.03f) << name;
  }
}

TEST(ShippedSounds, SlidingLoopsJoinAndSoundLikeTheirSurfaces) {
  const auto files = Files(kData + "/sounds", "sounds.lst");
  std::map<std::string, double> high, low;
  for (const char* name : {"snow_sound", "ice_sound", "rock_sound"}) {
    PcmBuffer pcm;
    const std::vector<float> s = Effect(files.at(name), pcm);
    // More than sampleRate samples means over a second of mono sound, which the seam and spectrum
    // checks need.
    ASSERT_GT(s.size(), std::size_t(pcm.sampleRate)) << name << ": a loop of a second or more";
    EXPECT_LT(SeamRatio(s), 4.0) << name << " clicks where it loops";
    high[name] = ShareAbove(s, pcm.sampleRate, 3000);
    // The low share is the complement of the share above 800 Hz, that is, the energy below it.
    low[name] = 1 - ShareAbove(s, pcm.sampleRate, 800);
  }
  // Ice hisses high, rock grinds low, snow crunches in the middle.
  EXPECT_GT(high["ice_sound"], 0.7);
  EXPECT_GT(high["ice_sound"], high["snow_sound"] + 0.2);
  EXPECT_GT(low["rock_sound"], 0.5);
  EXPECT_GT(low["rock_sound"], low["snow_sound"] + 0.2);
  EXPECT_GT(high["snow_sound"], high["rock_sound"]);
}

TEST(ShippedMusic, EveryPieceDecodesLoopsAndLastsHalfAMinuteToAMinute) {
  const auto files = Files(kData + "/music", "music.lst");
  EXPECT_GE(files.size(), 10u);
  for (const auto& [name, path] : files) {
    std::string bytes;
    PcmBuffer pcm;
    ASSERT_TRUE(ReadSoundFile(path, bytes)) << path;
    ASSERT_TRUE(DecodeOgg(bytes, pcm)) << path;
    // Frames rather than samples are used, so stereo is not counted twice.
    const double seconds = double(pcm.Frames()) / pcm.sampleRate;
    EXPECT_GE(seconds, 30) << name;
    EXPECT_LE(seconds, 60) << name;
    const std::vector<float> s = Samples(pcm);
    const Level l = Measure(s);
    EXPECT_LT(l.peak, 0.99f) << name << " clips";
    EXPECT_GT(l.rms, 0.06f) << name << " is too quiet";
    // SeamRatio treats the samples as one signal, and interleaved stereo would mix its channels,
    // so only mono pieces are checked for a click at the seam.
    if (pcm.channels == 1) {
      EXPECT_LT(SeamRatio(s), 6.0) << name << " clicks where it loops";
    }
  }
}

TEST(ShippedMusic, EveryScreenAndThemeFindsItsPieces) {
  const auto files = Files(kData + "/music", "music.lst");
  for (const char* name : {"start_1", "options_1", "credits_1", "loading"}) {
    EXPECT_TRUE(files.count(name)) << name;
  }
  CSPList themes;
  ASSERT_TRUE(themes.Load(kData + "/music", "racing_themes.lst"));
  EXPECT_GE(themes.Count(), 2u);
  bool normal = false;
  for (const std::string& line : themes) {
    // Every theme must name race, won-race and lost-race pieces that music.lst holds, and at least
    // one theme must be called normal.
    normal = normal || SPGetString(line, "name") == "normal";
    for (const char* key : {"race", "wonrace", "lostrace"}) {
      EXPECT_TRUE(files.count(SPGetString(line, key))) << line << ": " << key;
    }
  }
  EXPECT_TRUE(normal) << "every shipped course plays the theme \"normal\"";
}

}  // namespace
