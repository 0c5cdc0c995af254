// The game's music, composed from the scores in content/music/: a key, a tempo, chord
// progressions in sections, a form, a one-bar motif that the melody develops over the
// chords, and voices that play the melody, arpeggios, held chords, a bass line and drums.
// Each piece is rendered as a seamless loop and encoded as Ogg Vorbis.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "content_tool.h"
#include "data/sp_list.h"
#include "synth.h"
#include "vorbis_encode.h"

namespace {

struct Step {
  int degree;   // scale degree, 1 = the key's root; relative to the chord where noted
  float beats;  // length in beats
};

struct Bar {
  int chord;        // scale degree of the chord's root, 1..7
  int phrase;       // place in its four-bar phrase, 0..3
  bool sectionEnd;  // the last bar of its section
  bool answer;      // a section other than the first kind: the motif is turned over
  std::string section;
};

struct Score {
  float tempo = 120;
  int root = 60;
  bool minor = false;
  int meter = 4;
  std::vector<Bar> bars;
  std::vector<Step> motif;
  std::vector<std::string> voices;

  double Beat() const { return 60.0 / tempo; }
  double Seconds() const { return Beat() * meter * static_cast<double>(bars.size()); }

  // The MIDI note of a scale degree over a chord: in minor keys the dominant chord takes
  // the raised seventh, as a harmonic minor does.
  float Pitch(int degree, int chord, int octave) const {
    static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11}, kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    const int zero = degree - 1;
    const int shift = zero >= 0 ? zero / 7 : -((6 - zero) / 7);
    const int index = zero - shift * 7;
    int semis = (minor ? kMinor : kMajor)[index] + 12 * shift;
    if (minor && chord == 5 && index == 6) ++semis;
    return static_cast<float>(root + 12 * octave + semis);
  }
};

std::vector<Step> Steps(const std::string& text) {
  std::vector<Step> steps;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const std::size_t colon = token.find(':');
    const int degree = std::stoi(token.substr(0, colon));
    const float beats = colon == std::string::npos ? 1.0f : std::stof(token.substr(colon + 1));
    steps.push_back({degree, beats});
  }
  return steps;
}

void AddSection(Score& s, const std::vector<int>& chords, const std::string& name, bool answer) {
  for (std::size_t i = 0; i < chords.size(); ++i) {
    s.bars.push_back({chords[i], static_cast<int>(i % 4), i + 1 == chords.size(), answer, name});
  }
}

Score ReadScore(const CSPList& lines) {
  Score s;
  std::map<std::string, std::vector<int>> sections;
  std::string form;
  for (const std::string& line : lines) {
    if (!SPRawValue(line, "tempo").empty()) {
      s.tempo = SPGetFloat(line, "tempo", 120);
      s.root = SPGetInt(line, "root", 60);
      s.minor = SPGetString(line, "scale", "major") == "minor";
      s.meter = SPGetInt(line, "meter", 4);
    } else if (!SPRawValue(line, "section").empty()) {
      for (const Step& st : Steps(SPGetString(line, "chords", "1"))) {
        sections[SPGetString(line, "section", "")].push_back(st.degree);
      }
    } else if (!SPRawValue(line, "form").empty()) {
      form = SPGetString(line, "form", "");
    } else if (!SPRawValue(line, "motif").empty()) {
      s.motif = Steps(SPGetString(line, "motif", ""));
    } else if (!SPRawValue(line, "voice").empty()) {
      s.voices.push_back(line);
    }
  }
  std::istringstream in(form);
  std::string first, name;
  while (in >> name) {
    if (first.empty()) first = name;
    AddSection(s, sections[name], name, name != first);
  }
  return s;
}

// The melody of one bar: the motif over the chord, turned over in answering sections,
// played backwards in the third bar of a phrase, and a held cadence in the fourth.
std::vector<Step> MelodyBar(const Score& s, const Bar& bar) {
  std::vector<Step> m = s.motif;
  if (m.empty()) return m;
  const int shift = bar.chord - 1 - (bar.chord > 4 ? 7 : 0);
  const int first = m[0].degree;
  if (bar.phrase == 3 || bar.sectionEnd) {
    const float beats = static_cast<float>(s.meter);
    if (bar.sectionEnd) return {{bar.chord > 4 ? bar.chord - 7 : bar.chord, beats}};
    return {{1 + shift, beats - 1}, {3 + shift, 1}};
  }
  if (bar.phrase == 2) {
    std::vector<Step> back(m.rbegin(), m.rend());
    for (std::size_t i = 0; i < m.size(); ++i) back[i].beats = m[i].beats;
    m = back;
  }
  for (Step& st : m) {
    if (bar.answer && bar.phrase != 2) st.degree = 2 * first - st.degree;
    st.degree += shift;
  }
  return m;
}

struct VoiceSetup {
  Instrument instrument = Instrument::Pluck;
  int octave = 0;
  float gain = 0.3f;
  std::string sections;  // empty: every section
};

class Composer {
 public:
  Composer(const Score& score, LoopBuffer& out) : s_(score), out_(out), rng_(7) {}

