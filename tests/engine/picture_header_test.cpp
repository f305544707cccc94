// Picture sizes read from file headers, and the engine refusing to decode a
// picture that declares more pixels than its budget, or a downloaded file that
// is no PNG or JPEG, while such a file among the resources still loads.
#include "engine/picture_header.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>

#include "engine/display.h"
#include "engine/image.h"
#include "engine/testing.h"

namespace eng {
namespace {

// Most significant byte first, as PNG stores its integers: 1365 (0x555) becomes 00 00 05 55.
void put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& png, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum covers type and data; joining those two
  // in body lets one crc32 call span both.
  put32(png, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

/// A whole, valid grey PNG of w × h (compressed rows of zeros: small however large).
std::string greyPng(uint32_t w, uint32_t h) {
  std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  // The explicit length keeps the zero bytes, which would otherwise end the literal after its
  // first byte. With the two sizes these five make the 13 bytes of IHDR: 8 bits a sample, grey, no
  // interlacing.
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);
  chunk(png, "IHDR", ihdr);
  // Each row is a filter byte (0, none) and w grey bytes, so 4096 × 4097 takes 4097 * 4097 =
  // 16,785,409 bytes before packing.
  const std::string rows((w + 1) * size_t{h}, '\0');
  uLongf len = compressBound(rows.size());
  std::string packed(len, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &len, reinterpret_cast<const Bytef*>(rows.data()), rows.size(),
            Z_BEST_SPEED);
  // compress2 has replaced the worst-case len with the real one; without the cut, IDAT would end
  // in padding.
  packed.resize(len);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

/// A JPEG's opening segments: SOI, an APP0 of 14 data bytes, then a baseline frame header.
std::string jpegHead(uint16_t w, uint16_t h) {
  std::string j("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  j += std::string("\xFF\xC0\x00\x11\x08", 5);
  // A JPEG frame header holds the height before the width, high byte first: 640 × 480 gives 01 E0
  // 02 80.
  j += static_cast<char>(h >> 8);
  j += static_cast<char>(h & 0xFF);
  j += static_cast<char>(w >> 8);
  j += static_cast<char>(w & 0xFF);
  return j + std::string(12, '\0') + "\xFF\xD9";
}

/// A 2 × 2 24-bit BMP: a picture SDL decodes that is neither PNG nor JPEG.
std::string bmp() {
  std::string b = "BM";
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // File size: 14 + 40 bytes of headers, then 16 of pixels, as each row of 2 × 3 bytes is padded
  // to 8.
  le32(54 + 16);
  le32(0);
  le32(54);
  le32(40);
  le32(2);
  le32(2);
  b += std::string("\x01\x00\x18\x00", 4);
  le32(0);
  le32(16);
  for (int i = 0; i < 4; ++i) le32(0);
  return b + std::string(16, '\x7f');
}

// Replaces what the path held, so one file can serve case after case with no bytes left from a
// longer one.
void write(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(PictureHeader, SizesComeFromTheHeaderAndCutFilesAreKnown) {
  testing::TempDir dir;
  const std::string png = greyPng(1365, 768);
  // Size and wholeness are judged apart. A PNG's first 33 bytes (8 of signature, 25 of IHDR chunk)
  // give the size of a cut file; a JPEG's first 22 stop just after the frame header's marker,
  // before its size.
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<PictureSize> size;
    bool whole;
  } cases[] = {
      {"png", png, PictureSize{1365, 768}, true},
      {"png cut short", png.substr(0, png.size() - 1), PictureSize{1365, 768}, false},
      {"png header only", png.substr(0, 33), PictureSize{1365, 768}, false},
      {"png of zero width", greyPng(0, 5), std::nullopt, true},
      {"jpeg", jpegHead(640, 480), PictureSize{640, 480}, true},
      {"jpeg cut in its segments", jpegHead(640, 480).substr(0, 22), std::nullopt, false},
      {"an error page", "<html><body>Sign in</body></html>", std::nullopt, false},
      {"bmp", bmp(), std::nullopt, false},
      {"empty", "", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(dir.file("p"), c.bytes);
    EXPECT_EQ(pictureSize(dir.file("p")), c.size);
    EXPECT_EQ(pictureEndsWhole(dir.file("p")), c.whole);
  }
  // The limit itself passes: 4096 * 4096 = 16,777,216 pixels, and one more column is too much.
  EXPECT_TRUE(withinPixelBudget({4096, 4096}));
  EXPECT_FALSE(withinPixelBudget({4097, 4096}));
  EXPECT_FALSE(withinPixelBudget({20000, 20000}));
}

TEST(PictureHeader, TheEngineDecodesNoPictureBeyondItsBudgetNorADownloadOfAnotherKind) {
  testing::TempDir res("plumora-res");
  testing::TestEngine t(res.path());
  struct Case {
    const char* what;
    std::string bytes;
    BaseDir base;
    bool loads;
  } cases[] = {
      {"downloaded png within the budget", greyPng(64, 64), BaseDir::documents, true},
      {"downloaded png one row beyond it", greyPng(4096, 4097), BaseDir::documents, false},
      {"installed png beyond it", greyPng(4097, 4096), BaseDir::resources, false},
      {"downloaded bmp", bmp(), BaseDir::documents, false},
      {"installed bmp", bmp(), BaseDir::resources, true},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The extension names no format, so the kind has to come from the bytes, and a fresh name
    // keeps each case apart from the pictures before it.
    const std::string name = "images/p" + std::to_string(i++) + ".img";
    write((c.base == BaseDir::documents ? t.docs.file(name) : res.file(name)), c.bytes);
    auto image = t->display().newImage(nullptr, name, c.base);
    // A refused picture still yields an object; only loaded() tells the outcome.
    ASSERT_TRUE(image);
    EXPECT_EQ(image->loaded(), c.loads);
  }
}

}  // namespace
}  // namespace eng
