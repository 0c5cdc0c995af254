/*
 * Reads sound files under a size cap and turns them into PcmBuffer samples. ParseWav walks the
 * RIFF chunks of a WAV held in memory; DecodeOgg hands the bytes to libvorbisfile through a memory
 * read callback and gathers every decoded block. Both check channels and rate with LayoutRefusal
 * before keeping any samples, cut the data to whole frames, and report the reason through the
 * optional `why` string via Fail.
 */
#include "audio/pcm_decode.h"

#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "data/files.h"

namespace {

std::uint32_t Le32(const std::string& b, std::size_t at) {
  auto u = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
  };
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

std::uint16_t Le16(const std::string& b, std::size_t at) {
  auto u = [&](std::size_t i) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i]));
  };
  return static_cast<std::uint16_t>(u(0) | u(1) << 8);
}

struct WavFormat {
  int tag = 0, channels = 0, rate = 0, bits = 0;
};

// The memory an Ogg stream is read from, for libvorbisfile's callbacks.
struct MemoryStream {
  const std::string* bytes;
  std::size_t at = 0;
};

// Follows the fread contract libvorbisfile expects: returns whole elements copied, so with size 4
// and 10 bytes left it copies 2 elements (8 bytes) and returns 2; 0 at the end of the data.
std::size_t ReadMemory(void* to, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  std::size_t left = s->bytes->size() - s->at;
  std::size_t n = std::min(count, left / size);
  std::memcpy(to, s->bytes->data() + s->at, n * size);
  s->at += n * size;
  return n;
}

bool ReadAllSamples(OggVorbis_File& vf, std::vector<std::uint8_t>& out) {
  char block[16384];
  int section = 0;
  for (;;) {
    // Arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, the layout PcmBuffer holds.
    long n = ov_read(&vf, block, sizeof block, 0, 2, 1, &section);
    if (n == OV_HOLE) continue;  // a gap in the stream: decoding goes on after it
    if (n <= 0) break;           // the end, or damage past which nothing can be read
    // Checked before appending, so the buffer never grows past kMaxDecodedBytes.
    if (out.size() + static_cast<std::size_t>(n) > kMaxDecodedBytes) return false;
    out.insert(out.end(), block, block + n);
  }
  return true;
}

bool Fail(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
  return false;
}

// Empty when the mixer plays this layout.
std::string LayoutRefusal(long channels, long rate) {
  if (channels > kMaxSoundChannels) {
    return std::to_string(channels) + " channels, the mixer plays mono or stereo";
  }
  if (rate < kMinSoundRate || rate > kMaxSoundRate) {
    return std::to_string(rate) + " frames a second, the mixer plays " +
           std::to_string(kMinSoundRate) + " to " + std::to_string(kMaxSoundRate);
  }
  return {};
}

}  // namespace

bool ReadSoundFile(const std::string& path, std::string& bytes) {
  // Asked first, so that a pipe is never opened (it would wait for a writer) and a huge
  // file is never read.
  struct stat st;
  // A missing path, a folder or any non-regular file fails here, before anything is opened.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size < 1 || static_cast<std::uint64_t>(st.st_size) > kMaxSoundFileBytes) return false;
  if (!ReadWholeFile(path, bytes)) return false;
  return !bytes.empty() && bytes.size() <= kMaxSoundFileBytes;
}

bool ParseWav(const std::string& b, PcmBuffer& out, std::string* why) {
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return Fail(why, "not a RIFF WAVE file");
  WavFormat format;
  std::size_t dataAt = 0, dataSize = 0;
  std::size_t at = 12;
  // Each chunk has an 8-byte header (id, little-endian size) and starts 12 bytes in, after "RIFF",
  // its size and "WAVE".
  while (at + 8 <= b.size()) {
    const std::uint64_t n = Le32(b, at + 4);
    // Since at + 8 <= size holds here, the subtraction cannot wrap; a chunk claiming more bytes
    // than remain ends the walk.
    if (n > b.size() - at - 8) break;
    if (b.compare(at, 4, "fmt ") == 0) {
      if (n < 16) return false;
      format = {Le16(b, at + 8), Le16(b, at + 10), static_cast<int>(Le32(b, at + 12)),
                Le16(b, at + 22)};
    } else if (b.compare(at, 4, "data") == 0) {
      dataAt = at + 8;
      dataSize = static_cast<std::size_t>(n);
    }
    // An odd-sized chunk is followed by one pad byte: a 7-byte chunk at 12 moves the walk to 12 +
    // 8 + 7 + 1 = 28.
    at += 8 + static_cast<std::size_t>(n) + (n & 1);
  }
  if (format.tag != 1 || format.channels == 0 || format.rate <= 0 ||
      (format.bits != 8 && format.bits != 16)) {
    return Fail(why, "no 8- or 16-bit PCM format");
  }
  if (std::string layout = LayoutRefusal(format.channels, format.rate); !layout.empty())
    return Fail(why, layout);
  const std::size_t frame = static_cast<std::size_t>(format.channels) * format.bits / 8;
  // Drops a trailing partial frame: 16-bit stereo has 4-byte frames, so 10 data bytes become 8.
  dataSize -= dataSize % frame;
  // Without a data chunk, dataSize is still 0 and the file fails here.
  if (dataSize == 0) return Fail(why, "no samples");
  out.channels = format.channels;
  out.sampleRate = format.rate;
  out.bitsPerSample = format.bits;
  out.bytes.assign(b.begin() + static_cast<std::ptrdiff_t>(dataAt),
                   b.begin() + static_cast<std::ptrdiff_t>(dataAt + dataSize));
  return true;
}

bool DecodeOgg(const std::string& bytes, PcmBuffer& out, std::string* why) {
  MemoryStream stream{&bytes};
  // Read as a stream, front to back: a file cut short still gives what precedes the cut.
  ov_callbacks io{ReadMemory, nullptr, nullptr, nullptr};
  OggVorbis_File vf;
  if (ov_open_callbacks(&stream, &vf, nullptr, 0, io) != 0) return Fail(why, "not Ogg Vorbis");
  const vorbis_info* info = ov_info(&vf, -1);
  std::string refusal = info == nullptr || info->channels < 1 || info->rate < 1
                            ? "no audio stream"
                            : LayoutRefusal(info->channels, info->rate);
  std::vector<std::uint8_t> samples;
  if (refusal.empty() && !ReadAllSamples(vf, samples)) {
    refusal = "decoded it takes more than " + std::to_string(kMaxDecodedBytes >> 20) + " MiB";
  }
  // Copied out now because `info` belongs to `vf` and is released by ov_clear below.
  const int channels = refusal.empty() ? info->channels : 0;
  const long rate = refusal.empty() ? info->rate : 0;
  ov_clear(&vf);
  if (!refusal.empty()) return Fail(why, refusal);
  if (samples.size() < static_cast<std::size_t>(channels) * 2) return Fail(why, "no samples");
  // A 16-bit frame is channels * 2 bytes; stereo output of 10 bytes is trimmed to 8.
  samples.resize(samples.size() - samples.size() % (static_cast<std::size_t>(channels) * 2));
  out.bytes = std::move(samples);
  out.channels = channels;
  out.sampleRate = static_cast<int>(rate);
  out.bitsPerSample = 16;
  return true;
}