  void Voice(const std::string& line) {
    VoiceSetup v;
    ParseInstrument(SPGetString(line, "instrument", "pluck"), v.instrument);
    v.octave = SPGetInt(line, "octave", 0);
    v.gain = SPGetFloat(line, "gain", 0.3f);
    v.sections = SPGetString(line, "sections", "");
    const std::string role = SPGetString(line, "role", "melody");
    for (std::size_t b = 0; b < s_.bars.size(); ++b) {
      const Bar& bar = s_.bars[b];
      if (!v.sections.empty() && v.sections.find(bar.section) == std::string::npos) continue;
      const double start = static_cast<double>(b) * s_.meter * s_.Beat();
      if (role == "melody") Play(v, MelodyBar(s_, bar), bar.chord, start, false);
      if (role == "bass")
        Play(v, Steps(SPGetString(line, "pattern", "1:4")), bar.chord, start, true);
      if (role == "arpeggio") Arpeggio(v, line, bar, start);
      if (role == "chord") Chord(v, bar, start);
      if (role == "drums") Drums(v, line, start);
    }
  }

 private:
  // Plays steps from `start`, repeating them to fill the bar; chord-relative when asked.
  void Play(const VoiceSetup& v, const std::vector<Step>& steps, int chord, double start,
            bool relative) {
    if (steps.empty()) return;
    double beat = 0;
    for (std::size_t i = 0; beat < s_.meter - 1e-6; ++i) {
      const Step& st = steps[i % steps.size()];
      const int degree = relative ? st.degree + chord - 1 : st.degree;
      Emit(v, s_.Pitch(degree, chord, v.octave), start + beat * s_.Beat(), st.beats * s_.Beat());
      beat += st.beats;
    }
  }

  void Arpeggio(const VoiceSetup& v, const std::string& line, const Bar& bar, double start) {
    const float step = SPGetFloat(line, "step", 0.5f);
    std::vector<Step> pattern = Steps(SPGetString(line, "pattern", "1 3 5 3"));
    for (Step& st : pattern) st.beats = step;
    Play(v, pattern, bar.chord, start, true);
  }

  void Chord(const VoiceSetup& v, const Bar& bar, double start) {
    for (int tone : {0, 2, 4}) {
      Emit(v, s_.Pitch(bar.chord + tone, bar.chord, v.octave), start, s_.meter * s_.Beat());
    }
  }

  void Drums(const VoiceSetup& v, const std::string& line, double start) {
    for (auto [key, instrument] : {std::pair{"kick", Instrument::Kick},
                                   {"snare", Instrument::Snare},
                                   {"hat", Instrument::Hat}}) {
      const std::string steps = SPGetString(line, key, "");
      for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] != 'x' && steps[i] != 'o') continue;
        const double at = start + s_.meter * s_.Beat() * static_cast<double>(i) / steps.size();
        VoiceSetup d = v;
        d.instrument = instrument;
        d.gain = v.gain * (steps[i] == 'x' ? 1.0f : 0.45f);
        Emit(d, 0, at, 0.1);
      }
    }
  }

  void Emit(const VoiceSetup& v, float midi, double start, double seconds) {
    const float touch = rng_.Range(0.85f, 1.0f);  // players never strike twice alike
    RenderNote({v.instrument, midi, start, seconds, v.gain * touch, rng_.Next()}, out_);
  }

  const Score& s_;
  LoopBuffer& out_;
  Rng rng_;
};

// Vorbis rings at the edges of a stream, so the stream starts at the quietest moment just
// before the loop point and fades in and out over a few milliseconds: the seam then passes
// through silence for an instant instead of jumping.
void PrepareSeam(std::vector<float>& s) {
  const std::size_t window = kSoundRate / 100, search = kSoundRate / 4;
  std::size_t best = 0;
  double quietest = 1e30;
  for (std::size_t back = window; back <= search && back < s.size(); back += window / 4) {
    double energy = 0;
    for (std::size_t i = 0; i < window; ++i)
      energy += double(s[s.size() - back + i]) * s[s.size() - back + i];
    if (energy < quietest) {
      quietest = energy;
      best = back - window / 2;
    }
  }
  std::rotate(s.begin(), s.end() - static_cast<std::ptrdiff_t>(best), s.end());
  const std::size_t fade = kSoundRate * 4 / 1000;
  for (std::size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fade);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

std::vector<float> Render(const Tool& tool, const std::string& scoreFile, float reverb) {
  CSPList lines;
  lines.AddText(tool.ReadSource("music/" + scoreFile));
  const Score score = ReadScore(lines);
  LoopBuffer out(static_cast<std::size_t>(std::lround(score.Seconds() * kSoundRate)));
  Composer composer(score, out);
  for (const std::string& voice : score.voices) composer.Voice(voice);
  std::vector<float> s = out.Samples();
  AddRoom(s, reverb, 0.8f);
  PrepareSeam(s);
  Normalise(s, 0.8f);
  return s;
}

}  // namespace

void WriteMusic(const Tool& tool) {
  CSPList pieces;
  pieces.AddText(tool.ReadSource("music/pieces.lst"));
  std::string list;
  for (const std::string& line : pieces) {
    const std::string file = SPGetString(line, "file", "");
    const std::vector<float> s =
        Render(tool, SPGetString(line, "score", ""), SPGetFloat(line, "room", 0.2f));
    const std::string ogg = EncodeVorbis(s, 1, kSoundRate, SPGetFloat(line, "quality", 0.3f));
    tool.WriteText("music/" + file, ogg);
    list += "*[name]" + SPGetString(line, "name", "") + "[file]" + file + "\n";
  }
  tool.WriteText("music/music.lst", list);
  tool.CopySource("music/racing_themes.lst", "music/racing_themes.lst");
}
