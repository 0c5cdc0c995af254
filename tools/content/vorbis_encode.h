// Ogg Vorbis encoding of the game's music: the same samples always give the same bytes
// (a fixed stream serial number, no time stamps).
#pragma once

#include <string>
#include <vector>

// Encodes interleaved samples in -1..1 (`channels` of them per frame) at `quality` -0.1..1
// (libvorbisenc's VBR scale). Returns the Ogg file's bytes, empty on failure.
std::string EncodeVorbis(const std::vector<float>& samples, int channels, int sampleRate,
                         float quality);
