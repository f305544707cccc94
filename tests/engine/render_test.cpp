#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/testing.h"

namespace {

namespace fs = std::filesystem;
using eng::testing::TempDir;
using eng::testing::TestEngine;

struct Rgb {
  int r, g, b;
};

/// Writes a w × h PNG of one colour (or two halves: left colour a, right colour b).
void writePng(const std::string& path, int w, int h, uint32_t left, uint32_t right) {
  eng::testing::Pixels p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.argb.push_back(x < w / 2 ? left : right);
  ASSERT_TRUE(eng::testing::writePng(path, p));
}

/// A captured frame, read back; a pixel it does not have fails the test.
struct Frame {
  explicit Frame(const std::string& path) : pixels(eng::testing::readPicture(path)) {}
  explicit operator bool() const { return pixels.has_value(); }
  int w() const { return pixels->width; }
  int h() const { return pixels->height; }
  Rgb at(int x, int y) const {
    if (!pixels || x < 0 || y < 0 || x >= w() || y >= h()) {
      ADD_FAILURE() << "no pixel (" << x << ", " << y << ") in the captured frame";
      return {-1000, -1000, -1000};
    }
    const uint32_t p = pixels->at(x, y);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
  }
  std::optional<eng::testing::Pixels> pixels;
};

void expectRgb(Rgb got, Rgb want, int tol = 3) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
}

struct Render : ::testing::Test {
  TempDir res{"plumora-res"};
  void SetUp() override {
    writePng(res.file("images/green.png"), 20, 20, 0xFF00FF00, 0xFF00FF00);
    writePng(res.file("images/white.png"), 20, 20, 0xFFFFFFFF, 0xFFFFFFFF);
    writePng(res.file("images/halves.png"), 100, 100, 0xFFFFFFFF, 0xFF000000);
    writePng(res.file("images/tile.png"), 10, 10, 0xFFFF0000, 0xFFFF0000);
    writePng(res.file("images/tile@2x.png"), 20, 20, 0xFF0000FF, 0xFF0000FF);
    fs::create_directories(res.file("fonts"));
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", res.file("fonts/Test-Bold.ttf"));
  }
};

TEST_F(Render, ShapesImagesTintBlendingClipAndAlphaLandOnThePixelsAsked) {
  TestEngine t(res.path());
  auto& d = t->display();
  auto red = d.newRect(nullptr, 100, 100, 50, 50);
  red->setFillColor(1, 0, 0);
  auto img = d.newImageRect(nullptr, "images/green.png", 40, 40);
  img->x = 200;
  img->y = 100;
  auto tinted = d.newImage(nullptr, "images/white.png");
  tinted->x = 300;
  tinted->y = 100;
  tinted->setFillColor(1, 0, 0);
  auto blue = d.newRect(nullptr, 400, 100, 40, 40);
  blue->setFillColor(0, 0, 0.5f);
  auto add = d.newRect(nullptr, 400, 100, 40, 40);
  add->setFillColor(0.5f, 0, 0);
  add->blendMode = eng::BlendMode::add;
  auto box = d.newContainer(nullptr, 40, 40);
  box->x = 500;
  box->y = 100;
  d.newRect(box, 0, 0, 300, 300)->setFillColor(1, 1, 1);
  auto half = d.newGroup();
  half->alpha = 0.5;
  d.newRect(half, 600, 100, 40, 40)->setFillColor(1, 1, 1);
  // An additive outline (the win selectors) over blue: its straight edges add too.
  d.newRect(nullptr, 900, 300, 120, 120)->setFillColor(0, 0, 0.5f);
  auto selector = d.newRoundedRect(nullptr, 900, 300, 100, 100, 10);
  selector->setFillColor(0, 0, 0, 0);
  selector->strokeWidth = 10;
  selector->setStrokeColor(0.5f, 0, 0);
  selector->blendMode = eng::BlendMode::add;
  auto turned = d.newRect(nullptr, 700, 100, 100, 10);
  turned->rotation = 90;
  turned->setFillColor(1, 1, 0);

  const std::string png = t.docs.file("frame.png");
  ASSERT_TRUE(d.capturePng(png));
  Frame f(png);
  ASSERT_TRUE(f);
  EXPECT_EQ(f.w(), 1365);
  EXPECT_EQ(f.h(), 768);
  expectRgb(f.at(100, 100), {255, 0, 0});
  expectRgb(f.at(130, 100), {0, 0, 0});  // past the red rect's right edge
  EXPECT_EQ(img->naturalWidth(), 20);
  EXPECT_EQ(tinted->width(), 20);          // natural size
  expectRgb(f.at(215, 115), {0, 255, 0});  // drawn 40 × 40
  expectRgb(f.at(300, 100), {255, 0, 0});  // white tinted red
  expectRgb(f.at(400, 100), {128, 0, 128}, 4);
  expectRgb(f.at(500, 100), {255, 255, 255});
  expectRgb(f.at(530, 100), {0, 0, 0});  // clipped by the container
  expectRgb(f.at(600, 100), {128, 128, 128}, 4);
  expectRgb(f.at(700, 140), {255, 255, 0});  // turned upright
  expectRgb(f.at(740, 100), {0, 0, 0});
  expectRgb(f.at(900, 250), {128, 0, 128}, 4);  // top edge
  expectRgb(f.at(950, 300), {128, 0, 128}, 4);  // right edge
  expectRgb(f.at(900, 300), {0, 0, 128}, 4);    // inside: no fill
  EXPECT_EQ(d.lastDrawn(), 10);                 // one per visible shape or picture
}

