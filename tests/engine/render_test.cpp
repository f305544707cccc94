#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

TEST_F(Render, PreloadedPicturesDrawAsPicturesLoadedOnTheFrame) {
  for (const int density : {1, 2}) {
    eng::EngineConfig cfg = eng::testing::headlessConfig("", res.path());
    cfg.windowW = 1365 * density;
    cfg.windowH = 768 * density;
    TestEngine t(cfg);
    auto& d = t->display();
    d.configure(1365, 768, cfg.windowW, cfg.windowH);
    // Decoded on the worker while the frame goes on; a missing file is no error.
    d.preload({"images/tile.png", "images/green.png", "images/nothing-here.png"});
    auto tile = d.newImage(nullptr, "images/tile.png");
    tile->x = tile->y = 100;
    auto green = d.newImageRect(nullptr, "images/green.png", 40, 40);
    green->x = green->y = 200;
    auto missing = d.newImage(nullptr, "images/nothing-here.png");
    EXPECT_TRUE(tile->loaded());
    EXPECT_EQ(tile->width(), 10);  // the "@2x" file counts half on the dense screen
    EXPECT_FALSE(missing->loaded());
    const std::string png = t.docs.file("preloaded.png");
    ASSERT_TRUE(d.capturePng(png));
    Frame f(png);
    expectRgb(f.at(100 * density, 100 * density), density == 2 ? Rgb{0, 0, 255} : Rgb{255, 0, 0});
    expectRgb(f.at(210 * density, 210 * density), {0, 255, 0});
  }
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

namespace smooth {

/// Shades of red in a pixel box: how many are neither off nor full, and their sum as coverage.
struct Coverage {
  int partial = 0;
  double sum = 0;
};

Coverage redCoverage(const Frame& f, int x0, int y0, int x1, int y1) {
  Coverage c;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int r = f.at(x, y).r;
      c.partial += r > 12 && r < 243;
      c.sum += r / 255.0;
    }
  return c;
}

struct Case {
  const char* what;
  std::function<void(eng::Display&)> build;  // draws red on black inside the box below
  int x0, y0, x1, y1;
  double area;  // exact covered area in pixels; 0: not checked (pictures)
};

}  // namespace smooth

TEST_F(Render, AntiAliasingSmoothsShapeEdgesAndFiltersScaledOrTurnedPictures) {
  writePng(res.file("images/redblack.png"), 10, 10, 0xFFFF0000, 0xFF000000);
  const double pi = 3.14159265358979323846;
  const std::vector<smooth::Case> cases = {
      {"rounded rectangle",
       [](eng::Display& d) { d.newRoundedRect(nullptr, 200.3, 200.6, 200, 80, 20)->setFillColor(1, 0, 0); }, 90, 150,
       310, 250, 200 * 80 - (4 - pi) * 400},
      {"circle", [](eng::Display& d) { d.newCircle(nullptr, 500.4, 200.2, 40)->setFillColor(1, 0, 0); }, 450, 150, 550,
       250, pi * 1600},
      {"rounded outline",
       [](eng::Display& d) {
         auto o = d.newRoundedRect(nullptr, 800.5, 200.5, 120, 120, 30);
         o->setFillColor(0, 0, 0, 0);
         o->strokeWidth = 4;
         o->setStrokeColor(1, 0, 0);
       },
       730, 130, 870, 270, (124 * 124 - (4 - pi) * 32 * 32) - (116 * 116 - (4 - pi) * 28 * 28)},
      {"turned rectangle",
       [](eng::Display& d) {
         auto r = d.newRect(nullptr, 1100, 200, 100, 60);
         r->rotation = 30;
         r->setFillColor(1, 0, 0);
       },
       1020, 130, 1180, 270, 6000},
      {"slanted line",
       [](eng::Display& d) {
         auto l = d.newLine(nullptr, {{100, 400}, {300, 480}});
         l->strokeWidth = 6;
         l->setStrokeColor(1, 0, 0);
       },
       90, 380, 310, 500, 6 * std::hypot(200, 80)},
      {"stretched picture",
       [](eng::Display& d) {
         auto i = d.newImageRect(nullptr, "images/redblack.png", 70, 70);
         i->x = 500;
         i->y = 450;
       },
       465, 415, 535, 485, 0},
      {"turned picture (the spinner)",
       [](eng::Display& d) {
         auto i = d.newImageRect(nullptr, "images/redblack.png", 10, 10);
         i->xScale = i->yScale = 6;
         i->x = 800;
         i->y = 450;
         i->rotation = 20;
       },
       750, 400, 850, 500, 0},
  };
  for (const bool on : {true, false}) {
    TestEngine t(res.path());
    auto& d = t->display();
    d.setAntiAlias(on);
    for (const auto& c : cases) c.build(d);
    const std::string png = t.docs.file(on ? "smooth.png" : "stepped.png");
    ASSERT_TRUE(d.capturePng(png));
    Frame f(png);
    ASSERT_TRUE(f);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (on ? ", anti-aliased" : ", stepped"));
      const smooth::Coverage got = smooth::redCoverage(f, c.x0, c.y0, c.x1, c.y1);
      if (on) {
        // Edges in shades, and the soft edge neither grows nor shrinks the shape.
        EXPECT_GT(got.partial, 20);
        if (c.area > 0) EXPECT_NEAR(got.sum, c.area, c.area * 0.05 + 3);
      } else {
        EXPECT_EQ(got.partial, 0);
      }
    }
  }
}

