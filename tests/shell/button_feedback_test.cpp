// Button feedback by touch phase: the press, the "blip" of each release, the touch
// focus, and who else sees the touch.
#include <gtest/gtest.h>

#include "app/button_feedback.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "tests/shell/game_support.h"

namespace plumora {
namespace {

using testing::Install;
using testing::kNoServer;
using testing::Launch;

struct ButtonFixture : ::testing::Test {
  void SetUp() override {
    launch.driver.frames(2);
    ASSERT_TRUE(launch.engine.audio().isChannelActive(2)) << "the ambience holds channel 2";
    // A button at (400, 300), 200 x 100, over a backdrop that counts the touches it gets.
    backdrop = launch.engine.display().newRect(nullptr, 400, 300, 800, 600);
    backdrop->addTouchListener([this](eng::TouchEvent&) {
      ++backdropTouches;
      return false;
    });
    button = launch.engine.display().newRect(nullptr, 400, 300, 200, 100);
    button->name = "testButton";
  }
  /// Effects playing now: each release started one "blip" (120 ms) on a channel from 3 up.
  int effectsPlaying() {
    int n = 0;
    for (int c = 3; c <= eng::Audio::kChannels; ++c) n += launch.engine.audio().isChannelActive(c);
    return n;
  }
  void touch(eng::TouchPhase phase, double x, double y) {
    launch.engine.input().touch(phase, x, y);
    launch.driver.frames(1);
  }

  Install install;
  Launch launch{install, kNoServer};
  std::shared_ptr<eng::Rect> backdrop, button;
  int backdropTouches = 0;
};

TEST_F(ButtonFixture, DragOffAndBackOn) {
  launch.game->buttonFeedback.attach(button);
  using P = eng::TouchPhase;
  touch(P::began, 400, 300);
  EXPECT_TRUE(button->flag("isFocus"));
  EXPECT_EQ(launch.engine.input().focus(), button);
  EXPECT_EQ(effectsPlaying(), 0) << "a press is silent";
  launch.driver.advance(100);
  EXPECT_NEAR(button->xScale, 0.9, 1e-9);
  EXPECT_NEAR(button->yScale, 0.9, 1e-9);

  touch(P::moved, 520, 300);  // right of the button
  touch(P::moved, 400, 360);  // below it
  EXPECT_EQ(effectsPlaying(), 2) << "one blip per movement outside";
  EXPECT_TRUE(button->flag("isFocus")) << "the focus stays while outside";
  launch.driver.advance(150);
  EXPECT_NEAR(button->xScale, 1, 1e-9);

  touch(P::moved, 410, 310);  // back on it: pressed again, no blip
  launch.driver.advance(150);
  EXPECT_EQ(effectsPlaying(), 0);
  EXPECT_NEAR(button->xScale, 0.9, 1e-9) << "the earlier spring-back does not undo the new press";

  touch(P::ended, 410, 310);
  EXPECT_EQ(effectsPlaying(), 1) << "lifting the finger releases";
  EXPECT_FALSE(button->flag("isFocus"));
  EXPECT_EQ(launch.engine.input().focus(), nullptr);
  launch.driver.advance(150);
  EXPECT_NEAR(button->xScale, 1, 1e-9);
  EXPECT_EQ(backdropTouches, 1) << "buttonTouch does not consume: the backdrop saw the began";
}

TEST_F(ButtonFixture, EndingOutsideAndPassingOver) {
  launch.game->buttonFeedback.attach(button);
  button->setNumber("touchScale", 0.8);
  button->setNumber("touchScaleOrig", 1.2);
  using P = eng::TouchPhase;
  touch(P::began, 400, 300);
  launch.driver.advance(100);
  EXPECT_NEAR(button->xScale, 0.8, 1e-9);
  touch(P::moved, 600, 300);
  touch(P::ended, 600, 300);
  EXPECT_EQ(effectsPlaying(), 2);
  launch.driver.advance(150);
  EXPECT_NEAR(button->xScale, 1.2, 1e-9);

  // Begun elsewhere, moving across: every movement the button receives is a release.
  launch.driver.advance(200);
  touch(P::began, 100, 300);
  touch(P::moved, 380, 300);
  touch(P::moved, 420, 300);
  touch(P::moved, 700, 300);
  EXPECT_EQ(effectsPlaying(), 2);
  touch(P::ended, 700, 300);
}

TEST_F(ButtonFixture, AltUsesAlphaAndConsumes) {
  launch.game->buttonFeedback.attachAlt(button);
  using P = eng::TouchPhase;
  touch(P::began, 400, 300);
  launch.driver.advance(100);
  EXPECT_NEAR(button->alpha, 0.5, 1e-9);
  EXPECT_NEAR(button->xScale, 1, 1e-9);
  touch(P::ended, 400, 300);
  EXPECT_EQ(effectsPlaying(), 1);
  launch.driver.advance(150);
  EXPECT_NEAR(button->alpha, 1, 1e-9);
  EXPECT_EQ(backdropTouches, 0);
}

}  // namespace
}  // namespace plumora
