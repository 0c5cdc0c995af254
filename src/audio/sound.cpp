#include "audio/sound.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

#include "audio/audio_output.h"
#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"

namespace {

// The samples of every effect and piece together, in our copy or in the voice's: some
// three times what the game's own sounds take (about 21 MiB).
constexpr std::size_t kSoundBudgetBytes = std::size_t{64} << 20;

struct CSoundEffect {
  PcmBuffer pcm;          // kept only until the voice holds the samples
  std::size_t bytes = 0;  // of the samples, wherever they are held
  Voice voice;
  float volume = 100;  // 0..100
  float level = 1;     // 0..1, the share of the volume played
  float pitch = 1;     // 0.5..2
  bool loop = false;   // the loop flag of the last start
  bool loaded = false;
  int starts = 0;
};

struct CMusicPiece {
  std::string name;
  PcmBuffer pcm;  // kept only until the voice holds the samples
  std::size_t bytes = 0;
  Voice voice;
  float volume = 100;
  bool loop = false;
};

// The effect, music and theme tables: one for the whole run, filled at startup.
struct SoundTables {
  std::vector<CSoundEffect> effects;
  std::unordered_map<std::string, int> effectIndex;
  std::vector<CMusicPiece> pieces;
  std::unordered_map<std::string, int> pieceIndex;
  std::vector<MusicTheme> themes;
  std::unordered_map<std::string, int> themeIndex;
  int current = -1;      // the current piece
  int musicVolume = 10;  // 0..100, replaced by the option at startup
};

SoundTables& Tables() {
  static SoundTables tables;
  return tables;
}

int Clamp100(int v) {
  return std::clamp(v, 0, 100);
}

template <typename T>
bool InTable(const std::vector<T>& table, int index) {
  return index >= 0 && index < static_cast<int>(table.size());
}

int Find(const std::unordered_map<std::string, int>& index, const std::string& name) {
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

std::size_t SoundBytesHeld() {
  std::size_t held = 0;
  for (const CSoundEffect& e : Tables().effects) held += e.bytes;
  for (const CMusicPiece& p : Tables().pieces) held += p.bytes;
  return held;
}

// Empty when samples of this size fit in the sound budget; else the refusal.
std::string BudgetRefusal(std::size_t bytes) {
  const std::size_t held = SoundBytesHeld();
  if (bytes <= kSoundBudgetBytes - std::min(held, kSoundBudgetBytes)) return {};
  return "its " + std::to_string((bytes + (1u << 20) - 1) >> 20) +
         " MiB of samples would pass the " + std::to_string(kSoundBudgetBytes >> 20) +
         " MiB the game keeps for sound (" + std::to_string(held >> 20) + " MiB taken)";
}

// Gives the sound its voice; our copy of the samples goes once OpenAL has its own.
bool EnsureVoice(Voice& voice, PcmBuffer& pcm) {
  if (voice) return true;
  if (pcm.bytes.empty()) return false;
  voice = CreateVoice(pcm);
  if (voice) pcm.bytes = {};
  return static_cast<bool>(voice);
}

// A theme slot names a piece; an unknown name falls back on the first piece, if any.
int ThemePiece(const std::string& line, const char* key, const char* fallback) {
  int piece = GetMusicIndex(SPGetString(line, key, fallback));
  if (piece < 0 && !Tables().pieces.empty()) piece = 0;
  return piece;
}

void LoadThemes() {
  SoundTables& t = Tables();
  CSPList list;
  if (!list.Load(g_settings.music_dir, "racing_themes.lst")) {
    LogMessage("could not load racing_themes.lst");
    return;
  }
  for (const std::string& line : list) {
    t.themeIndex[SPGetString(line, "name", "")] = static_cast<int>(t.themes.size());
    t.themes.push_back({ThemePiece(line, "race", "race_1"),
                        ThemePiece(line, "wonrace", "wonrace_1"),
                        ThemePiece(line, "lostrace", "lostrace_1")});
  }
}

unsigned DecodeWorkers() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

// A piece of "music.lst" on its way into the table.
struct PieceFile {
  std::string name, path;
  PcmBuffer pcm;
  bool decoded = false;
  std::string why;  // when not decoded
};

void Decode(PieceFile& f) {
  std::string bytes;
  if (!ReadSoundFile(f.path, bytes)) {
    f.why = "the file cannot be read (a regular file of 1 byte to " +
            std::to_string(kMaxSoundFileBytes >> 20) + " MiB)";
    return;
  }
  f.decoded = DecodeOgg(bytes, f.pcm, &f.why);
}

// Decoding is most of the game's startup, so the pieces are decoded on every core at once.
// The workers touch nothing but their own pieces and are joined before this returns.
void DecodeAll(std::span<PieceFile> files) {
  std::atomic<std::size_t> next{0};
  auto work = [&files, &next] {
    for (std::size_t i = next++; i < files.size(); i = next++) Decode(files[i]);
  };
  const unsigned workers = DecodeWorkers();
  std::vector<std::thread> helpers;
  for (unsigned k = 1; k < workers && k < files.size(); ++k) helpers.emplace_back(work);
  work();
  for (std::thread& t : helpers) t.join();
}

bool AddPiece(PieceFile& f) {
  if (f.decoded) f.why = BudgetRefusal(f.pcm.bytes.size());
  if (!f.why.empty() || !f.decoded) {
    LogMessage("could not load music " + f.path + ": " + f.why);
    f.pcm = {};
    return false;
  }
  CMusicPiece piece;
  piece.name = f.name;
  piece.bytes = f.pcm.bytes.size();
  piece.pcm = std::move(f.pcm);
  if (EnsureAudioEngine()) EnsureVoice(piece.voice, piece.pcm);
  SoundTables& t = Tables();
  t.pieceIndex[f.name] = static_cast<int>(t.pieces.size());
  t.pieces.push_back(std::move(piece));
  return true;
}

}  // namespace

void LoadSoundList() {
  FreeSounds();
  CSPList list;
  if (!list.Load(g_settings.sounds_dir, "sounds.lst")) return;
  Tables().effects.reserve(list.Count());
  for (const std::string& line : list) {
    LoadSound(SPGetString(line, "name", ""),
              JoinPath(g_settings.sounds_dir, SPGetString(line, "file", "")));
  }
}

bool LoadSound(const std::string& name, const std::string& path) {
  SoundTables& t = Tables();
  CSoundEffect& e = t.effects.emplace_back();
  e.volume = static_cast<float>(Clamp100(g_settings.sound_volume));
  std::string bytes, why = "the file cannot be read";
  if (!ReadSoundFile(path, bytes) || !ParseWav(bytes, e.pcm, &why) ||
      !(why = BudgetRefusal(e.pcm.bytes.size())).empty()) {
    LogMessage("could not load sound " + path + ": " + why);
    e.pcm = {};
    return false;
  }
  e.bytes = e.pcm.bytes.size();
  e.loaded = true;
  if (EnsureAudioEngine()) EnsureVoice(e.voice, e.pcm);
  t.effectIndex[name] = static_cast<int>(t.effects.size()) - 1;
  return true;
}

int GetSoundIndex(const std::string& name) {
  return Find(Tables().effectIndex, name);
}

int SoundCount() {
  return static_cast<int>(Tables().effects.size());
}

void PlaySound(int index, bool loop) {
  SoundTables& t = Tables();
  if (!InTable(t.effects, index)) return;
  CSoundEffect& e = t.effects[static_cast<std::size_t>(index)];
  if (VoicePlaying(e.voice)) return;
  e.loop = loop;
  if (!e.loaded || !EnsureVoice(e.voice, e.pcm)) return;
  SetVoicePitch(e.voice, e.pitch);
  SubmitAndStart(e.voice, loop, e.volume * e.level);
  ++e.starts;
}

void PlaySound(const std::string& name, bool loop) {
  PlaySound(GetSoundIndex(name), loop);
}

void HaltSound(int index) {
  SoundTables& t = Tables();
  if (!InTable(t.effects, index)) return;
  const CSoundEffect& e = t.effects[static_cast<std::size_t>(index)];
  if (e.loop) StopVoice(e.voice);
}

void SetSoundVolume(const std::string& name, int volume) {
  SoundTables& t = Tables();
  const int index = GetSoundIndex(name);
  if (!InTable(t.effects, index)) return;
  CSoundEffect& e = t.effects[static_cast<std::size_t>(index)];
  e.volume = static_cast<float>(Clamp100(volume));
  SetVoiceVolume(e.voice, e.volume * e.level);
}

void SetSoundMotion(int index, float level, float pitch) {
  SoundTables& t = Tables();
  if (!InTable(t.effects, index)) return;
  CSoundEffect& e = t.effects[static_cast<std::size_t>(index)];
  e.level = std::clamp(level, 0.0f, 1.0f);
  e.pitch = std::clamp(pitch, 0.5f, 2.0f);
  SetVoiceVolume(e.voice, e.volume * e.level);
  SetVoicePitch(e.voice, e.pitch);
}

void StopAllSounds() {
  for (const CSoundEffect& e : Tables().effects) StopVoice(e.voice);
}

void FreeSounds() {
  SoundTables& t = Tables();
  for (CSoundEffect& e : t.effects) DestroyVoice(e.voice);
  t.effects.clear();
  t.effectIndex.clear();
}

SoundStatus GetSoundStatus(int index) {
  const SoundTables& t = Tables();
  if (!InTable(t.effects, index)) return {};
  const CSoundEffect& e = t.effects[static_cast<std::size_t>(index)];
  return {VoicePlaying(e.voice), e.loop, e.volume / 100.0f, e.level, e.pitch, e.starts};
}

SoundStatus GetSoundStatus(const std::string& name) {
  return GetSoundStatus(GetSoundIndex(name));
}

void LoadMusicList() {
  FreeMusic();
  CSPList list;
  if (!list.Load(g_settings.music_dir, "music.lst")) {
    LogMessage("could not load music.lst");
    return;
  }
  std::vector<PieceFile> files;
  for (const std::string& line : list) {
    PieceFile& f = files.emplace_back();
    f.name = SPGetString(line, "name", "");
    f.path = JoinPath(g_settings.music_dir, SPGetString(line, "file", ""));
  }
  // A batch a worker: at most that many decoded pieces wait beside those kept, and the
  // budget takes the pieces in the order of the list, whichever worker ends first.
  const std::size_t batch = DecodeWorkers();
  for (std::size_t at = 0; at < files.size(); at += batch) {
    std::span<PieceFile> part(files.data() + at, std::min(batch, files.size() - at));
    DecodeAll(part);
    for (PieceFile& f : part) AddPiece(f);
  }
  LoadThemes();
}

bool LoadMusic(const std::string& name, const std::string& path) {
  PieceFile file;
  file.name = name;
  file.path = path;
  Decode(file);
  return AddPiece(file);
}

int GetMusicIndex(const std::string& name) {
  return Find(Tables().pieceIndex, name);
}

int GetThemeIndex(const std::string& name) {
  return Find(Tables().themeIndex, name);
}

int MusicCount() {
  return static_cast<int>(Tables().pieces.size());
}

int ThemeCount() {
  return static_cast<int>(Tables().themes.size());
}

MusicTheme GetTheme(int index) {
  const SoundTables& t = Tables();
  return InTable(t.themes, index) ? t.themes[static_cast<std::size_t>(index)] : MusicTheme{};
}

bool PlayMusic(int index, int volume) {
  SoundTables& t = Tables();
  if (!InTable(t.pieces, index)) return false;
  CMusicPiece& piece = t.pieces[static_cast<std::size_t>(index)];
  if (index == t.current) {
    // The current piece goes on as it is; one that could not start for want of a device
    // is started when the device has come.
    if (!VoicePlaying(piece.voice) && EnsureVoice(piece.voice, piece.pcm)) {
      SubmitAndStart(piece.voice, true, piece.volume);
    }
    return true;
  }
  piece.volume = static_cast<float>(Clamp100(volume));
  SetVoiceVolume(piece.voice, piece.volume);
  piece.loop = true;
  if (InTable(t.pieces, t.current)) StopVoice(t.pieces[static_cast<std::size_t>(t.current)].voice);
  t.current = index;
  if (EnsureVoice(piece.voice, piece.pcm)) SubmitAndStart(piece.voice, true, piece.volume);
  return true;
}

bool PlayMusic(const std::string& name) {
  return PlayMusic(GetMusicIndex(name), Tables().musicVolume);
}

bool PlayThemeMusic(int theme, int MusicTheme::*piece) {
  return PlayMusic(GetTheme(theme).*piece, Tables().musicVolume);
}

void SetMusicVolume(int volume) {
  SoundTables& t = Tables();
  t.musicVolume = Clamp100(volume);
  if (!InTable(t.pieces, t.current)) return;
  CMusicPiece& piece = t.pieces[static_cast<std::size_t>(t.current)];
  piece.volume = static_cast<float>(t.musicVolume);
  SetVoiceVolume(piece.voice, piece.volume);
}

int MusicVolume() {
  return Tables().musicVolume;
}

int CurrentMusicIndex() {
  const SoundTables& t = Tables();
  return InTable(t.pieces, t.current) ? t.current : -1;
}

std::string CurrentMusic() {
  const int index = CurrentMusicIndex();
  return index < 0 ? std::string() : Tables().pieces[static_cast<std::size_t>(index)].name;
}

float CurrentMusicGain() {
  const int index = CurrentMusicIndex();
  return index < 0 ? 0.0f : Tables().pieces[static_cast<std::size_t>(index)].volume / 100.0f;
}

bool MusicPlaying() {
  const int index = CurrentMusicIndex();
  return index >= 0 && VoicePlaying(Tables().pieces[static_cast<std::size_t>(index)].voice);
}

double CurrentMusicPosition() {
  const int index = CurrentMusicIndex();
  return index < 0 ? 0.0 : VoiceSeconds(Tables().pieces[static_cast<std::size_t>(index)].voice);
}

void StopMusic() {
  SoundTables& t = Tables();
  if (InTable(t.pieces, t.current)) StopVoice(t.pieces[static_cast<std::size_t>(t.current)].voice);
  t.current = -1;
}

void FreeMusic() {
  SoundTables& t = Tables();
  for (CMusicPiece& piece : t.pieces) DestroyVoice(piece.voice);
  t.pieces.clear();
  t.pieceIndex.clear();
  t.themes.clear();
  t.themeIndex.clear();
  t.current = -1;
}

void ShutdownSound() {
  FreeSounds();
  FreeMusic();
  CloseAudio();
}