namespace same {

/// The background of writePictures over the whole screen, laid 2 units taller than itself.
void background(eng::Display& d, const eng::GroupRef& parent = nullptr) {
  auto bg = d.newImageRect(parent, "images/bg.png", 1365, 770);
  bg->x = 682.5;
  bg->y = 384;
}

/// A scene of the drawing shortcuts' cases, from pictures made here: a full-screen background
/// laid 2 units taller than itself, a one-colour dim picture stretched over everything, a
/// frame picture with an empty middle (at its size and scaled) and a translucent one-colour
/// picture stretched.
void writePictures(const TempDir& res) {
  eng::testing::Pixels bg;
  bg.width = 1365;
  bg.height = 768;
  for (int y = 0; y < bg.height; ++y)
    for (int x = 0; x < bg.width; ++x) {
      const int r = x * 255 / 1364, g = y * 255 / 767;
      const int b = int(128 + 100 * std::sin(x / 60.0) * std::cos(y / 45.0));
      bg.argb.push_back(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
    }
  ASSERT_TRUE(eng::testing::writePng(res.file("images/bg.png"), bg));
  eng::testing::Pixels frame;
  frame.width = 400;
  frame.height = 300;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const int edge = std::min({x, y, frame.width - 1 - x, frame.height - 1 - y});
      uint32_t p = 0;  // the empty middle
      if (edge < 24) p = 0xFFD0A040;
      if (edge >= 24 && edge < 30) p = uint32_t(255 - (edge - 24) * 40) << 24 | 0x00F0E0A0;  // soft inner rim
      frame.argb.push_back(p);
    }
  ASSERT_TRUE(eng::testing::writePng(res.file("images/frame.png"), frame));
  eng::testing::Pixels dim;
  dim.width = dim.height = 16;
  dim.argb.assign(256, 0xFF000000);
  ASSERT_TRUE(eng::testing::writePng(res.file("images/dim.png"), dim));
  dim.argb.assign(256, 0x8040A0FF);
  ASSERT_TRUE(eng::testing::writePng(res.file("images/glass.png"), dim));
}

void buildScene(eng::Display& d) {
  same::background(d);
  auto frame = d.newImage(nullptr, "images/frame.png");
  frame->x = 300;
  frame->y = 250;
  auto big = d.newImage(nullptr, "images/frame.png");
  big->x = 950;
  big->y = 420;
  big->xScale = big->yScale = 1.5;
  auto glass = d.newImageRect(nullptr, "images/glass.png", 300, 200);
  glass->x = 300;
  glass->y = 600;
  auto dim = d.newImageRect(nullptr, "images/dim.png", 1365, 770);
  dim->x = 682.5;
  dim->y = 384;
  dim->alpha = 0.4;
}

}  // namespace same

/// Compares a captured frame with a reference picture rendered by the drawing as it was
/// before its shortcuts: a picture may move by up to a pixel, never lose or gain a part.
/// PLUMORA_WRITE_REFERENCE=1 writes the reference instead.
void expectLikeReference(const std::string& png, const std::string& name, int worstAllowed = 24) {
  const std::string reference = std::string(PLUMORA_SOURCE_DIR) + "/tests/engine/data/" + name + ".png";
  if (std::getenv("PLUMORA_WRITE_REFERENCE")) fs::copy_file(png, reference, fs::copy_options::overwrite_existing);
  const auto want = eng::testing::readPicture(reference);
  const auto got = eng::testing::readPicture(png);
  ASSERT_TRUE(want && got) << name;
  ASSERT_EQ(got->width, want->width);
  ASSERT_EQ(got->height, want->height);
  int worst = 0;
  double sum = 0;
  for (size_t i = 0; i < got->argb.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int diff = std::abs(int((got->argb[i] >> shift) & 0xFF) - int((want->argb[i] >> shift) & 0xFF));
      worst = std::max(worst, diff);
      sum += diff;
    }
  const double mean = sum / (3.0 * double(got->argb.size()));
  EXPECT_LE(worst, worstAllowed) << name;
  EXPECT_LT(mean, 0.6) << name;
  // What was drawn, kept in the temporary folder to look at.
  if (worst > worstAllowed || mean >= 0.6)
    fs::copy_file(png, fs::temp_directory_path() / (name + "-drawn.png"), fs::copy_options::overwrite_existing);
}

