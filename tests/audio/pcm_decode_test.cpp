// WAV parsing, Ogg Vorbis decoding and the sound file reader, on files built here.
#include "audio/pcm_decode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "support/loopback_audio.h"
#include "support/temp_dir.h"
#include "vorbis_encode.h"

namespace {

// Writes the low `bytes` bytes of v least significant first, the byte order of RIFF fields.
std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// Lets the size field differ from the body so tests can build cut or wrapping sizes; the pad byte
// after an odd body is added only when the size is true, so a false size is never followed by an
// extra byte.
std::string Chunk(const std::string& id, const std::string& body, std::uint32_t size) {
  std::string c = id + Le(size, 4) + body;
  if (body.size() % 2 == 1 && body.size() == size) c += '\0';
  return c;
}
std::string Chunk(const std::string& id, const std::string& body) {
  return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// Byte rate and block align derive from the other fields, e.g. stereo 16-bit at 44100 gives 176400
// and 4; size cuts the body below 16 bytes or zero-fills a longer one.
std::string Fmt(int tag, int channels, int rate, int bits, int size = 16) {
  std::string body = Le(tag, 2) + Le(channels, 2) + Le(rate, 4) +
                     Le(rate * channels * bits / 8, 4) + Le(channels * bits / 8, 2) + Le(bits, 2);
  body.resize(static_cast<std::size_t>(size), '\0');
  return Chunk("fmt ", body);
}

// The RIFF size counts the form type as well as the chunks, hence the 4; riff and wave let tests
// swap in wrong tags.
std::string Riff(const std::string& chunks, const std::string& riff = "RIFF",
                 const std::string& wave = "WAVE") {
  return riff + Le(static_cast<std::uint32_t>(chunks.size() + 4), 4) + wave + chunks;
}

// kOther has the same length as kData8 but different bytes, so a test can tell which data chunk
// was kept.
const std::string kData8(40, 'a');                 // 40 frames of mono 8-bit
// 39 bytes at 4 bytes per stereo 16-bit frame is 9 frames and 3 bytes over, which the parser must
// cut to 36.
const std::string kData16 = std::string(39, 'b');  // 16-bit stereo: 9 whole frames
const std::string kOther = std::string(40, 'c');

TEST(ParseWav, AcceptsTheChunkLayoutsOfRiffFiles) {
  struct Case {
    const char* what;
    std::string file;
    int channels, rate, bits;
    std::string data;
  };
  // Chunks may come in any order, unknown ones and the pad after an odd one are skipped, a fmt
  // longer than 16 bytes is accepted, and the last complete data chunk wins over a cut one.
  const Case cases[] = {
      {"plain mono 8-bit", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kData8)), 1, 8000, 8, kData8},
      {"a LIST chunk between fmt and data",
       Riff(Fmt(1, 1, 8000, 8) + Chunk("LIST", "INFOabc") + Chunk("data", kData8)), 1, 8000, 8,
       kData8},
      {"an odd chunk is padded",
       Riff(Chunk("junk", "xyz") + Fmt(1, 1, 8000, 8) + Chunk("data", kData8)), 1, 8000, 8, kData8},
      {"two data chunks: the second plays",
       Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kOther) + Chunk("data", kData8)), 1, 8000, 8,
       kData8},
      {"data before fmt", Riff(Chunk("data", kData8) + Fmt(1, 1, 8000, 8)), 1, 8000, 8, kData8},
      {"a long fmt chunk", Riff(Fmt(1, 2, 22050, 16, 18) + Chunk("data", kData8)), 2, 22050, 16,
       kData8},
      {"a partial frame is cut", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", kData16)), 2, 44100, 16,
       kData16.substr(0, 36)},
      {"a cut last data chunk leaves the earlier one",
       Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kData8) + Chunk("data", kOther, 4000)), 1, 8000, 8,
       kData8},
  };
  for (const Case& c : cases) {
    PcmBuffer pcm;
    ASSERT_TRUE(ParseWav(c.file, pcm)) << c.what;
    EXPECT_EQ(pcm.channels, c.channels) << c.what;
    EXPECT_EQ(pcm.sampleRate, c.rate) << c.what;
    EXPECT_EQ(pcm.bitsPerSample, c.bits) << c.what;
    // The bytes must come back unchanged, so each case names exactly the data it expects.
    EXPECT_EQ(std::string(pcm.bytes.begin(), pcm.bytes.end()), c.data) << c.what;
  }
}

