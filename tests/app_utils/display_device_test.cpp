// Content area, fill-and-crop, the "@2x" threshold, device flags, fonts and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/colors.h"
#include "app/device.h"
#include "app/display_config.h"
#include "app/fonts.h"

namespace plumora {
namespace {

// From an aspect of 1.5 on, the height is 768 and the width follows, rounded to the nearest unit:
// 1280x800 gives 768 x 1.6 = 1228.8, so 1229. For the squarer 1200x1000 the width is 1024 and the
// height follows: 1024 / 1.2 = 853.3, so 853. At exactly 1.5 the second rule would give 1024x683
// instead of 1152x768, which is why that case is listed.
TEST(ContentArea, ShortSide768FromAspectOneAndAHalf) {
  struct Case {
    int w, h, cw, ch;
  };
  const std::vector<Case> cases = {
      {1920, 1080, 1365, 768},                          // 16:9
      {2880, 1920, 1152, 768},                          // exactly 1.5 takes the first rule
      {1024, 768, 1024, 768},                           // 4:3
      {2048, 1536, 1024, 768}, {1280, 800, 1229, 768},  // 16:10
      {1136, 640, 1363, 768},                           // 71:40 phone
      {1200, 1000, 1024, 853},                          // squarer than 4:3: long side 1024
      {1080, 1920, 1365, 768},                          // portrait screen: still landscape content
      {1365, 768, 1365, 768},
  };
  for (const auto& c : cases) {
    const ContentSize s = contentArea(c.w, c.h);
    EXPECT_EQ(s.width, c.cw) << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.ch) << c.w << "x" << c.h;
  }
}

// A zero size has no aspect to divide out, so the result falls back to the same 1365x768 that a
// 16:9 screen gets.
TEST(ContentArea, NoScreenSizeKeepsTheDefault) {
  const ContentSize s = contentArea(0, 0);
  EXPECT_EQ(s.width, 1365);
  EXPECT_EQ(s.height, 768);
}

// The scale is the larger of the two window-to-content ratios, and a negative offset is the part
// cut off on each side. For 2000x1000 the ratios are 1.465 and 1.302; at 1.465 the content is
// about 1125 high, so offsetY is about -62.6.
TEST(FillAndCrop, CoversTheWindowAndCropsTheOverflowEvenly) {
  // The same content on a wider window: fills the width, crops top and bottom.
  FillCrop f = fillAndCrop({1365, 768}, 2000, 1000);
  EXPECT_DOUBLE_EQ(f.scale, 2000.0 / 1365);
  EXPECT_NEAR(f.offsetX, 0, 1e-9);
  EXPECT_NEAR(f.offsetY, (1000 - 768 * f.scale) / 2, 1e-9);
  EXPECT_LT(f.offsetY, 0);
  // A taller window: fills the height, crops left and right.
  f = fillAndCrop({1365, 768}, 1024, 768);
  // The ratios are 0.75 and 1.0, so the height decides; 1365 units on 1024 pixels leave 170.5 cut
  // off at the left and at the right.
  EXPECT_DOUBLE_EQ(f.scale, 1.0);
  EXPECT_DOUBLE_EQ(f.offsetX, (1024 - 1365) / 2.0);
  EXPECT_DOUBLE_EQ(f.offsetY, 0);
  // Exact fit at double density.
  f = fillAndCrop({1365, 768}, 2730, 1536);
  EXPECT_DOUBLE_EQ(f.scale, 2.0);
  EXPECT_DOUBLE_EQ(f.offsetX, 0);
  EXPECT_DOUBLE_EQ(f.offsetY, 0);
}

TEST(HighRes, FromOneAndAHalfPixelsPerUnit) {
  EXPECT_FALSE(usesHighRes(1.0));
  EXPECT_FALSE(usesHighRes(1.4999));
  EXPECT_TRUE(usesHighRes(1.5));
  EXPECT_TRUE(usesHighRes(2.0));
  EXPECT_EQ(highResName("images/splash.png"), "images/splash@2x.png");
  // The dot in the folder name is not taken for an extension: with none in the last part of the
  // path, the suffix goes at the very end.
  EXPECT_EQ(highResName("machines/a.b/images/tile"), "machines/a.b/images/tile@2x");
}

// The two extra units are split around the unchanged centre: 384 - 385 = -1 at the top and 384 +
// 385 = 769 at the bottom. The width gets no such margin.
TEST(ScreenMetrics, HeightPlusTwoAroundTheCentre) {
  const ScreenMetrics m = ScreenMetrics::of({1365, 768});
  EXPECT_DOUBLE_EQ(m.w, 1365);
  EXPECT_DOUBLE_EQ(m.h, 770);
  EXPECT_DOUBLE_EQ(m.centerX, 682.5);
  EXPECT_DOUBLE_EQ(m.centerY, 384);
  EXPECT_DOUBLE_EQ(m.top, -1);
  EXPECT_DOUBLE_EQ(m.bottom, 769);
  EXPECT_DOUBLE_EQ(m.left, 0);
  EXPECT_DOUBLE_EQ(m.right, 1365);
}

// Each model is either Apple or Android, and an unknown or empty one counts as Android. The google
// flag is what remains: Android that is neither Kindle nor Nook. So a name that just misses a
// match, such as "ipad", ends up there and not without a platform.
TEST(DeviceFlags, FromModelAndEnvironment) {
  struct Case {
    const char* model;
    bool apple, android, kindle, nook, google;
  };
  const std::vector<Case> cases = {
      {"iPhone", true, false, false, false, false},
      {"iPad", true, false, false, false, false},
      {"iPod touch", true, false, false, false, false},
      {"Kindle Fire", false, true, true, false, false},
      {"KFTHWI", false, true, true, false, false},
      {"KF", false, true, true, false, false},
      {"WFJWI", false, true, true, false, false},
      {"Nook HD", false, true, false, true, false},
      {"BNRV200", false, true, false, true, false},
      {"Nexus 5", false, true, false, false, true},
      {"", false, true, false, false, true},
      {"ipad", false, true, false, false, true},            // case matters
      {"Kindle Fire HD", false, true, false, false, true},  // only the exact name
      {"XiPhone", false, true, false, false, true},
  };
  for (const auto& c : cases) {
    const Device d = Device::detect(c.model, "device");
    EXPECT_EQ(d.isApple, c.apple) << c.model;
    EXPECT_EQ(d.isAndroid, c.android) << c.model;
    EXPECT_EQ(d.isKindleFire, c.kindle) << c.model;
    EXPECT_EQ(d.isNook, c.nook) << c.model;
    EXPECT_EQ(d.isGoogle, c.google) << c.model;
    EXPECT_FALSE(d.isSimulator) << c.model;
  }
  EXPECT_TRUE(Device::detect("iPhone", "simulator").isSimulator);
  // The environment is compared with case too, so a capital letter is enough to read as a real
  // device.
  EXPECT_FALSE(Device::detect("iPhone", "Simulator").isSimulator);
}

TEST(Fonts, KeysAndDefaultForUndefinedOnes) {
  const Fonts fonts;
  EXPECT_EQ(fonts.get("main.bold"), "Montserrat-Bold");
  EXPECT_EQ(fonts.get("main.regular"), "Montserrat-Regular");
  EXPECT_EQ(fonts.get("sub"), "BebasNeue");
  // "main" is only the front part of defined keys; it gets the default font and is not resolved to
  // one of its styles.
  for (const char* key : {"main.normal", "main.italic", "main.boldItalic", "main", ""})
    EXPECT_EQ(fonts.get(key), Fonts::kDefault) << key;
}

TEST(Colors, ComponentsAreFractionsOf255) {
  const Colors colors;
  EXPECT_EQ(colors.white, (Rgb{1, 1, 1}));
  EXPECT_EQ(colors.black, (Rgb{0, 0, 0}));
  // This is 63.75 of 255, so a component need not come from a whole byte value.
  EXPECT_FLOAT_EQ(colors.darkGrey.r, 0.25f);
  EXPECT_FLOAT_EQ(colors.mainGreen.r, 157 / 255.f);
  EXPECT_FLOAT_EQ(colors.mainGreen.g, 216 / 255.f);
  EXPECT_FLOAT_EQ(colors.mainGreen.b, 43 / 255.f);
  EXPECT_FLOAT_EQ(colors.purple.g, 10 / 255.f);
  // An unknown name yields an empty result, so this has to stop the test before the next line
  // dereferences it.
  ASSERT_TRUE(colors.get("pink"));
  EXPECT_EQ(*colors.get("pink"), colors.pink);
  EXPECT_FALSE(colors.get("mauve"));
}

}  // namespace
}  // namespace plumora