/// A picture placed at a size of its own: turned, faded, tinted or not.
struct Placed {
  double x, y, w, h, rotation;
  float alpha;
  bool tint;
};

void place(eng::Display& d, const std::string& path, std::initializer_list<Placed> placed) {
  for (const auto& p : placed) {
    auto i = d.newImageRect(nullptr, path, p.w, p.h);
    i->x = p.x;
    i->y = p.y;
    i->rotation = p.rotation;
    i->alpha = p.alpha;
    if (p.tint) i->setFillColor(1, 0.6f, 0.3f);
  }
}

TEST_F(Render, DrawingShortcutsKeepThePictureAsItWas) {
  same::writePictures(res);
  TestEngine t(res.path());
  same::buildScene(t->display());
  const std::string png = t.docs.file("shortcuts.png");
  ASSERT_TRUE(t->display().capturePng(png));
  expectLikeReference(png, "shortcuts_reference");
}

TEST_F(Render, SmallPicturesDrawnScaledFrameAfterFrameLookAsStretchedEachTime) {
  eng::testing::Pixels icon;
  icon.width = icon.height = 64;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int d = std::abs(x - 32) + std::abs(y - 32);
      const uint32_t a = d < 28 ? 255 : d < 34 ? uint32_t(255 - (d - 28) * 40) : 0;
      icon.argb.push_back(a << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x60);
    }
  ASSERT_TRUE(eng::testing::writePng(res.file("images/icon.png"), icon));
  TestEngine t(res.path());
  auto& d = t->display();
  d.newRect(nullptr, 682.5, 384, 1365, 768)->setFillColor(0.3f, 0.3f, 0.35f);
  const struct {
    double x, size;
    float alpha;
    bool tint;
  } placed[] = {{100, 40, 1, false}, {200, 100, 1, false}, {350, 76, 0.6f, false}, {500, 90, 1, true}};
  for (const auto& p : placed) {
    auto i = d.newImageRect(nullptr, "images/icon.png", p.size, p.size);
    i->x = p.x;
    i->y = 200;
    i->alpha = p.alpha;
    if (p.tint) i->setFillColor(1, 0.5f, 0.2f);
  }
  const std::string png = t.docs.file("scaled.png");
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(d.capturePng(png));
    expectLikeReference(png, "scaled_pictures_reference");
  }
}

TEST_F(Render, AStillSceneAndAFadingOneLookAsWhenDrawnObjectByObject) {
  same::writePictures(res);
  TestEngine t(res.path());
  auto& d = t->display();
  auto scene = d.newGroup();
  scene->cacheWhenStill = true;  // as scene views are
  auto bg = d.newImageRect(scene, "images/bg.png", 1365, 770);
  bg->x = 682.5;
  bg->y = 384;
  auto frame = d.newImage(scene, "images/frame.png");
  frame->x = 300;
  frame->y = 250;
  auto badge = d.newRoundedRect(scene, 900, 500, 240, 90, 20);
  badge->setFillColor(0.9f, 0.2f, 0.3f, 0.8f);
  eng::TextDef def;
  def.text = "BIG WIN";
  def.font = "Test-Bold";
  def.fontSize = 48;
  auto label = d.newText(scene, def);
  label->x = 900;
  label->y = 500;
  // Over it, as an overlay or a dialog: a dim layer and a panel.
  auto dim = d.newRect(nullptr, 682.5, 384, 1365, 770);
  dim->setFillColor(0, 0, 0, 0.5f);
  d.newRoundedRect(nullptr, 682, 600, 300, 100, 16)->setFillColor(0.2f, 0.6f, 0.9f);
  const std::string png = t.docs.file("scene.png");
  // The same frame three times: drawn, then kept, then copied from what was kept.
  std::vector<int> drawn;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(d.capturePng(png));
    expectLikeReference(png, "still_scene_reference");
    drawn.push_back(d.lastDrawn());
  }
  EXPECT_LT(drawn[2], drawn[0]) << "the third frame is copied, not drawn object by object";
  // As SDL drew it, shape by shape: SDL moves a shape's corners to whole pixels, so a soft
  // edge may lie up to a pixel from where it is drawn now; alike on the whole.
  expectLikeReference(png, "still_scene_sdl_reference", 255);
  // A change below the overlay shows at once.
  label->setText("MEGA WIN");
  frame->x += 100;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(d.capturePng(png));
    expectLikeReference(png, "changed_scene_reference");
  }
  // Half-way through a fade (the scene at half alpha over black, nothing above it).
  dim->isVisible = false;
  scene->alpha = 0.5;
  ASSERT_TRUE(d.capturePng(png));
  expectLikeReference(png, "fading_scene_reference");
}

