/*
 * Checks tweens and timers in simulated time. Each test builds its own TestEngine, hands it tweens
 * or timers, then steps the driver by frames or by milliseconds and looks at the result between
 * steps. Callbacks write into locals captured by reference, so the order and number of calls can
 * be compared afterwards. Six frames make 100 ms here, so a due time takes effect at the first
 * frame that reaches it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing.h"

namespace {

using eng::testing::TestEngine;

TEST(Tween, DelayHoldsThenReadsStartValuesWhenItStarts) {
  TestEngine t;
  auto r = t->display().newRect(nullptr, 0, 0, 10, 10);
  eng::TweenDef d;
  d.time = 100;
  d.delay = 200;
  d.x = 100;
  bool started = false;
  d.onStart = [&] { started = true; };
  t->tweens().to(r, d);
  // Running frame 0 first puts the tween's start at time 0, so the sums below are exact: the delay
  // ends at 200 ms and the tween at 300 ms.
  t.driver.frames(1);  // frame 0
  t.driver.advance(150);
  EXPECT_EQ(r->x, 0);
  EXPECT_FALSE(started);
  r->x = 50;              // moved during the delay: the tween starts from here
  t.driver.advance(100);  // 250 ms: half way through
  EXPECT_TRUE(started);
  // Half of the way from 50 to 100 is 75. Had the start value been read when to() was called, x
  // would be 50 here.
  EXPECT_NEAR(r->x, 75, 1e-6);
  t.driver.advance(60);
  EXPECT_DOUBLE_EQ(r->x, 100);
}

TEST(Tween, CompletionsRunInFinishingOrderAndCancelSkipsThem) {
  TestEngine t;
  auto a = t->display().newRect(nullptr, 0, 0, 10, 10);
  auto b = t->display().newRect(nullptr, 0, 0, 10, 10);
  auto c = t->display().newRect(nullptr, 0, 0, 10, 10);
  std::vector<std::string> order;
  auto def = [&](double time, const char* tag) {
    eng::TweenDef d;
    d.time = time;
    d.alpha = 0;
    // The tag is captured by value because it is a parameter of def and is gone once def returns,
    // long before the callback runs.
    d.onComplete = [&order, tag] { order.push_back(tag); };
    return d;
  };
  // Started as a, b, c but due at 300, 100 and 200 ms, so starting order and finishing order
  // differ and the expected list can tell them apart.
  t->tweens().to(a, def(300, "a"));
  t->tweens().to(b, def(100, "b"));
  auto hc = t->tweens().to(c, def(200, "c"));
  t.driver.frames(1);
  t.driver.advance(150);
  // At 150 ms b has finished and c still has 50 ms to go, so the cancel hits a running tween with
  // alpha part of the way down.
  t->tweens().cancel(hc);
  const double cAlpha = c->alpha;
  t.driver.advance(400);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
  EXPECT_DOUBLE_EQ(c->alpha, cAlpha);  // stays where it was cancelled
  EXPECT_DOUBLE_EQ(a->alpha, 0);
  // Stale handles are harmless.
  t->tweens().cancel(hc);
  EXPECT_FALSE(t->tweens().isRunning(hc));
  EXPECT_EQ(t->tweens().count(), 0);
}

TEST(Tween, CallbackMayChainTweensAndRemovedObjectsStopSilently) {
  TestEngine t;
  auto r = t->display().newRect(nullptr, 0, 0, 10, 10);
  int done = 0;
  eng::TweenDef d;
  d.time = 50;
  d.x = 10;
  // Capturing r by reference takes no share in the object. A copy held by this callback would keep
  // it alive past the reset() further down.
  d.onComplete = [&] {
    ++done;
    eng::TweenDef back;
    back.time = 50;
    back.x = 0;
    back.onComplete = [&] { ++done; };
    t->tweens().to(r, back);
  };
  t->tweens().to(r, d);
  // Two tweens of 50 ms, the second started from the first one's completion, fit well inside 200
  // ms.
  t.driver.advance(200);
  EXPECT_EQ(done, 2);
  EXPECT_DOUBLE_EQ(r->x, 0);

  eng::TweenDef gone;
  gone.time = 100;
  gone.y = 100;
  gone.onComplete = [&] { ++done; };
  t->tweens().to(r, gone);
  t.driver.frames(2);
  r->removeSelf();
  r.reset();  // destroyed, not only removed
  t.driver.advance(200);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(t->tweens().count(), 0);
}

TEST(Tween, FromDeltaAndSizeProperties) {
  TestEngine t;
  auto r = t->display().newRect(nullptr, 0, 0, 100, 40);
  eng::TweenDef d;
  d.time = 100;
  d.alpha = 0;
  d.x = 30;
  d.width = 200;
  t->tweens().from(r, d);  // jumps to the given values, comes back to the current ones
  // Checked before any frame has run: from() applies the given values during the call itself.
  EXPECT_DOUBLE_EQ(r->alpha, 0);
  EXPECT_DOUBLE_EQ(r->x, 30);
  EXPECT_DOUBLE_EQ(r->width(), 200);
  t.driver.advance(200);
  EXPECT_DOUBLE_EQ(r->alpha, 1);
  EXPECT_DOUBLE_EQ(r->x, 0);
  EXPECT_DOUBLE_EQ(r->width(), 100);

  eng::TweenDef by;
  by.time = 100;
  by.y = 25;
  by.delta = true;
  // With delta set, the given y is added to the value at the start: 10 + 25 ends at 35, not at 25.
  r->y = 10;
  t->tweens().to(r, by);
  t.driver.advance(200);
  EXPECT_DOUBLE_EQ(r->y, 35);
}

TEST(Timer, FiresAtTheFirstFrameAtOrPastItsTimeForEachIteration) {
  TestEngine t;
  std::vector<double> at;
  std::vector<int> counts;
  t->timers().performWithDelay(
      100,
      [&](eng::TimerEvent& e) {
        at.push_back(e.time);
        counts.push_back(e.count);
      },
      3);
  t.driver.advance(1000);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[0], 100, 1e-6);  // frame 6
  EXPECT_NEAR(at[1], 200, 1e-6);
  EXPECT_NEAR(at[2], 300, 1e-6);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t->timers().count(), 0);
}

TEST(Timer, OneMillisecondFiresOncePerFrameAndCancelInsideStops) {
  TestEngine t;
  int n = 0;
  // Frame 0 is used up before the timer exists, so each of the ten frames below finds it due.
  t.driver.frames(1);
  t->timers().performWithDelay(
      1,
      [&](eng::TimerEvent& e) {
        ++n;
        // A count of 0 repeats without end, so this cancel is the only thing that stops it: 110
        // frames pass but n stays at 30.
        if (e.count == 30) t->timers().cancel(e.handle);
      },
      0);
  t.driver.frames(10);
  EXPECT_EQ(n, 10);
  t.driver.frames(100);
  EXPECT_EQ(n, 30);
}

TEST(Timer, CancelBeforeFiringAndPauseResume) {
  TestEngine t;
  int fired = 0;
  auto h = t->timers().performWithDelay(100, [&](eng::TimerEvent&) { ++fired; });
  t.driver.advance(50);
  EXPECT_TRUE(t->timers().cancel(h));
  EXPECT_FALSE(t->timers().cancel(h));
  t.driver.advance(200);
  EXPECT_EQ(fired, 0);

  // Added at 250 ms and so due at 350. The clock then stands at 300 when it is paused.
  auto p = t->timers().performWithDelay(100, [&](eng::TimerEvent&) { ++fired; });
  t.driver.advance(50);
  t->timers().pause(p);
  t.driver.advance(500);  // paused at 300 with 50 ms left; now 800
  EXPECT_EQ(fired, 0);
  t->timers().resume(p);
  t.driver.advance(30);  // 833: not yet
  EXPECT_EQ(fired, 0);
  t.driver.advance(20);  // 850: 50 ms after resuming
  EXPECT_EQ(fired, 1);
}

TEST(Timer, TimersAddedInsideACallbackWaitForTheNextFrame) {
  TestEngine t;
  std::vector<int64_t> frames;
  t->timers().performWithDelay(0, [&](eng::TimerEvent&) {
    frames.push_back(t->frame());
    t->timers().performWithDelay(0, [&](eng::TimerEvent&) { frames.push_back(t->frame()); });
  });
  // Three frames leave one to spare, so a timer that fired twice would show up as a third entry.
  t.driver.frames(3);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

}  // namespace
