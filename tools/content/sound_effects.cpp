// The game's sound effects, synthesised from content/sounds/effects.lst: chimes for the
// herring, a knock for a tree, and the sliding loops of snow, ice and rock, which are
// noise shaped by filters with grains of crunch, grit or pebbles on top.
#include <cmath>

#include "content_tool.h"
#include "data/sp_list.h"
#include "synth.h"

namespace {

std::vector<float> Numbers(const std::string& text) {
  std::vector<float> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t used = 0;
    try {
      out.push_back(std::stof(text.substr(at), &used));
    } catch (...) {
      break;
    }
    at += used;
  }
  return out;
}

std::size_t Frames(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kSoundRate));
}

// A slow swell with a whole number of cycles in the loop, so that it joins.
float Swell(std::size_t i, std::size_t n, float depth, const float (&weights)[3]) {
  const float t = static_cast<float>(i) / static_cast<float>(n);
  float s = weights[0] * std::sin(2 * kPi * 2 * t) + weights[1] * std::sin(2 * kPi * 3 * t + 1) +
            weights[2] * std::sin(2 * kPi * 7 * t + 2);
  return 1 + depth * s / 2.5f;
}

// One grain of the surface: a burst of band-passed noise (snow, ice) or a ringing pebble.
void AddGrain(LoopBuffer& out, std::int64_t at, float level, float ms, bool pebble, Rng& rng) {
  const auto length = static_cast<std::int64_t>(ms * 0.001f * kSoundRate * 4);
  const float hz = pebble ? rng.Range(350, 1500) : rng.Range(1500, 5000);
  Biquad band = Biquad::BandPass(hz, pebble ? 8.0f : 1.2f);
  const float decay = 1.0f / (ms * 0.001f * kSoundRate);
  for (std::int64_t i = 0; i < length; ++i) {
    const float v = band.Run(i < 8 || !pebble ? rng.Range(-1, 1) : 0.0f);
    out.Add(at + i, level * v * std::exp(-decay * static_cast<float>(i)) * (pebble ? 3.0f : 1.0f));
  }
}

std::vector<float> Slide(const std::string& line) {
  const std::size_t n = Frames(SPGetFloat(line, "seconds", 3));
  Rng rng(static_cast<std::uint64_t>(SPGetInt(line, "seed", 1)));
  std::vector<float> noise(n);
  for (float& v : noise) v = rng.Range(-1, 1);
  Biquad high = Biquad::HighPass(SPGetFloat(line, "low", 300), 0.7f);
  Biquad low = Biquad::LowPass(SPGetFloat(line, "high", 3000), 0.7f);
  LoopBuffer out(n);
  for (int round = 0; round < 2; ++round) {  // filters run round twice: the seam is settled
    for (std::size_t i = 0; i < n; ++i) {
      const float v = low.Run(high.Run(noise[i]));
      if (round == 1) out.Add(static_cast<std::int64_t>(i), v);
    }
  }
  const float ringHz = SPGetFloat(line, "ring_hz", 0);
  if (ringHz > 0) {
    Biquad ring = Biquad::BandPass(ringHz, 30);
    const float level = SPGetFloat(line, "ring_level", 0.1f) * 20;
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < n; ++i) {
        const float v = ring.Run(noise[i]);
        if (round == 1) out.Add(static_cast<std::int64_t>(i), level * v);
      }
    }
  }
  const int grains =
      static_cast<int>(SPGetFloat(line, "grains", 0) * SPGetFloat(line, "seconds", 3));
  const bool pebbles = SPGetBool(line, "pebbles", false);
  for (int g = 0; g < grains; ++g) {
    AddGrain(out, static_cast<std::int64_t>(rng.Unit() * n),
             SPGetFloat(line, "grain_level", 0.5f) * rng.Range(0.2f, 1),
             SPGetFloat(line, "grain_ms", 8), pebbles, rng);
  }
  std::vector<float>& s = out.Samples();
  const float depth = SPGetFloat(line, "swell", 0.3f);
  float weights[3];
  for (float& w : weights) w = rng.Range(0.3f, 1.0f);
  for (std::size_t i = 0; i < n; ++i) s[i] *= Swell(i, n, depth, weights);
  return s;
}

// Fades the last `seconds` to silence, for the effects that play once.
void FadeOut(std::vector<float>& s, double seconds) {
  const std::size_t fade = std::min(s.size(), Frames(seconds));
  for (std::size_t i = 0; i < fade; ++i) {
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
}

std::vector<float> Chime(const std::string& line) {
  const double seconds = SPGetFloat(line, "seconds", 0.6f);
  LoopBuffer out(Frames(seconds) + Frames(3.0));  // room for the tails, cut below
  Instrument instrument = Instrument::Bell;
  ParseInstrument(SPGetString(line, "instrument", "bell"), instrument);
  const float step = SPGetFloat(line, "step", 0.06f);
  int k = 0;
  for (float midi : Numbers(SPGetString(line, "notes", "84"))) {
    RenderNote({instrument, midi, 0.01 + k * step, 0.05, 0.5f, static_cast<std::uint64_t>(k + 1)},
               out);
    ++k;
  }
  std::vector<float> s = out.Samples();
  s.resize(Frames(seconds));
  FadeOut(s, seconds * 0.3);
  return s;
}

// A body against a trunk: a falling thump, the wood's resonances and snow shaken down.
std::vector<float> Knock(const std::string& line) {
  const std::size_t n = Frames(SPGetFloat(line, "seconds", 1));
  std::vector<float> s(n, 0.0f);
  Rng rng(static_cast<std::uint64_t>(SPGetInt(line, "seed", 1)));
  const float thump = SPGetFloat(line, "thump_hz", 70);
  std::vector<Biquad> wood;
  for (float hz : Numbers(SPGetString(line, "wood_hz", "240 410")))
    wood.push_back(Biquad::BandPass(hz, 12));
  Biquad shower = Biquad::BandPass(3000, 0.8f);
  float phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSoundRate;
    phase += thump * (1 + 1.5f * std::exp(-t * 25)) / kSoundRate;
    float v = std::sin(2 * kPi * phase) * std::exp(-t * 12);
    const float hit = i < 40 ? rng.Range(-1, 1) : 0.0f;
    for (Biquad& w : wood) v += 2.5f * w.Run(hit * 3);
    const float fall = t > 0.05f ? std::exp(-(t - 0.05f) * 5) * (t - 0.05f) * 8 : 0;
    v += 0.35f * std::min(fall, 1.0f) * shower.Run(rng.Range(-1, 1));
    s[i] = v;
  }
  FadeOut(s, 0.1);
  return s;
}

}  // namespace

void WriteSounds(const Tool& tool) {
  CSPList source;
  source.AddText(tool.ReadSource("sounds/effects.lst"));
  std::string list;
  for (const std::string& line : source) {
    const std::string kind = SPGetString(line, "kind", "");
    std::vector<float> s = kind == "slide"   ? Slide(line)
                           : kind == "knock" ? Knock(line)
                                             : Chime(line);
    Normalise(s, SPGetFloat(line, "level", 0.7f));
    const std::string file = SPGetString(line, "file", "");
    tool.WriteText("sounds/" + file, WavFile(s, kSoundRate));
    list += "*[name]" + SPGetString(line, "name", "") + "[file]" + file + "\n";
  }
  tool.WriteText("sounds/sounds.lst", list);
}