TEST_F(Render, AStillSceneKeepsWhatAContainerHoldsBeforeItsChangingPart) {
  // A lobby's scrolling list: covers clipped by their container, then a badge that ticks.
  same::writePictures(res);
  TestEngine t(res.path());
  auto& d = t->display();
  auto scene = d.newGroup();
  same::background(d, scene);
  auto list = d.newContainer(scene, 900, 300);
  list->x = 600;
  list->y = 400;
  auto row = d.newGroup(list);
  for (int i = 0; i < 6; ++i) {
    auto cover = d.newImageRect(row, "images/frame.png", 240, 240);
    cover->x = -520 + 200.0 * i;  // the first and last are cut by the container
    cover->y = 20 * (i % 2);
  }
  eng::TextDef def;
  def.text = "1,000";
  def.font = "Test-Bold";
  def.fontSize = 40;
  auto badge = d.newText(row, def);
  badge->y = 120;
  d.newRect(scene, 682, 700, 400, 60)->setFillColor(0.2f, 0.6f, 0.9f);
  const std::string kept = t.docs.file("kept.png"), drawn = t.docs.file("drawn.png");
  std::vector<int> keptObjects, drawnObjects;
  for (int frame = 0; frame < 8; ++frame) {
    badge->setText(std::to_string(1000 + 17 * frame));
    list->x = frame == 2 ? 601 : 600;  // and once the whole list moves
    scene->cacheWhenStill = true;
    ASSERT_TRUE(d.capturePng(kept));
    keptObjects.push_back(d.lastDrawn());
    scene->cacheWhenStill = false;
    ASSERT_TRUE(d.capturePng(drawn));
    drawnObjects.push_back(d.lastDrawn());
    const auto a = eng::testing::readPicture(kept), b = eng::testing::readPicture(drawn);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->argb == b->argb) << "frame " << frame;
  }
  // Some frames after the list stood still again (the kept part reaches a level deeper each
  // frame), only the badge and what follows it are drawn anew.
  EXPECT_LE(keptObjects.back(), drawnObjects.back() - 5) << "the covers come from the kept picture";
}

TEST_F(Render, TranslucentShapesBlendOnceEverywhereInside) {
  // A panel or a disc is drawn as a fan of triangles: where two meet, a pixel is theirs
  // once, or a translucent shape would show its seams. So is a line where its parts meet.
  TestEngine t(res.path());
  auto& d = t->display();
  d.newRect(nullptr, 682.5, 384, 1365, 768)->setFillColor(0.1f, 0.3f, 0.8f);
  auto panel = d.newRoundedRect(nullptr, 400.3, 300.6, 301, 161, 24);
  panel->setFillColor(0.9f, 0.8f, 0.1f, 0.5f);
  auto disc = d.newCircle(nullptr, 900.5, 420.25, 130);
  disc->setFillColor(0.9f, 0.2f, 0.3f, 0.6f);
  auto outline = d.newRoundedRect(nullptr, 700, 650, 400, 120, 30);
  outline->setFillColor(0, 0, 0, 0);
  outline->strokeWidth = 12;
  outline->setStrokeColor(1, 1, 1, 0.4f);
  // Square and at whole pixels: the fan's diagonals run through pixel centres.
  d.newRoundedRect(nullptr, 1200, 150, 200, 200, 0)->setFillColor(0.2f, 0.9f, 0.4f, 0.5f);
  // A fading win line: its segments and the joint between them overlap at the bend.
  auto line = d.newLine(nullptr, {{80, 600}, {280, 700}, {480, 610}});
  line->strokeWidth = 14;
  line->setStrokeColor(1, 0.85f, 0.2f, 0.5f);
  const std::string png = t.docs.file("shapes.png");
  ASSERT_TRUE(d.capturePng(png));
  Frame f(png);
  ASSERT_TRUE(f);
  auto uniform = [&](const char* what, auto inside, int x0, int y0, int x1, int y1) {
    std::optional<uint32_t> first;
    int odd = 0, n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        if (!inside(x + 0.5, y + 0.5)) continue;
        ++n;
        const uint32_t p = f.pixels->at(x, y) & 0xFFFFFF;
        if (!first) first = p;
        odd += p != *first;
      }
    EXPECT_GT(n, 1000) << what;
    EXPECT_EQ(odd, 0) << what << ": pixels unlike the rest inside";
  };
  // Three pixels in from every edge, past the soft one.
  uniform(
      "panel",
      [](double x, double y) {
        const double dx = std::max(0.0, std::abs(x - 400.3) - (150.5 - 27)),
                     dy = std::max(0.0, std::abs(y - 300.6) - (80.5 - 27));
        return std::abs(x - 400.3) < 147.5 && std::abs(y - 300.6) < 77.5 && std::hypot(dx, dy) < 21;
      },
      250, 220, 551, 381);
  uniform(
      "square", [](double x, double y) { return std::abs(x - 1200) < 97 && std::abs(y - 150) < 97; }, 1100, 50, 1300,
      250);
  auto nearLine = [](double x, double y) {
    auto dist = [&](double ax, double ay, double bx, double by) {
      const double t = std::clamp(
          ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / std::hypot(bx - ax, by - ay) / std::hypot(bx - ax, by - ay),
          0.0, 1.0);
      return std::hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay));
    };
    return std::min(dist(80, 600, 280, 700), dist(280, 700, 480, 610)) < 4 && x > 90 && x < 470;
  };
  uniform("line's bend", nearLine, 80, 590, 480, 710);
  uniform(
      "disc", [](double x, double y) { return std::hypot(x - 900.5, y - 420.25) < 127; }, 770, 290, 1031, 551);
  uniform(
      "outline's long side", [](double x, double y) { return x > 560 && x < 840 && y > 586 && y < 592; }, 540, 580, 860,
      600);
}

