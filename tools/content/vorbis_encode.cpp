/*
 * Encodes float samples into the bytes of an Ogg Vorbis file with libvorbis. EncodeVorbis sets up
 * a VBR encoder, and WriteHeaders puts the three header packets on pages of their own. The samples
 * then go in, kBlockFrames frames at a time, and after each block Drain turns the finished blocks
 * into packets and appends each full page to the string. Marking the end of the stream, a last
 * Drain and a flush write out what remains.
 */
#include "vorbis_encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// The serial number is a constant rather than a random one, so the same samples give the same
// bytes.
constexpr int kSerialNumber = 0x676c6973;
constexpr int kBlockFrames = 1024;

void AppendPage(const ogg_page& page, std::string& out) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// Moves every finished packet into the stream and every full page into `out`.
void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::string& out) {
  ogg_packet packet;
  ogg_page page;
  // blockout returns 1 while a block is ready. Analysis with a null packet leaves packet output to
  // the bitrate manager, so the packets are taken from flushpacket.
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(page, out);
    }
  }
}

void WriteHeaders(vorbis_dsp_state& dsp, ogg_stream_state& stream, std::string& out) {
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "glissade-content");
  ogg_packet id, comments, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
  ogg_stream_packetin(&stream, &id);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  // Flushing forces the headers onto pages of their own, so the first audio packet begins a fresh
  // page, as the Ogg Vorbis format requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);
  vorbis_comment_clear(&comment);
}

void Feed(vorbis_dsp_state& dsp, const float* samples, int frames, int channels) {
  float** buffer = vorbis_analysis_buffer(&dsp, frames);
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      // Values outside -1..1 are clipped before they reach the encoder.
      buffer[c][f] = std::clamp(samples[f * channels + c], -1.0f, 1.0f);
    }
  }
  vorbis_analysis_wrote(&dsp, frames);
}

}  // namespace

std::string EncodeVorbis(const std::vector<float>& samples, int channels, int sampleRate,
                         float quality) {
  std::string out;
  vorbis_info info;
  vorbis_info_init(&info);
  // Refusing fewer than one channel here also keeps the division by channels below from dividing
  // by zero.
  if (channels < 1 || vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_init(&stream, kSerialNumber);
  WriteHeaders(dsp, stream, out);
  // A trailing incomplete frame is dropped: 7 samples in 2 channels give 3 frames.
  const int frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
  for (int at = 0; at < frames; at += kBlockFrames) {
    const int n = std::min(kBlockFrames, frames - at);
    Feed(dsp, samples.data() + static_cast<std::size_t>(at) * channels, n, channels);
    Drain(dsp, block, stream, out);
  }
  // Writing zero frames marks the end of the stream, so the encoder releases its last partial
  // block to the Drain that follows.
  vorbis_analysis_wrote(&dsp, 0);
  Drain(dsp, block, stream, out);
  // This flush writes the final page even though it is not full.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_info_clear(&info);
  return out;
}
