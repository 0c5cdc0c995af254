// PNG decoding. The file is read whole (without blocking, regular files only) and its
// header is checked before libpng is asked for any pixel memory: a picture too large to
// hold, or whose header claims more pixels than the file's bytes can encode, is refused at
// once with a message naming the file and the reason.
#include <png.h>

#include "data/files.h"
#include "data/message_log.h"
#include "render/texture.h"

namespace {

constexpr std::uint32_t kMaxSide = 16384;
// 4096 x 4096 pixels are 64 MiB of RGBA; the largest shipped picture is 1024 x 1024.
constexpr std::uint64_t kMaxPixels = 4096ull * 4096ull;
constexpr std::uint64_t kMaxPngFileBytes = 64ull << 20;
// Deflate turns one byte into at most about 1032: rows that need more than this many times
// the file's size cannot be in the file, whatever its header says.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// Signature (8) + IHDR length and type (8) + IHDR data (13) + CRC (4).
constexpr std::size_t kHeaderBytes = 33;

std::uint32_t BigEndian32(const std::string& b, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i]));
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

int ChannelsOf(int colourType) {
  switch (colourType) {
    case 0:
    case 3:
      return 1;
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 0;
  }
}

// The header as the file states it, or the reason it cannot be read.
bool ParseHeader(const std::string& b, ImageHeader& h, std::string& why) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (b.size() < kHeaderBytes || b.compare(0, 8, kSignature, 8) != 0) {
    why = "not a PNG picture";
    return false;
  }
  if (BigEndian32(b, 8) != 13 || b.compare(12, 4, "IHDR") != 0) {
    why = "damaged PNG header";
    return false;
  }
  h.width = BigEndian32(b, 16);
  h.height = BigEndian32(b, 20);
  h.bitDepth = static_cast<std::uint8_t>(b[24]);
  h.channels = ChannelsOf(static_cast<std::uint8_t>(b[25]));
  const int depth = h.bitDepth;
  if (h.channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)) {
    why = "unknown PNG pixel format";
    return false;
  }
  return true;
}

std::string SizeText(const ImageHeader& h) {
  return std::to_string(h.width) + " x " + std::to_string(h.height);
}

// Empty when a picture of this header can be decoded from `fileBytes` bytes.
std::string RefusalOf(const ImageHeader& h, std::uint64_t fileBytes) {
  if (h.width == 0 || h.height == 0) return "the picture has no pixels (" + SizeText(h) + ")";
  if (h.width > kMaxSide || h.height > kMaxSide) {
    return SizeText(h) + " pixels is larger than " + std::to_string(kMaxSide) + " on a side";
  }
  const std::uint64_t pixels = static_cast<std::uint64_t>(h.width) * h.height;
  if (pixels > kMaxPixels) {
    return SizeText(h) + " pixels is more than the " + std::to_string(kMaxPixels) +
           " a picture may have";
  }
  const std::uint64_t rowBytes =
      1 + (static_cast<std::uint64_t>(h.width) * h.channels * h.bitDepth + 7) / 8;
  if (rowBytes * h.height > fileBytes * kMaxDeflateRatio) {
    return "the header claims " + SizeText(h) + " pixels, more than its " +
           std::to_string(fileBytes) + " bytes can hold";
  }
  return {};
}

// A course's pictures are decoded again each time a course is loaded: a missing or broken
// one is said once a run, not once a race.
void Refuse(const std::string& path, const std::string& why) {
  LogMessageOnce("picture " + path + " refused: " + why);
}

bool ReadPicture(const std::string& path, std::string& bytes) {
  if (ReadWholeFile(path, bytes, kMaxPngFileBytes)) return true;
  Refuse(path, FileExists(path) ? "the file cannot be read" : "no such file");
  return false;
}

std::string MiB(std::uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

// Empty when the decoded picture fits in `room` bytes.
std::string BudgetRefusal(const ImageHeader& h, std::uint64_t room) {
  const std::uint64_t need = static_cast<std::uint64_t>(h.width) * h.height * 4;
  if (need <= room) return {};
  return "its " + SizeText(h) + " pixels need " + MiB(need) + ", more than the " +
         std::to_string(room >> 20) + " MiB left of the game's picture memory";
}

}  // namespace

bool ReadImageHeader(const std::string& path, ImageHeader& header) {
  std::string bytes, why;
  if (!ReadPicture(path, bytes)) return false;
  if (ParseHeader(bytes, header, why)) return true;
  Refuse(path, why);
  return false;
}

bool DecodeImageBytes(const std::string& bytes, const std::string& path, int& width, int& height,
                      std::vector<std::uint8_t>& pixels, std::uint64_t room) {
  ImageHeader header;
  std::string why;
  if (!ParseHeader(bytes, header, why) || !(why = RefusalOf(header, bytes.size())).empty() ||
      !(why = BudgetRefusal(header, room)).empty()) {
    Refuse(path, why);
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    Refuse(path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> decoded(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) {
    Refuse(path, image.message);
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels = std::move(decoded);
  return true;
}

bool DecodeImage(const std::string& path, int& width, int& height,
                 std::vector<std::uint8_t>& pixels, std::uint64_t room) {
  std::string bytes;
  return ReadPicture(path, bytes) && DecodeImageBytes(bytes, path, width, height, pixels, room);
}