TEST_F(Render, TranslucentFillsOnTheScreenBlendAsSdlDoes) {
  same::writePictures(res);
  TestEngine t(res.path());
  auto& d = t->display();
  same::background(d);
  // Every alpha step that matters for the arithmetic: nearly clear, half, nearly solid; tinted
  // and plain; a dim picture and rectangles; one clipped by a container.
  const float alphas[] = {0.01f, 0.2f, 0.5f, 0.73f, 0.99f};
  for (int i = 0; i < 5; ++i) {
    auto r = d.newRect(nullptr, 140 + i * 270, 200, 230, 300);
    r->setFillColor(0.9f, 0.3f + 0.1f * float(i), 0.1f, alphas[i]);
    auto pic = d.newImageRect(nullptr, "images/glass.png", 230, 200);
    pic->x = 140 + i * 270;
    pic->y = 520;
    pic->alpha = alphas[4 - i];
    if (i % 2) pic->setFillColor(1, 0.6f, 0.3f);
  }
  auto box = d.newContainer(nullptr, 301, 151);
  box->x = 700.5;
  box->y = 700;
  d.newRect(box, 0, 0, 900, 400)->setFillColor(0.2f, 0.8f, 0.4f, 0.37f);
  auto dim = d.newImageRect(nullptr, "images/dim.png", 1365, 770);
  dim->x = 682.5;
  dim->y = 384;
  dim->alpha = 0.35;
  const std::string png = t.docs.file("fills.png");
  ASSERT_TRUE(d.capturePng(png));
  expectLikeReference(png, "translucent_fills_reference", 0);
}

namespace hidden {

/// An opaque picture with detail, so that a wrong copy shows.
void writePanel(const TempDir& res) {
  eng::testing::Pixels p;
  p.width = 420;
  p.height = 260;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.argb.push_back(0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | 0x40);
  ASSERT_TRUE(eng::testing::writePng(res.file("images/panel.png"), p));
  // A dialog's panel: solid in the middle, with rounded corners in a soft edge around it.
  eng::testing::Pixels g;
  g.width = 200;
  g.height = 160;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const double ex = std::max({0.0, 40.0 - x, x - 159.0}), ey = std::max({0.0, 40.0 - y, y - 119.0});
      const uint32_t a = uint32_t(std::clamp(255.0 - 6.4 * std::hypot(ex, ey), 0.0, 255.0));
      g.argb.push_back(a << 24 | uint32_t((x * 3) & 0xFF) << 16 | 0x9000u | uint32_t((y * 9) & 0xFF));
    }
  ASSERT_TRUE(eng::testing::writePng(res.file("images/soft-panel.png"), g));
}

struct Scene {
  std::shared_ptr<eng::Image> panel;
  std::shared_ptr<eng::Rect> plate;
  std::shared_ptr<eng::Image> softPanel;
};

