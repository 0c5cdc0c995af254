// Sound effects and music by name. The racing and race screens ask for their sounds here;
// until the mixer and the sound list exist the requests are only recorded: how often each
// effect was asked for, which loops run, the volumes set and the piece of music asked for
// (tests and tools read them).
#pragma once

#include <string>

// Plays an effect once, or looped until halted (a loop already running is left as it is).
void PlaySound(const std::string& name, bool loop = false);
// Stops a looping effect.
void HaltSound(const std::string& name);
void StopAllSounds();
// Volume 0..100 of an effect.
void SetSoundVolume(const std::string& name, int volume);
// Starts a piece of music (a piece already playing is not restarted).
void PlayMusic(const std::string& name);

// How many times `name` has been asked for since the last reset.
int SoundRequests(const std::string& name);
bool SoundLooping(const std::string& name);
// The volume last set for `name`, or -1.
int SoundVolume(const std::string& name);
const std::string& CurrentMusic();
void ResetSoundRequests();
