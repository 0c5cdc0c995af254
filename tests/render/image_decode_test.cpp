/*
 * Checks that DecodeImage refuses damaged, lying, non-PNG, missing and non-regular files, and
 * decodes an honest PNG. Each refusal case writes crafted bytes into a temporary folder, decodes
 * them, and expects the outputs left untouched plus one log line of the form "picture <path>
 * refused: <reason>". The message log is cleared before each decode, so RefusalOf sees only that
 * decode's lines. The honest case also reads the header back through ReadImageHeader and expects
 * no message at all.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "data/message_log.h"
#include "render/texture.h"
#include "support/pixels.h"
#include "support/png_bytes.h"
#include "support/temp_dir.h"

namespace {

// The one message a refused picture leaves, or "" when none names it.
std::string RefusalOf(const std::string& path) {
  for (const auto& line : MessageLog()) {
    if (line.rfind("picture " + path + " refused: ", 0) == 0) return line;
  }
  return "";
}

// Pixel i gets red i*37, green i*11 and blue i, each cut to a byte, with opaque alpha. The file's
// bytes are returned so that a test can cut them short.
std::string ValidPng(const TempDir& dir, int w, int h) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < w * h; ++i) {
    px.insert(px.end(), {static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11),
                         static_cast<std::uint8_t>(i), 255});
  }
  WritePng(dir.File("valid.png"), w, h, px);
  return dir.Read("valid.png");
}

TEST(PictureRefusal, EveryBadPictureIsRefusedWithItsPathAndReason) {
  TempDir dir;
  const std::string valid = ValidPng(dir, 64, 64);
  // Twelve bytes of IDAT: the whole file is 69 bytes, as a damaged download may be.
  const std::string tinyBody = PngChunk("IDAT", std::string(12, '\0')) + PngChunk("IEND", "");
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the message after "refused: "
  } cases[] = {
      {"huge_claim.png", PngClaiming(16384, 16384, tinyBody), "16384 x 16384 pixels"},
      {"dishonest.png", PngClaiming(4000, 4000, tinyBody), "more than its 69 bytes can hold"},
      {"too_wide.png", PngClaiming(20000, 2, tinyBody), "larger than 16384 on a side"},
      {"empty_claim.png", PngClaiming(0, 5, tinyBody), "no pixels"},
      {"cut_short.png", valid.substr(0, valid.size() / 2), ""},
      {"not_png.png", "GIF89a and then some bytes of another kind of picture", "not a PNG"},
      {"empty.png", "", "not a PNG"},
  };
  ASSERT_EQ(cases[0].bytes.size(), 69u);
  for (const auto& c : cases) {
    ClearMessageLog();
    const std::string path = dir.Write(c.name, c.bytes);
    // The outputs start at -1 and empty so the test can tell that a refusal wrote neither size nor
    // pixels.
    int w = -1, h = -1;
    std::vector<std::uint8_t> px;
    EXPECT_FALSE(DecodeImage(path, w, h, px)) << c.name;
    EXPECT_EQ(w, -1) << c.name;
    EXPECT_TRUE(px.empty()) << c.name;
    const std::string message = RefusalOf(path);
    EXPECT_NE(message, "") << c.name << " was refused without a message";
    // The cut_short reason is empty, and find("") matches at 0, so for that case only the presence
    // of a message is checked.
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

TEST(PictureRefusal, MissingPipesAndFoldersAreRefusedWithoutWaiting) {
  TempDir dir;
  // A FIFO with no writer would block an ordinary open for reading, so refusing it shows the
  // decoder does not wait on a pipe.
  ASSERT_EQ(mkfifo(dir.File("pipe.png").c_str(), 0600), 0);
  std::filesystem::create_directories(dir.File("folder.png"));
  for (const char* name : {"pipe.png", "folder.png", "missing.png"}) {
    ClearMessageLog();
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    EXPECT_FALSE(DecodeImage(dir.File(name), w, h, px)) << name;
    EXPECT_NE(RefusalOf(dir.File(name)), "") << name;
  }
}

TEST(PictureRefusal, AnHonestPictureDecodesAsWritten) {
  TempDir dir;
  ValidPng(dir, 7, 5);
  ClearMessageLog();
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(DecodeImage(dir.File("valid.png"), w, h, px));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
  ASSERT_EQ(px.size(), 7u * 5u * 4u);
  // Pixel 12 begins at byte 48; 12*37 = 444 cut to a byte gives 188, and 12*11 gives 132.
  EXPECT_EQ(px[4 * 12 + 0], static_cast<std::uint8_t>(12 * 37));
  EXPECT_EQ(px[4 * 12 + 1], static_cast<std::uint8_t>(12 * 11));
  EXPECT_EQ(MessageLog().Count(), 0u);
  ImageHeader header;
  ASSERT_TRUE(ReadImageHeader(dir.File("valid.png"), header));
  EXPECT_EQ(header.width, 7u);
  EXPECT_EQ(header.height, 5u);
  EXPECT_EQ(header.channels, 4);
}

}  // namespace