/// Things under opaque pictures and fills, and the cases that must not hide them: a cover
/// clipped by a container, a turned one, one at nearly full alpha, one only partly over.
Scene build(eng::Display& d, const eng::GroupRef& root) {
  same::background(d, root);
  eng::TextDef def;
  def.text = "UNDER";
  def.font = "Test-Bold";
  def.fontSize = 40;
  // Under the panel: a group with a shape, a text and a translucent picture; a rect that sticks out.
  auto under = d.newGroup(root);
  d.newRoundedRect(under, 300, 200, 200, 120, 18)->setFillColor(0.9f, 0.1f, 0.2f);
  auto label = d.newText(under, def);
  label->x = 300;
  label->y = 200;
  auto glass = d.newImageRect(under, "images/glass.png", 120, 80);
  glass->x = 380;
  glass->y = 260;
  auto sticks = d.newRect(root, 480, 300, 120, 60);
  sticks->setFillColor(0.1f, 0.9f, 0.3f);
  Scene s;
  s.panel = d.newImage(root, "images/panel.png");
  s.panel->x = 300;
  s.panel->y = 220;
  // A solid plate larger than the container that clips it: outside the clip it hides nothing.
  d.newCircle(root, 900, 200, 60)->setFillColor(0.2f, 0.3f, 1);
  d.newCircle(root, 900, 330, 40)->setFillColor(1, 1, 0.2f);
  auto box = d.newContainer(root, 300, 200);
  box->x = 900;
  box->y = 180;
  s.plate = d.newRect(box, 0, 0, 320, 400);
  s.plate->setFillColor(0.3f, 0.25f, 0.2f);
  // Turned and nearly solid pictures over circles: those show around or through them.
  d.newCircle(root, 300, 560, 70)->setFillColor(1, 0.5f, 0);
  auto turned = d.newImage(root, "images/panel.png");
  turned->x = 300;
  turned->y = 560;
  turned->xScale = turned->yScale = 0.5;
  turned->rotation = 30;
  d.newCircle(root, 900, 600, 70)->setFillColor(0, 1, 1);
  auto almost = d.newImage(root, "images/panel.png");
  almost->x = 900;
  almost->y = 600;
  almost->alpha = 0.97;
  // Soft-edged panels, stretched and mirrored: what lies wholly in their solid middle is
  // hidden, what reaches into the soft edge shows through it.
  d.newCircle(root, 1150, 360, 40)->setFillColor(1, 0.2f, 0.8f);
  d.newRect(root, 1150, 440, 300, 30)->setFillColor(0.9f, 0.9f, 0.1f);
  s.softPanel = d.newImageRect(root, "images/soft-panel.png", 290, 230);
  s.softPanel->x = 1150;
  s.softPanel->y = 360;
  d.newCircle(root, 620, 665, 30)->setFillColor(0.3f, 1, 0.4f);
  auto mirrored = d.newImageRect(root, "images/soft-panel.png", 170, 140);
  mirrored->x = 620;
  mirrored->y = 665;
  mirrored->xScale = -1;
  auto dim = d.newRect(root, 682.5, 384, 1365, 770);
  dim->setFillColor(0, 0, 0, 0.3f);
  return s;
}

}  // namespace hidden

TEST_F(Render, ThingsUnderOpaquePicturesLookAsWhenDrawn) {
  same::writePictures(res);
  hidden::writePanel(res);
  // Kept as a still scene or drawn each frame, the same picture as drawn with nothing hidden.
  for (const bool inScene : {false, true}) {
    SCOPED_TRACE(inScene ? "in a still scene" : "on the stage");
    TestEngine t(res.path());
    auto& d = t->display();
    auto root = d.newGroup();
    root->cacheWhenStill = inScene;
    const hidden::Scene s = hidden::build(d, root);
    const std::string png = t.docs.file("hidden.png");
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(d.capturePng(png));
      expectLikeReference(png, "hidden_reference", 0);
      // Nothing here is off the screen or clear: what is skipped was hidden (the group under
      // the panel, the circle under the plate and those in the soft panels' solid middles),
      // in a still scene too on the frame its picture is made (the second: the first finds
      // what stays alike).
      if (!inScene || i == 1) EXPECT_GE(d.lastSkipped(), 4);
    }
    // Covers moved away: what they hid shows at once, in a kept scene too.
    s.panel->x += 260;
    s.plate->y += 150;
    s.softPanel->y += 130;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(d.capturePng(png));
      expectLikeReference(png, "hidden_moved_reference", 0);
    }
  }
}

TEST_F(Render, AnOpaquePictureFadingOverBlackIsDarkenedAsSdlDoes) {
  same::writePictures(res);
  hidden::writePanel(res);
  TestEngine t(res.path());
  auto& d = t->display();
  // A tinted background in a clip, then a picture partly off the screen's top-left corner.
  auto box = d.newContainer(nullptr, 901, 501);
  box->x = 650;
  box->y = 400;
  auto bg = d.newImageRect(box, "images/bg.png", 1365, 770);
  bg->y = -16;
  bg->alpha = 0.37;
  bg->setFillColor(0.9f, 0.8f, 1);
  const std::string png = t.docs.file("darkened.png");
  ASSERT_TRUE(d.capturePng(png));
  expectLikeReference(png, "darkened_clipped_reference", 0);
  box->isVisible = false;
  auto panel = d.newImage(nullptr, "images/panel.png");
  panel->x = 100;
  panel->y = 90;
  panel->alpha = 0.6;
  ASSERT_TRUE(d.capturePng(png));
  expectLikeReference(png, "darkened_corner_reference", 0);
}

