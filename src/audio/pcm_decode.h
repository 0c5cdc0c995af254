// Sound files turned into PCM sample buffers: effects are RIFF WAV files holding plain PCM,
// music is Ogg Vorbis decoded whole into memory when it is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved samples, little-endian: 8-bit unsigned or 16-bit signed.
struct PcmBuffer {
  std::vector<std::uint8_t> bytes;
  int channels = 0;
  int sampleRate = 0;      // frames per second
  int bitsPerSample = 16;  // 8 or 16

  int FrameBytes() const { return channels * bitsPerSample / 8; }
  std::size_t Frames() const {
    return FrameBytes() > 0 ? bytes.size() / static_cast<std::size_t>(FrameBytes()) : 0;
  }
};

// The largest sound file read (64 MiB) and the largest decoded sound (32 MiB, six minutes
// of stereo at 44100 Hz; the game's pieces are loops of a minute or less): a stray folder,
// a corrupt header or hours of compressed silence never ask for an absurd allocation.
constexpr std::size_t kMaxSoundFileBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxDecodedBytes = std::size_t{32} << 20;
// What the mixer plays: mono or stereo from 8000 to 48000 frames a second. More channels
// would never get a voice, and a higher rate only costs memory before it is resampled.
constexpr int kMaxSoundChannels = 2;
constexpr int kMinSoundRate = 8000, kMaxSoundRate = 48000;

// Reads a whole regular file of 1 byte up to kMaxSoundFileBytes; false otherwise (a folder,
// a missing file, an empty or oversized one).
bool ReadSoundFile(const std::string& path, std::string& bytes);

// A RIFF WAVE file of 8- or 16-bit PCM. The "fmt " and "data" chunks are found wherever
// they stand (a later one replaces an earlier one), odd chunks are padded, a chunk running
// past the end stops the walk, and the data is cut to whole frames. Channels and rate are
// those the mixer plays; otherwise false with `why` (when given) saying what is wrong.
bool ParseWav(const std::string& bytes, PcmBuffer& out, std::string* why = nullptr);

// A whole Ogg Vorbis stream, decoded to 16-bit samples. A stream cut short in the middle
// gives the part before the cut; one that is not Vorbis or has no audio fails, and so does
// one of channels or a rate the mixer does not play (refused before any decoding) or one
// that decodes to more than kMaxDecodedBytes; `why` says which.
bool DecodeOgg(const std::string& bytes, PcmBuffer& out, std::string* why = nullptr);
