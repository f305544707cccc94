#include "engine/easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Easing, EveryEasingStartsAtZeroAndEndsAtOne) {
  ASSERT_EQ(eng::easing::kAllCount, 16);
  for (int i = 0; i < eng::easing::kAllCount; ++i) {
    const auto& e = eng::easing::kAll[i];
    SCOPED_TRACE(e.name);
    EXPECT_NEAR(e.fn(0.0), 0.0, 1e-9);
    EXPECT_NEAR(e.fn(1.0), 1.0, 1e-9);
    // Outside [0, 1] the ends hold: a late frame never overshoots the target.
    EXPECT_NEAR(e.fn(-0.5), 0.0, 1e-9);
    EXPECT_NEAR(e.fn(1.5), 1.0, 1e-9);
    // Continuous at the ends: no jump on the first or last step.
    EXPECT_NEAR(e.fn(1e-6), 0.0, 1e-3);
    EXPECT_NEAR(e.fn(1 - 1e-6), 1.0, 1e-3);
    for (double t = 0; t <= 1.0; t += 0.01) EXPECT_TRUE(std::isfinite(e.fn(t)));
    EXPECT_EQ(eng::easing::byName(e.name), e.fn);
  }
  EXPECT_EQ(eng::easing::byName("noSuchEasing"), nullptr);
}

TEST(Easing, ShapesMatchTheirNames) {
  using namespace eng::easing;
  EXPECT_DOUBLE_EQ(linear(0.25), 0.25);
  EXPECT_DOUBLE_EQ(inQuad(0.5), 0.25);
  EXPECT_DOUBLE_EQ(outQuad(0.5), 0.75);
  EXPECT_DOUBLE_EQ(inOutQuad(0.5), 0.5);
  EXPECT_NEAR(inOutExpo(0.5), 0.5, 1e-12);
  EXPECT_LT(inBack(0.2), 0.0);                  // pulls back first
  EXPECT_GT(outBack(0.8), 1.0);                 // overshoots
  EXPECT_GT(outElastic(0.2), 1.0);              // wobbles past the end
  EXPECT_NEAR(outBounce(1 / 2.75), 1.0, 1e-9);  // first bounce touches the ground
  EXPECT_NEAR(inOutBounce(0.5), 0.5, 1e-9);
  for (double t = 0.05; t < 1; t += 0.05) EXPECT_NEAR(inBounce(t), 1 - outBounce(1 - t), 1e-12);
}

}  // namespace