TEST_F(Render, LinesLookAsSdlDrawsThemAndTheSameFrameAfterFrame) {
  same::writePictures(res);
  TestEngine t(res.path());
  auto& d = t->display();
  same::background(d);
  // As win lines are: thick with joints, thin, a hairline, translucent; at whole and part pixels.
  const struct {
    double y, width;
    float alpha;
  } lines[] = {{150.3, 14, 1}, {300, 5, 0.7f}, {420.5, 1, 1}, {560, 0.6, 1}, {680.25, 9, 0.35f}};
  std::vector<std::shared_ptr<eng::Line>> made;
  for (const auto& l : lines) {
    auto line = d.newLine(nullptr, {{60, l.y}, {400, l.y + 90}, {700, l.y - 60}, {1000, l.y + 40}, {1300, l.y}});
    line->strokeWidth = l.width;
    line->setStrokeColor(1, 0.85f, 0.2f, l.alpha);
    made.push_back(line);
  }
  const std::string png = t.docs.file("lines.png");
  // SDL rounds the corners of a line's triangles to whole pixels, so its edges lie up to
  // a pixel from where they are drawn now: alike on the whole, not pixel for pixel.
  ASSERT_TRUE(d.capturePng(png));
  expectLikeReference(png, "lines_sdl_reference", 255);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(d.capturePng(png));
    expectLikeReference(png, "lines_reference", 0);
  }
  // Moved by whole and part pixels, and one recoloured: each frame as drawn anew.
  made[0]->x += 3;
  made[2]->x += 0.5;
  made[4]->setStrokeColor(0.2f, 0.9f, 1, 0.35f);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(d.capturePng(png));
    expectLikeReference(png, "lines_moved_reference", 0);
  }
}

TEST_F(Render, TurnedPicturesOnTheScreenLookAsSdlTurnsThem) {
  // A picture with soft, transparent edges, as coins and symbols are.
  eng::testing::Pixels coin;
  coin.width = coin.height = 96;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) {
      const double r = std::hypot(x - 47.5, y - 47.5);
      const uint32_t a = r < 40 ? 255 : r < 46 ? uint32_t(255 - (r - 40) * 42) : 0;
      coin.argb.push_back(a << 24 | uint32_t(120 + x) << 16 | uint32_t(200 - y) << 8 | uint32_t(x + y));
    }
  ASSERT_TRUE(eng::testing::writePng(res.file("images/coin.png"), coin));
  same::writePictures(res);
  hidden::writePanel(res);
  // Filtered, a turned picture is sampled once straight onto the screen where SDL stretches,
  // then turns, so its soft edge may differ by a few levels. Stretched or unfiltered, SDL
  // draws it.
  for (bool smooth : {true, false}) {
    TestEngine t(res.path());
    auto& d = t->display();
    d.setAntiAlias(smooth);
    same::background(d);
    // Grown and shrunk (as a pop-in and a pulse), turned (as physics coins), translucent,
    // tinted, mirrored, and cut by the screen's edges and a container's clip.
    place(d, "images/coin.png",
          {{100, 100, 160, 160, 0, 1, false},
           {300, 100, 61, 61, 0, 1, false},
           {450, 120, 230, 90, 0, 0.55f, false},
           {650, 110, 70, 70, 33, 1, false},
           {800, 110, 55, 55, 171.5, 0.8f, true},
           {950, 120, 130, 130, -62, 1, false},
           {1340, 60, 120, 120, 20, 1, false},
           {20, 740, 150, 150, 0, 1, true},
           {700, 400, 96, 96, 90, 1, false},
           {1200, 700, 200, 140, 45, 0.7f, false}});
    auto mirrored = d.newImageRect(nullptr, "images/coin.png", 80, 80);
    mirrored->x = 1100;
    mirrored->y = 110;
    mirrored->xScale = -1.3;
    auto box = d.newContainer(nullptr, 300, 200);
    box->x = 400;
    box->y = 550;
    auto cut = d.newImageRect(box, "images/panel.png", 420, 260);
    cut->rotation = 12;
    const std::string png = t.docs.file("turned.png");
    ASSERT_TRUE(d.capturePng(png));
    expectLikeReference(png, smooth ? "turned_smooth_reference" : "turned_stepped_reference", 16);
  }
}

TEST_F(Render, TranslucentPicturesAtTheirSizeBlendAsSdlDoes) {
  same::writePictures(res);
  hidden::writePanel(res);
  // Soft-edged and opaque pictures at their own size: fading (as scenes and dialogs do),
  // tinted, both, nearly clear and nearly solid, one cut by a container and one by the screen.
  eng::testing::Pixels soft;
  soft.width = soft.height = 90;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 90; ++x) {
      const uint32_t a = uint32_t(std::clamp(255 - 6 * int(std::hypot(x - 44.5, y - 44.5)) + 120, 0, 255));
      soft.argb.push_back(a << 24 | uint32_t(200 - x) << 16 | uint32_t(60 + y) << 8 | uint32_t(x + y));
    }
  ASSERT_TRUE(eng::testing::writePng(res.file("images/soft.png"), soft));
  TestEngine t(res.path());
  auto& d = t->display();
  same::background(d);
  const float alphas[] = {0.004f, 0.3f, 0.5f, 0.77f, 0.996f};
  for (int i = 0; i < 5; ++i) {
    auto s = d.newImage(nullptr, "images/soft.png");
    s->x = 120 + i * 250;
    s->y = 120;
    s->alpha = alphas[i];
    auto tinted = d.newImage(nullptr, "images/soft.png");
    tinted->x = 120 + i * 250;
    tinted->y = 260;
    tinted->setFillColor(1, 0.55f, 0.2f, i == 2 ? 1 : alphas[4 - i]);
  }
  auto fading = d.newImage(nullptr, "images/panel.png");
  fading->x = 300;
  fading->y = 520;
  fading->alpha = 0.45;
  auto box = d.newContainer(nullptr, 301, 151);
  box->x = 820.5;
  box->y = 520;
  auto cut = d.newImage(box, "images/panel.png");
  cut->alpha = 0.6;
  cut->setFillColor(0.7f, 1, 0.9f);
  auto edge = d.newImage(nullptr, "images/soft.png");
  edge->x = 1350;
  edge->y = 750;
  edge->alpha = 0.8;
  // And neither faded nor tinted, at an odd place and cut by the screen's edge.
  for (int i = 0; i < 3; ++i) {
    auto plain = d.newImage(nullptr, "images/soft.png");
    plain->x = 121.5 + i * 531;
    plain->y = 400 + i * 173.5;
  }
  const std::string png = t.docs.file("modulated.png");
  ASSERT_TRUE(d.capturePng(png));
  expectLikeReference(png, "modulated_reference", 0);
}

