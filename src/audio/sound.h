// Sound effects and music, named in "sounds.lst", "music.lst" and "racing_themes.lst".
// Effects play once or loop, one voice each, and never overlap themselves; exactly one
// piece of music plays at a time and always loops. Every table is addressed by index, and
// every call that takes an index ignores one outside its table.
#pragma once

#include <string>

// Effects.

// Loads "sounds.lst" from the sounds folder and every effect in it, after stopping and
// forgetting the effects loaded before: loading twice leaves the same table.
void LoadSoundList();
// Appends an effect read from a WAV file; a file that cannot be read or parsed is logged
// ("could not load sound" and the path) and the effect stays silent without a name.
bool LoadSound(const std::string& name, const std::string& path);
// The index of a loaded effect, or -1.
int GetSoundIndex(const std::string& name);
int SoundCount();
// Starts an effect, once or looping; an effect that is still playing is left as it is.
void PlaySound(int index, bool loop = false);
void PlaySound(const std::string& name, bool loop = false);
// Stops an effect that was started looping; one played once is left to finish.
void HaltSound(int index);
// Volume 0..100 (clamped) of a named effect, applied at once when it has a voice.
void SetSoundVolume(const std::string& name, int volume);
// How a looping effect follows what makes it (the slide follows the speed): its volume
// scaled by `level` 0..1 and its pitch 0.5..2, applied at once and kept for its next start.
void SetSoundMotion(int index, float level, float pitch);
void StopAllSounds();
// Stops every effect and empties the table.
void FreeSounds();

// What an effect is doing, as tests and tools see it.
struct SoundStatus {
  bool playing = false;  // its voice is playing
  bool looping = false;  // the loop flag of its last start
  float gain = 0;        // its volume / 100
  float level = 1;       // the share of that volume it plays at (SetSoundMotion)
  float pitch = 1;
  int starts = 0;  // how often it was started since it was loaded
};
SoundStatus GetSoundStatus(int index);
SoundStatus GetSoundStatus(const std::string& name);

// Music.

// The three pieces of a racing theme (music indices, -1 for none).
struct MusicTheme {
  int race = -1, wonrace = -1, lostrace = -1;
};

// Loads "music.lst" and "racing_themes.lst" from the music folder, after stopping and
// forgetting the pieces and themes loaded before. The current piece is forgotten too.
void LoadMusicList();
// Appends a piece decoded from an Ogg Vorbis file; one that cannot be read or decoded is
// logged ("could not load music" and the path) and left out.
bool LoadMusic(const std::string& name, const std::string& path);
int GetMusicIndex(const std::string& name);
int GetThemeIndex(const std::string& name);
int MusicCount();
int ThemeCount();
// The theme's pieces; all -1 for an index outside the table.
MusicTheme GetTheme(int index);
// Plays one piece of a racing theme at the current music volume; nothing for a theme or a
// piece outside the tables.
bool PlayThemeMusic(int theme, int MusicTheme::*piece);
// Makes a piece the current one, looping at volume 0..100 (clamped). The current piece is
// left playing as it is; false for an index outside the table.
bool PlayMusic(int piece, int volume);
// Plays a named piece at the current music volume; an unknown name changes nothing.
bool PlayMusic(const std::string& name);
// The current music volume 0..100 (clamped), applied to the current piece at once.
void SetMusicVolume(int volume);
int MusicVolume();
// The current piece's index and name (-1 and empty for none) and its gain.
int CurrentMusicIndex();
std::string CurrentMusic();
float CurrentMusicGain();
bool MusicPlaying();
// Seconds into the current piece (0 when none plays): a restarted piece starts again at 0.
double CurrentMusicPosition();
// Stops the current piece and forgets it, so that the next PlayMusic starts afresh.
void StopMusic();
// Stops the music and empties the pieces and the themes.
void FreeMusic();

// Frees effects and music and closes the sound device (the end of the program).
void ShutdownSound();
