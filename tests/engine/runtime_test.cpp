/*
 * Drives a test engine frame by frame and checks which listeners run, in what order and until
 * when. Time moves only when the driver advances it, so counts and clock readings are exact.
 * Listeners write to locals captured by reference, and the expectations read those locals between
 * frames. Each test builds its own engines, so nothing carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/testing.h"

namespace {

using eng::testing::TestEngine;

TEST(Runtime, ListenersAddedOrRemovedDuringDispatch) {
  TestEngine t;
  std::vector<std::string> log;
  // Declared before the listeners because the first one captures both by reference: b is assigned
  // after that listener is added, but before the first frame runs it.
  eng::ListenerHandle b, c;
  t->runtime().addEnterFrame([&] {
    log.push_back("a");
    if (!c) c = t->runtime().addEnterFrame([&] { log.push_back("c"); });  // starts next frame
    t->runtime().remove(b);                                               // removed before its turn: does not run
  });
  b = t->runtime().addEnterFrame([&] { log.push_back("b"); });
  t.driver.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  t.driver.frames(1);
  // The second frame adds "a" and then "c"; the check on c keeps the first listener from adding
  // another one each frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "c"}));
  // A listener removing itself while running.
  eng::ListenerHandle self;
  int n = 0;
  self = t->runtime().addEnterFrame([&] {
    ++n;
    t->runtime().remove(self);
  });
  t.driver.frames(3);
  EXPECT_EQ(n, 1);
}

TEST(Runtime, ListenerOnRemovedObjectNeverFires) {
  TestEngine t;
  int ticks = 0, touches = 0;
  {
    auto g = t->display().newGroup();
    auto r = t->display().newRect(g, 50, 50, 100, 100);
    // The listeners capture the object: a cycle that removal must break.
    t->runtime().addEnterFrame(
        [&ticks, r] {
          ++ticks;
          r->rotation += 1;
        },
        r);
    r->addTouchListener([&touches, r](eng::TouchEvent&) {
      ++touches;
      r->x += 1;
      return true;
    });
    t.driver.frames(2);
    EXPECT_EQ(ticks, 2);
    g->removeSelf();  // removes the rect through its parent
    EXPECT_TRUE(r->isRemoved());
  }
  t.driver.frames(3);
  t.driver.tapAt(50, 50);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(touches, 0);
  // The count shows that the frame listener was dropped from the list, not merely skipped.
  EXPECT_EQ(t->runtime().enterFrameCount(), 0);

  // Owner already destroyed when the listener is added.
  std::weak_ptr<eng::DisplayObject> dead;
  {
    auto r = t->display().newRect(nullptr, 0, 0, 1, 1);
    dead = r;
    r->removeSelf();
  }
  t->runtime().addEnterFrame([&] { ++ticks; }, dead);
  t.driver.frames(2);
  EXPECT_EQ(ticks, 2);
}

TEST(Runtime, KeysStopAtTheFirstConsumerAndSystemEventsReachAll) {
  TestEngine t;
  std::vector<std::string> seen;
  t->runtime().addKeyListener([&](const eng::KeyEvent& e) {
    seen.push_back("1:" + e.keyName);
    return e.keyName == "back";
  });
  t->runtime().addKeyListener([&](const eng::KeyEvent& e) {
    seen.push_back("2:" + e.keyName);
    return false;
  });
  std::vector<eng::SystemEventType> sys;
  t->runtime().addSystemListener([&](const eng::SystemEvent& e) { sys.push_back(e.type); });
  t.driver.frames(1);  // the first frame starts the application
  // The first listener returns true for "back", so the second never sees it; "s" is refused by
  // both, and the dispatch reports false.
  EXPECT_TRUE(t->runtime().dispatchKey({"back", eng::KeyPhase::up}));
  EXPECT_FALSE(t->runtime().dispatchKey({"s", eng::KeyPhase::up}));
  EXPECT_EQ(seen, (std::vector<std::string>{"1:back", "1:s", "2:s"}));
  t->exit();
  // A repeated exit must not send applicationExit again.
  t->exit();
  EXPECT_EQ(sys, (std::vector<eng::SystemEventType>{eng::SystemEventType::applicationStart,
                                                    eng::SystemEventType::applicationExit}));
}

TEST(Runtime, SeveralEnginesInOneProcessKeepTheirOwnTime) {
  TestEngine a, b;
  a.driver.advance(1000);
  b.driver.advance(100);
  EXPECT_NEAR(a->gameMs(), 1000, 1e-6);
  EXPECT_NEAR(b->gameMs(), 100, 1e-6);
  // Whole seconds: 1000 ms moves the clock on by one, while 100 ms in the other engine leaves it
  // at its start.
  EXPECT_EQ(a->now(), 1443870001);
  EXPECT_EQ(b->now(), 1443870000);
  auto& vc = static_cast<eng::VirtualClock&>(a->clock());
  vc.travel(86400);
  EXPECT_EQ(a->now(), 1443870001 + 86400);
  EXPECT_EQ(a->random().random(5, 5), 5);
}

}  // namespace