TEST_F(Render, StretchedBlendedPicturesLookAsSdlStretchesThem) {
  same::writePictures(res);
  hidden::writePanel(res);
  // Soft-edged pictures at other sizes than their own, as a dialog popping in or a symbol
  // pulsing: grown, shrunk, squeezed, fading, tinted, both and neither; one cut by a
  // container and one by the screen. Then opaque ones.
  eng::testing::Pixels soft;
  soft.width = 90;
  soft.height = 70;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) {
      const uint32_t a = uint32_t(std::clamp(255 - 6 * int(std::hypot(x - 44.5, y - 34.5)) + 120, 0, 255));
      soft.argb.push_back(a << 24 | uint32_t(200 - x) << 16 | uint32_t(60 + 2 * y) << 8 | uint32_t(x * y % 256));
    }
  ASSERT_TRUE(eng::testing::writePng(res.file("images/soft.png"), soft));
  TestEngine t(res.path());
  auto& d = t->display();
  same::background(d);
  place(d, "images/soft.png",
        {{100, 100, 170, 133, 0, 1, false},
         {300, 100, 61, 47, 0, 1, false},
         {480, 110, 231, 90, 0, 0.55f, false},
         {700, 110, 93, 71, 0, 0.3f, true},
         {900, 120, 260, 200, 0, 1, true},
         {1150, 120, 45, 35, 0, 0.9f, false},
         {150, 400, 300, 233, 0, 0.77f, false},
         {520, 420, 119, 91, 0, 1, false},
         {1355, 760, 150, 120, 0, 1, false},
         {15, 20, 140, 110, 0, 0.7f, true}});
  auto panel = d.newImageRect(nullptr, "images/panel.png", 500, 290);
  panel->x = 900;
  panel->y = 520;
  panel->alpha = 0.85;
  auto box = d.newContainer(nullptr, 220, 160);
  box->x = 300;
  box->y = 660;
  auto cut = d.newImageRect(box, "images/soft.png", 300, 233);
  cut->alpha = 0.6;
  // Over the screen's edge and cut by a container too.
  auto edgeBox = d.newContainer(nullptr, 200, 300);
  edgeBox->x = 1300;
  edgeBox->y = 300;
  auto overEdge = d.newImageRect(edgeBox, "images/soft.png", 260, 190);
  overEdge->x = 40;
  overEdge->setFillColor(0.5f, 1, 0.8f);
  // As a pulsing symbol in its reel cell: grown past the cell, which cuts it on every side.
  for (int k = 0; k < 3; ++k) {
    auto cell = d.newContainer(nullptr, 180, 180);
    cell->x = 640.5 + k * 200;
    cell->y = 660;
    auto symbol = d.newImageRect(cell, "images/soft.png", 211 + 17 * k, 207 + 9 * k);
    symbol->x = k - 1;
    symbol->y = 0.5 * k;
  }
  // Opaque and solid, copied rather than blended, as a lobby cover growing in: shrunk, grown
  // past its own size, over the screen's edge and cut by a container.
  for (const auto& [x, y, w, h] : {std::tuple{1100.0, 330.0, 341.0, 192.0}, std::tuple{420.0, 250.0, 1411.0, 80.0},
                                   std::tuple{60.0, 740.0, 300.0, 170.0}}) {
    auto cover = d.newImageRect(nullptr, "images/bg.png", w, h);
    cover->x = x;
    cover->y = y;
  }
  auto coverBox = d.newContainer(nullptr, 150, 120);
  coverBox->x = 1250;
  coverBox->y = 620;
  d.newImageRect(coverBox, "images/bg.png", 400, 230);
  const std::string png = t.docs.file("stretched.png");
  ASSERT_TRUE(d.capturePng(png));
  expectLikeReference(png, "stretched_reference", 0);
}
