// Hand-made PNG files for the loaders' refusal tests: a signature, an IHDR that claims any
// size, and whatever chunks follow, each with its correct CRC.
#pragma once

#include <cstdint>
#include <string>

inline std::uint32_t PngCrc(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

inline std::string BigEndian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
  return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
         BigEndian(PngCrc(type + data));
}

// A PNG whose header claims width x height pixels of 8-bit RGBA, followed by `body` (whole
// chunks, e.g. a short IDAT and the IEND).
inline std::string PngClaiming(std::uint32_t width, std::uint32_t height,
                               const std::string& body = PngChunk("IEND", "")) {
  std::string ihdr = BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + body;
}