TEST(ParseWav, RejectsFilesOutsideThePcmSubset) {
  // Each case differs from this file in one thing; 43 bytes is one short of the 44-byte header,
  // and a data size past the end must be refused even when, as with 0xfffffff8, it wraps a 32-bit
  // sum.
  const std::string good = Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kData8));
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"43 bytes", good.substr(0, 43)},
      {"not RIFF", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kData8), "RIFX")},
      {"not WAVE", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kData8), "RIFF", "AVI ")},
      {"44 bytes with an empty data chunk", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", ""))},
      {"fmt of 14 bytes", Riff(Fmt(1, 1, 8000, 8, 14) + Chunk("data", kData8))},
      {"float samples", Riff(Fmt(3, 1, 8000, 32) + Chunk("data", kData8))},
      {"extensible format", Riff(Fmt(0xfffe, 1, 8000, 16) + Chunk("data", kData8))},
      {"24-bit", Riff(Fmt(1, 1, 8000, 24) + Chunk("data", kData8))},
      {"no channels", Riff(Fmt(1, 0, 8000, 8) + Chunk("data", kData8))},
      {"rate 0", Riff(Fmt(1, 1, 0, 8) + Chunk("data", kData8))},
      {"no fmt", Riff(Chunk("data", kData8) + Chunk("data", kData8))},
      {"data longer than the file", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kData8, 4000))},
      {"a size that wraps 32 bits", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kData8, 0xfffffff8u))},
      {"less than one frame",
       Riff(Fmt(1, 2, 8000, 16) + Chunk("data", "abc") + Chunk("pad!", kOther))},
  };
  for (const auto& c : cases) {
    PcmBuffer pcm;
    EXPECT_FALSE(ParseWav(c.file, pcm)) << c.what;
  }
}

// Seconds of a stereo tone at 22050 Hz, encoded by the content tool's encoder.
std::string ToneOgg(int seconds, int rate = 22050) {
  // Two floats per frame, left then right; the left tone peaks at half scale, which the decoding
  // test checks.
  std::vector<float> samples(static_cast<std::size_t>(rate) * seconds * 2);
  for (std::size_t f = 0; f < samples.size() / 2; ++f) {
    samples[2 * f] = 0.5f * static_cast<float>(std::sin(f * 0.1));
    samples[2 * f + 1] = 0.25f * static_cast<float>(std::sin(f * 0.05));
  }
  return EncodeVorbis(samples, 2, rate, 0.3f);
}

TEST(DecodeOgg, DecodesAWholeStream) {
  const std::string ogg = ToneOgg(2);
  PcmBuffer pcm;
  ASSERT_TRUE(DecodeOgg(ogg, pcm));
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.sampleRate, 22050);
  EXPECT_EQ(pcm.bitsPerSample, 16);
  // Two seconds at 22050 frames a second must give 44100 frames exactly.
  EXPECT_EQ(pcm.Frames(), 2u * 22050) << "every frame comes back, no more";
  // The left channel keeps its amplitude of half the full scale.
  std::int16_t peak = 0;
  for (std::size_t f = 0; f < pcm.Frames(); ++f) {
    std::int16_t left;
    // Frames are two 16-bit samples, 4 bytes, so the left sample of frame f starts at f * 4.
    std::memcpy(&left, &pcm.bytes[f * 4], 2);
    peak = std::max<std::int16_t>(peak, left);
  }
  // Half of 32768 is 16384; the margin allows for the lossy encoding.
  EXPECT_NEAR(peak, 16384, 1200);
}

