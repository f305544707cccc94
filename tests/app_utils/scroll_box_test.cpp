// The horizontal drag scroller.
#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/testing.h"

namespace plumora {
namespace {

// A 400 x 200 window at (500, 300): it shows content x 300..700.
struct ScrollTest : ::testing::Test {
  eng::testing::TestEngine te;
  Game game{*te};
  std::shared_ptr<eng::Container> box;
  eng::GroupRef strip;
  int behind = 0;

  void build(double stripWidth, double extra = 0) {
    // Something under the window that would see any touch the scroller lets through.
    auto under = te->display().newRect(nullptr, 500, 300, 1000, 600);
    under->addTouchListener([this](eng::TouchEvent&) {
      ++behind;
      return true;
    });
    box = te->display().newContainer(nullptr, 400, 200);
    box->x = 500;
    box->y = 300;
    strip = te->display().newGroup(box);
    auto backing = te->display().newRect(strip, 0, 0, stripWidth, 150);
    backing->anchorX = 0;
    strip->x = -200;  // left edge of the strip on the window's left edge
    game.helpers.scrollBoxH(box, strip, extra);
  }
  void touch(eng::TouchPhase phase, double x) {
    te->input().touch(phase, x, 300);
    te.driver.frames(1);
  }
  void dragBy(double dx, int steps = 5) {
    touch(eng::TouchPhase::began, 500);
    for (int i = 1; i <= steps; ++i) touch(eng::TouchPhase::moved, 500 + dx * i / steps);
  }
};

TEST_F(ScrollTest, NarrowContentIgnoresTouchesButConsumesThem) {
  build(300);
  dragBy(-150);
  touch(eng::TouchPhase::ended, 350);
  te.driver.frames(100);
  EXPECT_DOUBLE_EQ(strip->x, -200);
  EXPECT_FALSE(te->input().focus());
  EXPECT_EQ(behind, 0);
}

TEST_F(ScrollTest, DragIsAmplifiedAndGlides) {
  build(2000);
  dragBy(-100);
  // The glide covers a twentieth of the way per frame towards zero + 2.2 * d.
  const double before = strip->x;
  te.driver.frames(1);
  EXPECT_NEAR(strip->x - before, (-200 - 220 - before) / 20, 1e-9);
  te.driver.frames(300);
  EXPECT_NEAR(strip->x, -420, 0.01);
  EXPECT_EQ(te->input().focus(), strip);
  touch(eng::TouchPhase::ended, 400);
  EXPECT_FALSE(te->input().focus());
  te.driver.frames(300);
  EXPECT_NEAR(strip->x, -420, 0.01);  // inside its bounds: stays
  EXPECT_EQ(behind, 0);
}

TEST_F(ScrollTest, ReleasedBeyondEitherEndGlidesBack) {
  build(2000, 100);
  // Past the right end (content pulled right of its start).
  dragBy(150);
  touch(eng::TouchPhase::ended, 650);
  te.driver.frames(400);
  EXPECT_NEAR(strip->x, -200, 0.01);
  // Past the left end: max = min - content + window - extra.
  const double max = -200 - 2000 + 400 - 100;
  dragBy(-1500);
  touch(eng::TouchPhase::ended, -1000);
  te.driver.frames(400);
  EXPECT_NEAR(strip->x, max, 0.01);
}

TEST_F(ScrollTest, ATouchDuringTheGlideStopsItWhereItIs) {
  build(2000);
  dragBy(-200);
  touch(eng::TouchPhase::ended, 300);
  te.driver.frames(5);
  const double caught = strip->x;
  touch(eng::TouchPhase::began, 500);
  te.driver.frames(50);
  EXPECT_NEAR(strip->x, caught, 30);  // only the frame of the touch itself moved it
  touch(eng::TouchPhase::ended, 500);
  te.driver.frames(100);
  EXPECT_NEAR(strip->x, caught, 30);
}

}  // namespace
}  // namespace plumora