TEST_F(Render, MissingPictureDrawsNothingButKeepsItsSize) {
  TestEngine t(res.path());
  auto& d = t->display();
  auto img = d.newImageRect(nullptr, "images/nothing-here.png", 30, 40);
  img->x = 50;
  img->y = 50;
  auto natural = d.newImage(nullptr, "images/nothing-here.png");
  EXPECT_FALSE(img->loaded());
  EXPECT_EQ(img->width(), 30);
  EXPECT_EQ(img->height(), 40);
  EXPECT_EQ(natural->width(), 0);
  const eng::Bounds b = img->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 35);
  EXPECT_DOUBLE_EQ(b.yMax, 70);
  const std::string png = t.docs.file("missing.png");
  ASSERT_TRUE(d.capturePng(png));
  expectRgb(Frame(png).at(50, 50), {0, 0, 0});
}

TEST_F(Render, UnknownFontFallsBackToTheDefaultAndStillDraws) {
  TestEngine t(res.path());
  auto& d = t->display();
  eng::TextDef def;
  def.text = "WIN 1,000";
  def.fontSize = 40;
  def.font = "Test-Bold";
  auto known = d.newText(nullptr, def);
  def.font = "NoSuchFont";
  auto unknown = d.newText(nullptr, def);
  unknown->x = 400;
  unknown->y = 300;
  EXPECT_TRUE(known->usesAskedFont());
  EXPECT_FALSE(unknown->usesAskedFont());
  EXPECT_GT(unknown->width(), 60);
  EXPECT_GT(unknown->height(), 30);
  const std::string png = t.docs.file("text.png");
  ASSERT_TRUE(d.capturePng(png));
  Frame f(png);
  int lit = 0;
  const eng::Bounds b = unknown->contentBounds();
  for (int y = int(b.yMin); y < int(b.yMax); ++y)
    for (int x = int(b.xMin); x < int(b.xMax); ++x) lit += f.at(x, y).r > 128;
  EXPECT_GT(lit, 100);
  // Changing the string re-measures it.
  const double w = unknown->width();
  unknown->setText("WIN 1,000,000");
  EXPECT_GT(unknown->width(), w);
}

