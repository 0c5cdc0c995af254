// The content tool's sound synthesis: filters, instruments and a looping mix buffer. Every
// sound of the game is made from these, deterministically (fixed random generators).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

constexpr int kSoundRate = 22050;  // frames per second of every effect and piece
constexpr float kPi = 3.14159265358979f;

// A biquad filter (the usual audio-cookbook shapes); `hz` is the corner or centre.
class Biquad {
 public:
  static Biquad LowPass(float hz, float q);
  static Biquad HighPass(float hz, float q);
  static Biquad BandPass(float hz, float q);  // 0 dB at the centre
  float Run(float x);

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Mono samples (-1..1 after mastering) of a sound that loops: what is added past its end
// wraps round to its start, so a loop joins without a seam.
class LoopBuffer {
 public:
  explicit LoopBuffer(std::size_t frames) : s_(frames, 0.0f) {}
  std::size_t Size() const { return s_.size(); }
  void Add(std::int64_t frame, float v) {
    const auto n = static_cast<std::int64_t>(s_.size());
    s_[static_cast<std::size_t>(((frame % n) + n) % n)] += v;
  }
  std::vector<float>& Samples() { return s_; }

 private:
  std::vector<float> s_;
};

enum class Instrument { Pluck, Bell, Pad, Bass, Lead, Organ, Kick, Snare, Hat };

// Parses an instrument name ("pluck", "bell", ...); false for an unknown one.
bool ParseInstrument(const std::string& name, Instrument& out);

struct Note {
  Instrument instrument = Instrument::Pluck;
  float midi = 60;        // pitch as a MIDI note number (60 = middle C)
  double start = 0;       // seconds into the loop
  double duration = 0.5;  // seconds the note is held
  float gain = 0.3f;
  std::uint64_t seed = 1;  // for the instruments that use noise
};

// Adds one note into the loop, its release tail included.
void RenderNote(const Note& note, LoopBuffer& out);

// A small room: a Schroeder reverb run twice round the loop so that the tail of its end
// sounds over its start. `wet` 0..1.
void AddRoom(std::vector<float>& samples, float wet, float decay);

// Scales to a peak of `peak` (nothing for silence) and returns the scale used.
float Normalise(std::vector<float>& samples, float peak);

// 16-bit mono PCM in a RIFF WAVE file.
std::string WavFile(const std::vector<float>& samples, int rate);
