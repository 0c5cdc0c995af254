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

// The largest sound file read (64 MiB) and the largest decoded piece (256 MiB): a stray
// folder or a corrupt header never asks for an absurd allocation.
constexpr std::size_t kMaxSoundFileBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxDecodedBytes = std::size_t{256} << 20;

// Reads a whole regular file of 1 byte up to kMaxSoundFileBytes; false otherwise (a folder,
// a missing file, an empty or oversized one).
bool ReadSoundFile(const std::string& path, std::string& bytes);

// A RIFF WAVE file of 8- or 16-bit PCM. The "fmt " and "data" chunks are found wherever
// they stand (a later one replaces an earlier one), odd chunks are padded, a chunk running
// past the end stops the walk, and the data is cut to whole frames.
bool ParseWav(const std::string& bytes, PcmBuffer& out);

// A whole Ogg Vorbis stream, decoded to 16-bit samples. A stream cut short in the middle
// gives the part before the cut; one that is not Vorbis or has no audio fails.
bool DecodeOgg(const std::string& bytes, PcmBuffer& out);