TEST(DecodeOgg, ACutStreamGivesItsFirstPartAndNoiseFails) {
  // Long enough for several pages, so that the cut leaves whole pages of audio before it.
  const std::string ogg = ToneOgg(8);
  PcmBuffer cut;
  // Three quarters of an 8 s stream must give more than 2 s and less than the full 8.
  ASSERT_TRUE(DecodeOgg(ogg.substr(0, ogg.size() * 3 / 4), cut))
      << "the part before the cut is kept";
  EXPECT_GT(cut.Frames(), 2u * 22050);
  EXPECT_LT(cut.Frames(), 8u * 22050);
  // Begins with the Ogg capture pattern but carries no Vorbis stream.
  std::string notVorbis = "OggS" + std::string(200, '\x01');
  // Too short, not Vorbis, not Ogg at all, and empty input must each fail.
  for (const std::string& bad :
       {ogg.substr(0, 100), notVorbis, std::string("RIFF"), std::string()}) {
    PcmBuffer pcm;
    EXPECT_FALSE(DecodeOgg(bad, pcm)) << bad.size() << " bytes";
  }
}

// The mixer plays mono and stereo from 8000 to 48000 frames a second: other layouts are
// refused with the reason, an Ogg stream before any of it is decoded.
TEST(DecodeOgg, LayoutsTheMixerDoesNotPlayAreRefusedWithTheReason) {
  const std::string data(64, '\0');
  // The Ogg case is 4410 frames of six channels, 0.2 s at 22050 frames a second.
  const struct {
    const char* what;
    std::string file;
    bool ogg;
    const char* why;
  } cases[] = {
      {"8-channel WAV", Riff(Fmt(1, 8, 22050, 16) + Chunk("data", data)), false,
       "8 channels, the mixer plays mono or stereo"},
      {"96 kHz WAV", Riff(Fmt(1, 1, 96000, 16) + Chunk("data", data)), false,
       "96000 frames a second, the mixer plays 8000 to 48000"},
      {"4 kHz WAV", Riff(Fmt(1, 2, 4000, 8) + Chunk("data", data)), false,
       "4000 frames a second, the mixer plays 8000 to 48000"},
      {"6-channel Ogg", EncodeVorbis(std::vector<float>(6 * 4410, 0.1f), 6, 22050, 0.1f), true,
       "6 channels, the mixer plays mono or stereo"},
  };
  // Each refusal must give the exact reason and leave pcm.bytes empty.
  for (const auto& c : cases) {
    PcmBuffer pcm;
    std::string why;
    EXPECT_FALSE(c.ogg ? DecodeOgg(c.file, pcm, &why) : ParseWav(c.file, pcm, &why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    EXPECT_TRUE(pcm.bytes.empty()) << c.what;
  }
  // Stereo at 48000 is the top of the accepted range and must pass.
  PcmBuffer edge;
  EXPECT_TRUE(ParseWav(Riff(Fmt(1, 2, 48000, 16) + Chunk("data", data)), edge));
}

TEST(ReadSoundFile, TakesRegularNonEmptyFilesOnly) {
  TempDir dir;
  std::string bytes;
  // A short regular file is read back byte for byte; an empty one is refused.
  EXPECT_TRUE(ReadSoundFile(dir.Write("a.wav", "abc"), bytes));
  EXPECT_EQ(bytes, "abc");
  EXPECT_FALSE(ReadSoundFile(dir.Write("empty.wav", ""), bytes));
  EXPECT_FALSE(ReadSoundFile(dir.Path(), bytes)) << "a list line without [file] names the folder";
  EXPECT_FALSE(ReadSoundFile(dir.File("missing.wav"), bytes));
  // mkfifo makes a named pipe with owner-only access, which is not a regular file and must be
  // refused.
  ASSERT_EQ(mkfifo(dir.File("pipe.wav").c_str(), 0600), 0);
  EXPECT_FALSE(ReadSoundFile(dir.File("pipe.wav"), bytes)) << "a pipe is never waited on";
  // resize_file stretches a one-byte file to one byte past kMaxSoundFileBytes, testing the limit
  // without building that content in memory.
  std::filesystem::resize_file(dir.Write("huge.wav", "x"), kMaxSoundFileBytes + 1);
  EXPECT_FALSE(ReadSoundFile(dir.File("huge.wav"), bytes));
}

}  // namespace
