// Sound tests on OpenAL Soft's loopback device: the mix is rendered into memory, so no
// sound card is needed. Effects for the tests are written as small WAV files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sound.h"
#include "support/temp_dir.h"

constexpr int kLoopbackRate = 22050;

// A RIFF WAVE file around 16-bit samples.
inline std::string WavBytes(const std::vector<std::int16_t>& samples, int channels, int rate) {
  auto le = [](std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string w = "RIFF";
  le(w, 36 + dataBytes, 4);
  w += "WAVEfmt ";
  le(w, 16, 4);
  le(w, 1, 2);
  le(w, static_cast<std::uint32_t>(channels), 2);
  le(w, static_cast<std::uint32_t>(rate), 4);
  le(w, static_cast<std::uint32_t>(rate * channels * 2), 4);
  le(w, static_cast<std::uint32_t>(channels * 2), 2);
  le(w, 16, 2);
  w += "data";
  le(w, dataBytes, 4);
  for (std::int16_t s : samples) le(w, static_cast<std::uint16_t>(s), 2);
  return w;
}

// A mono tone of `seconds` at 441 Hz and the given peak, a whole number of periods long.
inline std::vector<std::int16_t> Tone(double seconds, double peak = 16000) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * kLoopbackRate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<std::int16_t>(peak *
                                     std::sin(2 * 3.14159265358979 * 441.0 * i / kLoopbackRate));
  }
  return s;
}

// Root mean square of the left channel of a rendered stereo block.
inline double LeftRms(const std::vector<std::int16_t>& stereo) {
  double sum = 0;
  for (std::size_t i = 0; i < stereo.size(); i += 2) sum += double(stereo[i]) * stereo[i];
  return stereo.empty() ? 0 : std::sqrt(sum / double(stereo.size() / 2));
}

// Opens the loopback device with empty sound tables, and closes everything at the end.
class LoopbackAudio {
 public:
  LoopbackAudio() {
    ShutdownSound();
    opened_ = OpenLoopbackAudio(kLoopbackRate);
    EXPECT_TRUE(opened_) << "OpenAL Soft's loopback device (ALC_SOFT_loopback) is missing";
  }
  ~LoopbackAudio() { ShutdownSound(); }
  LoopbackAudio(const LoopbackAudio&) = delete;
  LoopbackAudio& operator=(const LoopbackAudio&) = delete;
  bool Opened() const { return opened_; }

  // Loads one effect per name: a tone of `seconds`.
  void LoadEffects(const std::vector<std::string>& names, double seconds = 0.5) {
    for (const std::string& name : names) {
      EXPECT_TRUE(
          LoadSound(name, dir_.Write(name + ".wav", WavBytes(Tone(seconds), 1, kLoopbackRate))))
          << name;
    }
  }

 private:
  TempDir dir_;
  bool opened_ = false;
};