TEST_F(Render, WrappedTextsBreakBetweenWordsAndAnyLengthStaysBounded) {
  TestEngine t(res.path());
  auto& d = t->display();
  auto text = [&](const std::string& s, double width = 0) {
    eng::TextDef def;
    def.text = s;
    def.fontSize = 20;
    def.font = "Test-Bold";
    def.width = width;
    return d.newText(nullptr, def);
  };
  const double line = text("Ag")->height();
  const double twoLines = text("Ag\nAg")->height();
  const double skip = twoLines - line;
  ASSERT_GT(skip, 0);
  const double word = text("WWWW")->width();
  struct Case {
    const char* what;
    std::string s;
    double width;
    int lines;
  } cases[] = {
      {"fits", "WWWW WWWW", 3 * word, 1},
      {"breaks between words", "WWWW WWWW WWWW", 1.5 * word, 3},
      {"a line break starts a line", "WWWW\nWWWW", 3 * word, 2},
      {"a word wider than the box breaks inside", "WWWWWWWWWWWW", 1.2 * word, 3},
      {"unwrapped keeps its lines", "WWWW WWWW\nW", 0, 2},
  };
  for (const Case& c : cases) EXPECT_NEAR(text(c.s, c.width)->height(), line + (c.lines - 1) * skip, 0.5) << c.what;

  // Megabytes of text: drawn without overflowing the stack, cut to what a picture can hold.
  std::string words;
  while (words.size() < (15u << 20)) words += "WWWW ";
  auto huge = text(words, 300);
  EXPECT_GT(huge->height(), 100 * skip);
  EXPECT_LE(huge->height(), 16384 + 1e-6);
  auto longLine = text(std::string(15u << 20, 'W'));
  EXPECT_GT(longLine->width(), 1000);
  EXPECT_LE(longLine->width(), 16384 + 1e-6);
  const std::string png = t.docs.file("long-text.png");
  ASSERT_TRUE(d.capturePng(png));
}

TEST_F(Render, DenseScreensChooseTheDoubleSizePicture) {
  eng::EngineConfig cfg = eng::testing::headlessConfig("", res.path());
  cfg.windowW = 2730;
  cfg.windowH = 1536;
  TestEngine t(cfg);
  auto& d = t->display();
  d.configure(1365, 768, 2730, 1536);
  EXPECT_DOUBLE_EQ(d.contentScale(), 2);
  auto img = d.newImage(nullptr, "images/tile.png");
  img->x = 100;
  img->y = 100;
  EXPECT_EQ(img->width(), 10);  // 20 pixels at 2 per unit
  EXPECT_NE(img->file().find("tile@2x.png"), std::string::npos);
  const std::string png = t.docs.file("dense.png");
  ASSERT_TRUE(d.capturePng(png));
  expectRgb(Frame(png).at(200, 200), {0, 0, 255});

  // Fill and crop: a 4:3 window shows the middle of a 16:9 content area, scaled to its height.
  d.configure(1365, 768, 1024, 768);
  EXPECT_DOUBLE_EQ(d.contentScale(), 1);
  const eng::Bounds v = d.visibleBounds();
  EXPECT_NEAR(v.xMin, (1365 - 1024) / 2.0, 1e-9);
  EXPECT_NEAR(v.width(), 1024, 1e-9);
  EXPECT_EQ(d.newImage(nullptr, "images/tile.png")->width(), 10);  // the plain picture now
}

TEST_F(Render, MaskShowsTheObjectOnlyWhereTheMaskIsLight) {
  TestEngine t(res.path());
  auto& d = t->display();
  auto bar = d.newRect(nullptr, 200, 200, 100, 100);
  bar->setFillColor(0, 1, 0);
  bar->setMask("images/halves.png");
  const std::string png = t.docs.file("mask.png");
  ASSERT_TRUE(d.capturePng(png));
  Frame f(png);
  expectRgb(f.at(170, 200), {0, 255, 0});
  expectRgb(f.at(230, 200), {0, 0, 0});
  // The mask moves with maskX: now the right half shows.
  bar->maskX = 50;
  ASSERT_TRUE(d.capturePng(png));
  Frame g(png);
  expectRgb(g.at(170, 200), {0, 0, 0});
  expectRgb(g.at(230, 200), {0, 255, 0});
}

TEST_F(Render, JpegOfAGroupCoversItsBounds) {
  TestEngine t(res.path());
  auto& d = t->display();
  auto g = d.newGroup();
  d.newRect(g, 100, 100, 200, 100)->setFillColor(1, 1, 1);
  const std::string jpg = t.docs.file("group.jpg");
  ASSERT_TRUE(d.captureJpeg(jpg, g));
  Frame f(jpg);
  ASSERT_TRUE(f);
  EXPECT_EQ(f.w(), 200);
  EXPECT_EQ(f.h(), 100);
  expectRgb(f.at(100, 50), {255, 255, 255}, 8);
}

}  // namespace
