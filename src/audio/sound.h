// Sound effects by name. The racing code asks for its sounds here; until the mixer and
// the sound list exist the requests are only counted (tests and tools read the counts).
#pragma once

#include <string>

void PlaySound(const std::string& name);
// How many times `name` has been asked for since the last reset.
int SoundRequests(const std::string& name);
void ResetSoundRequests();
