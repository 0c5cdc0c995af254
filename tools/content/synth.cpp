/*
 * Turns note descriptions into samples and writes them out as a WAV file. RenderNote sends drums
 * to Drum and plucked notes to Pluck. Every other instrument is built one sample at a time by
 * Tone, which shares two running phases and one low-pass Biquad with RenderNote across the
 * samples. All three mix into a LoopBuffer through Add. AddRoom, Normalise and WavFile then work
 * on a finished sample vector, normally in that order: reverb, then level, then 16-bit encoding.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace {

// Equal temperament with note 69 at 440 Hz: 81 gives 880 Hz, and 60 gives about 261.6 Hz.
float MidiHz(float midi) {
  return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// A band-limited sawtooth step (polyBLEP), phase 0..1, increment dt.
float Saw(float phase, float dt) {
  float v = 2 * phase - 1;
  // These corrections meet at 0 across the wrap. With phase = 0, v = -1 and the correction takes
  // away -1, giving 0. Just below phase = 1, v is about 1 and the correction takes away about 1.
  if (phase < dt) {
    float t = phase / dt;
    v -= t + t - t * t - 1;
  } else if (phase > 1 - dt) {
    float t = (phase - 1) / dt;
    v -= t * t + t + t + 1;
  }
  return v;
}

// Attack, then hold, then an exponential release; `t` seconds since the note began.
float Envelope(double t, double attack, double hold, double release) {
  // hold is a time since the note began, not a length after the attack. With hold 0 (the bell),
  // the release starts right after the attack: at t = 0.002 the value is exp(-0.002/0.6), about
  // 0.997.
  if (t < attack) return static_cast<float>(t / attack);
  if (t < hold) return 1;
  return static_cast<float>(std::exp(-(t - hold) / release));
}

// Plucked string: a noise burst circulating in a delay line with a soft low-pass.
void Pluck(const Note& n, std::int64_t at, std::int64_t frames, LoopBuffer& out) {
  // The string length in samples sets the pitch, rounded to a whole sample. A minimum of 2 keeps
  // the modulo and next index valid.
  const int period = std::max(2, static_cast<int>(std::lround(kSoundRate / MidiHz(n.midi))));
  std::vector<float> line(static_cast<std::size_t>(period));
  Rng rng(n.seed);
  float previous = 0;
  for (float& v : line) {
    v = 0.5f * (rng.Range(-1, 1) + previous);  // a softer, rounder pick
    previous = v;
  }
  const double heldFor = n.duration;
  for (std::int64_t i = 0; i < frames; ++i) {
    auto& v = line[static_cast<std::size_t>(i % period)];
    auto& next = line[static_cast<std::size_t>((i + 1) % period)];
    // While the note is held, the string loses little per pass. After duration the damping drops
    // to 0.97, so it dies within the tail.
    const float damping = i / double(kSoundRate) < heldFor ? 0.996f : 0.97f;
    // The old value is output before it is replaced by its average with the next cell. That
    // repeated averaging is the low-pass that darkens and decays the tone.
    const float y = v;
    v = damping * 0.5f * (v + next);
    out.Add(at + i, n.gain * y);
  }
}

// Tuned percussion and sustained tones, one sample at a time.
float Tone(const Note& n, double t, float hz, float& phase, float& phase2, Biquad& filter) {
  const float dt = hz / kSoundRate;
  switch (n.instrument) {
    case Instrument::Bell: {
      // The bell uses phase modulation at 3.5 times the carrier. The index falls from 3 with
      // exp(-6t), so the clang fades to a plain sine.
      const float index = 3.0f * static_cast<float>(std::exp(-t * 6));
      const float mod = std::sin(2 * kPi * phase * 3.5f) * index;
      return std::sin(2 * kPi * phase + mod) * Envelope(t, 0.002, 0.0, 0.6);
    }
    case Instrument::Pad: {
      // The second saw runs 0.4% sharp and starts at 0.37, so the two beat slowly against each
      // other.
      phase2 += dt * 1.004f;
      phase2 -= std::floor(phase2);
      float v = 0.5f * (Saw(phase, dt) + Saw(phase2, dt));
      return filter.Run(v) * Envelope(t, 0.35, n.duration, 0.5);
    }
    case Instrument::Bass: {
      float v = std::sin(2 * kPi * phase) + 0.3f * Saw(phase, dt);
      return filter.Run(v) * Envelope(t, 0.005, n.duration * 0.8, 0.12);
    }
    case Instrument::Lead: {
      // Vibrato of ±0.4% at 5.5 Hz starts only after 0.25 s, and the wave is square with a 40%
      // high part.
      float vibrato = t > 0.25 ? 0.004f * std::sin(2 * kPi * 5.5f * static_cast<float>(t)) : 0;
      phase2 += dt * (1 + vibrato);
      phase2 -= std::floor(phase2);
      float v = phase2 < 0.4f ? 0.7f : -0.7f;
      return filter.Run(v) * Envelope(t, 0.02, n.duration * 0.9, 0.08);
    }
    case Instrument::Organ: {
      float v = std::sin(2 * kPi * phase) + 0.5f * std::sin(4 * kPi * phase) +
                0.25f * std::sin(6 * kPi * phase);
      return 0.6f * v * Envelope(t, 0.01, n.duration, 0.15);
    }
    default:
      // Drums and Pluck never reach Tone, because RenderNote routes them elsewhere.
      return 0;
  }
}

// The tail is added to duration in RenderNote, so the release can ring out. Drum ignores it and
// uses its own lengths.
double TailSeconds(Instrument i) {
  switch (i) {
    case Instrument::Bell:
      return 2.5;
    case Instrument::Pad:
      return 2.0;
    case Instrument::Pluck:
      return 2.5;
    default:
      return 0.6;
  }
}

// Drums: a falling sine for the kick, noise through band and high passes for the rest.
void Drum(const Note& n, std::int64_t at, LoopBuffer& out) {
  Rng rng(n.seed);
  Biquad snare = Biquad::BandPass(1800, 0.7f), hat = Biquad::HighPass(7000, 0.7f);
  const double length = n.instrument == Instrument::Kick    ? 0.35
                        : n.instrument == Instrument::Snare ? 0.25
                                                            : 0.06;
  float phase = 0;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(length * kSoundRate); ++i) {
    const double t = i / double(kSoundRate);
    float v = 0;
    if (n.instrument == Instrument::Kick) {
      // The pitch slides from 160 Hz at t = 0 down towards 50 Hz.
      phase += static_cast<float>((50 + 110 * std::exp(-t * 30)) / kSoundRate);
      v = std::sin(2 * kPi * phase) * static_cast<float>(std::exp(-t * 9));
    } else if (n.instrument == Instrument::Snare) {
      phase += 190.0f / kSoundRate;
      v = (1.4f * snare.Run(rng.Range(-1, 1)) + 0.4f * std::sin(2 * kPi * phase)) *
          static_cast<float>(std::exp(-t * 18));
    } else {
      v = hat.Run(rng.Range(-1, 1)) * static_cast<float>(std::exp(-t * 70));
    }
    out.Add(at + i, n.gain * v);
  }
}

}  // namespace

// Every coefficient is divided by a0 in advance, so Run needs no division; q near 0.7 gives a flat
// passband.
Biquad Biquad::LowPass(float hz, float q) {
  Biquad f;
  const float w = 2 * kPi * hz / kSoundRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const float a0 = 1 + alpha;
  f.b0_ = (1 - c) / 2 / a0;
  f.b1_ = (1 - c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(float hz, float q) {
  Biquad f;
  const float w = 2 * kPi * hz / kSoundRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const float a0 = 1 + alpha;
  f.b0_ = (1 + c) / 2 / a0;
  f.b1_ = -(1 + c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

// Gain is 1 at hz, and a higher q narrows the band around it.
Biquad Biquad::BandPass(float hz, float q) {
  Biquad f;
  const float w = 2 * kPi * hz / kSoundRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const float a0 = 1 + alpha;
  f.b0_ = alpha / a0;
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

// The two past inputs and outputs persist between calls, so each signal stream needs its own
// Biquad, fed in time order.
float Biquad::Run(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

// Matches are exact and case-sensitive. On failure out is left as it was, so callers set a default
// first.
bool ParseInstrument(const std::string& name, Instrument& out) {
  static const std::pair<const char*, Instrument> kNames[] = {
      {"pluck", Instrument::Pluck}, {"bell", Instrument::Bell},   {"pad", Instrument::Pad},
      {"bass", Instrument::Bass},   {"lead", Instrument::Lead},   {"organ", Instrument::Organ},
      {"kick", Instrument::Kick},   {"snare", Instrument::Snare}, {"hat", Instrument::Hat}};
  for (const auto& [text, instrument] : kNames) {
    if (name == text) {
      out = instrument;
      return true;
    }
  }
  return false;
}

void RenderNote(const Note& n, LoopBuffer& out) {
  const auto at = static_cast<std::int64_t>(std::llround(n.start * kSoundRate));
  const auto frames =
      static_cast<std::int64_t>((n.duration + TailSeconds(n.instrument)) * kSoundRate);
  if (n.instrument == Instrument::Kick || n.instrument == Instrument::Snare ||
      n.instrument == Instrument::Hat) {
    Drum(n, at, out);
    return;
  }
  if (n.instrument == Instrument::Pluck) {
    Pluck(n, at, frames, out);
    return;
  }
  const float hz = MidiHz(n.midi);
  // Only Pad, Bass and Lead run this filter. For example, a Pad at note 69 gets a cutoff of 4 ×
  // 440 = 1760 Hz, and higher notes are capped at 3000 Hz.
  Biquad filter = n.instrument == Instrument::Pad ? Biquad::LowPass(std::min(hz * 4, 3000.0f), 0.8f)
                  : n.instrument == Instrument::Bass
                      ? Biquad::LowPass(hz * 3, 0.9f)
                      : Biquad::LowPass(std::min(hz * 6, 5000.0f), 0.7f);
  float phase = 0, phase2 = 0.37f;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = i / double(kSoundRate);
    phase += hz / kSoundRate;
    phase -= std::floor(phase);
    out.Add(at + i, n.gain * Tone(n, t, hz, phase, phase2, filter));
  }
}

// Four parallel comb delays feed two all-passes in series, each at half the listed length. decay
// is the comb feedback and must stay below 1, or the tails grow.
void AddRoom(std::vector<float>& s, float wet, float decay) {
  static constexpr int kCombs[] = {1116, 1188, 1277, 1356};
  static constexpr int kAllPasses[] = {556, 441};
  std::vector<std::vector<float>> combs, passes;
  for (int d : kCombs) combs.emplace_back(static_cast<std::size_t>(d / 2), 0.0f);
  for (int d : kAllPasses) passes.emplace_back(static_cast<std::size_t>(d / 2), 0.0f);
  std::vector<std::size_t> ci(combs.size(), 0), pi(passes.size(), 0);
  std::vector<float> out(s.size());
  // The delay lines keep the first pass's end, so the second pass opens with that tail and the
  // loop joins. out is fully written again in the second pass.
  for (int round = 0; round < 2; ++round) {  // the first round only fills the tails
    for (std::size_t i = 0; i < s.size(); ++i) {
      float sum = 0;
      for (std::size_t c = 0; c < combs.size(); ++c) {
        float& cell = combs[c][ci[c]];
        sum += cell;
        cell = s[i] * 0.25f + cell * decay;
        ci[c] = (ci[c] + 1) % combs[c].size();
      }
      for (std::size_t p = 0; p < passes.size(); ++p) {
        float& cell = passes[p][pi[p]];
        const float y = cell - 0.5f * sum;
        cell = sum + 0.5f * y;
        sum = y;
        pi[p] = (pi[p] + 1) % passes[p].size();
      }
      out[i] = s[i] + wet * sum;
    }
  }
  s = std::move(out);
}

// Scales so the largest magnitude equals peak and returns the factor: a top of 0.5 with a peak of
// 0.7 gives 1.4. Empty or silent input is left alone and 1 is returned.
float Normalise(std::vector<float>& samples, float peak) {
  float top = 0;
  for (float v : samples) top = std::max(top, std::fabs(v));
  if (top <= 0) return 1;
  const float scale = peak / top;
  for (float& v : samples) v *= scale;
  return scale;
}

std::string WavFile(const std::vector<float>& samples, int rate) {
  auto le = [](std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string w = "RIFF";
  // The RIFF size counts all bytes after this field: the 36 header bytes that follow plus the
  // data.
  le(w, 36 + dataBytes, 4);
  w += "WAVEfmt ";
  le(w, 16, 4);
  le(w, 1, 2);  // plain PCM
  le(w, 1, 2);  // mono
  le(w, static_cast<std::uint32_t>(rate), 4);
  // Byte rate and block align assume mono 16-bit: 2 bytes per frame.
  le(w, static_cast<std::uint32_t>(rate * 2), 4);
  le(w, 2, 2);
  le(w, 16, 2);
  w += "data";
  le(w, dataBytes, 4);
  for (float v : samples) {
    // Values are clamped to ±1 before scaling by 32767, so overshoot clips instead of wrapping.
    const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    le(w, static_cast<std::uint16_t>(s), 2);
  }
  return w;
}
