/*
 * Sends touches and taps into a small engine and checks which objects hear them, in what order,
 * and when a tap counts. Each test builds its own TestEngine, places rectangles by their centre,
 * and lets listeners write to local logs or counters that are compared afterwards. Touches go in
 * either raw through input().touch or through the driver, which aims at a point or a named object.
 * Later objects lie above earlier ones, and a listener that returns true stops the touch from
 * going further down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing.h"

namespace {

using eng::TouchEvent;
using eng::TouchPhase;
using eng::testing::TestEngine;

// The two rectangles lie side by side: the button covers x 50 to 150, the other 250 to 350. With
// focus set, the moves to x 300 and x 1000 and the release at 300 still reach the button.
TEST(Input, FocusKeepsEveryPhaseOnTheObjectThatTookIt) {
  TestEngine t;
  auto& in = t->input();
  auto below = t->display().newRect(nullptr, 300, 100, 100, 100);
  auto button = t->display().newRect(nullptr, 100, 100, 100, 100);
  std::vector<std::string> got, belowGot;
  button->addTouchListener([&](TouchEvent& e) {
    got.push_back(eng::phaseName(e.phase));
    EXPECT_EQ(e.target, button);
    // Focus is taken for this touch's id and given back on its end; without the release the button
    // would keep the focus after the finger is up.
    if (e.phase == TouchPhase::began) in.setFocus(button, e.id);
    if (e.phase == TouchPhase::ended) in.setFocus(nullptr, e.id);
    return true;
  });
  below->addTouchListener([&](TouchEvent& e) {
    belowGot.push_back(eng::phaseName(e.phase));
    return true;
  });
  in.touch(TouchPhase::began, 100, 100);
  in.touch(TouchPhase::moved, 300, 100);   // now over the other rect
  in.touch(TouchPhase::moved, 1000, 700);  // and off everything
  in.touch(TouchPhase::ended, 300, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
  EXPECT_TRUE(belowGot.empty());
  EXPECT_FALSE(in.isDown());
  // Without focus a move goes to whatever is under the point.
  in.touch(TouchPhase::began, 100, 100);
  // The began above made the button's listener take focus again, so it has to be dropped before
  // the move can reach the other rectangle.
  in.setFocus(nullptr);
  in.touch(TouchPhase::moved, 300, 100);
  EXPECT_EQ(belowGot, (std::vector<std::string>{"moved"}));
}

TEST(Input, HitsFromTheTopDownUntilConsumed) {
  TestEngine t;
  auto& d = t->display();
  std::vector<std::string> order;
  auto listen = [&](const eng::ObjRef& o, const std::string& tag, bool consume) {
    o->addTouchListener([&order, tag, consume](TouchEvent&) {
      order.push_back(tag);
      return consume;
    });
  };
  auto bottom = d.newRect(nullptr, 100, 100, 200, 200);
  auto group = d.newGroup();
  auto child = d.newRect(group, 100, 100, 50, 50);
  // This rectangle and the next lie on top and would consume the touch, so either one being hit
  // would show up first in the order and hide the rest.
  auto hidden = d.newRect(nullptr, 100, 100, 200, 200);
  hidden->isVisible = false;
  auto clear = d.newRect(nullptr, 100, 100, 200, 200);
  clear->alpha = 0;
  listen(bottom, "bottom", true);
  listen(group, "group", false);
  listen(child, "child", false);
  listen(hidden, "hidden", true);
  listen(clear, "clear", true);
  EXPECT_TRUE(t->input().touch(TouchPhase::began, 100, 100));
  // The group has no area of its own: it hears the touch through its child, after the child and
  // before the object underneath.
  EXPECT_EQ(order, (std::vector<std::string>{"child", "group", "bottom"}));
  // Ends the first touch before another begins. The listeners log any phase, so the log is cleared
  // only after this.
  t->input().touch(TouchPhase::cancelled, 100, 100);

  order.clear();
  clear->isHitTestable = true;  // a modal blocker: invisible but takes touches
  t->input().touch(TouchPhase::began, 100, 100);
  EXPECT_EQ(order, (std::vector<std::string>{"clear"}));
}

TEST(Input, ContainersClipHitsAndTapsNeedBothEndsOnTheObject) {
  TestEngine t;
  auto& d = t->display();
  auto box = d.newContainer(nullptr, 100, 100);
  box->x = 200;
  box->y = 200;
  // Children are placed from the container's centre, so this spans x 0 to 400 on screen while the
  // container shows only 150 to 250. The point at 350 is on the rectangle but clipped away.
  auto inside = d.newRect(box, 0, 0, 400, 50);  // sticks out of the container
  int taps = 0;
  inside->addTapListener([&](eng::TapEvent&) {
    ++taps;
    return true;
  });
  EXPECT_EQ(t->input().hitList(200, 200).size(), 2u);  // the rect and its container
  EXPECT_TRUE(t->input().hitList(350, 200).empty());   // outside the clip
  t.driver.tapAt(220, 200);
  EXPECT_EQ(taps, 1);
  // Began on it, ended far away: no tap.
  t->input().touch(TouchPhase::began, 220, 200);
  t->input().touch(TouchPhase::ended, 500, 500);
  EXPECT_EQ(taps, 1);
  // Rotated and scaled parents are honoured.
  auto g = d.newGroup();
  g->x = 600;
  g->y = 400;
  g->rotation = 90;
  g->xScale = 2;
  // On screen the bar covers x 595 to 605 and y 300 to 500. Without the scale it would end at y
  // 450 and miss 490; without the rotation it would reach x 700 and be hit at 690.
  auto bar = d.newRect(g, 0, 0, 100, 10);  // 200 long after scaling, vertical after turning
  EXPECT_FALSE(t->input().hitList(600, 490).empty());
  EXPECT_TRUE(t->input().hitList(690, 400).empty());
  (void)bar;
}

TEST(Input, DriverTapsByNameAndRefusesCoveredObjects) {
  TestEngine t;
  auto& d = t->display();
  auto b = d.newRect(nullptr, 100, 100, 80, 40);
  b->name = "spinButton";
  int taps = 0;
  b->addTapListener([&](eng::TapEvent&) {
    ++taps;
    return true;
  });
  EXPECT_TRUE(t.driver.tap("spinButton").ok);
  EXPECT_EQ(taps, 1);
  // Listening above is not covering: a finger's touch and tap go on to the button.
  auto glass = d.newRect(nullptr, 100, 100, 500, 500);
  glass->setFillColor(1, 1, 1, 0.1f);
  int glassTouches = 0;
  // The comma counts the call and then returns false, so the touch goes on down. One tap brings a
  // began and an ended, hence the 2 expected below.
  glass->addTouchListener([&](TouchEvent&) { return ++glassTouches, false; });
  glass->addTapListener([](eng::TapEvent&) { return false; });
  EXPECT_TRUE(t.driver.tap("spinButton").ok);
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(glassTouches, 2);
  // A cover takes touches and taps, as the game's blackouts do.
  auto cover = d.newRect(nullptr, 100, 100, 500, 500);
  cover->setFillColor(0, 0, 0, 0.5f);
  cover->name = "blackout";
  cover->addTouchListener([](TouchEvent&) { return true; });
  cover->addTapListener([](eng::TapEvent&) { return true; });
  auto r = t.driver.tap("spinButton");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("covered: \"blackout\""), std::string::npos) << r.error;
  EXPECT_EQ(taps, 2);
  // The cover is hidden too, so that the refusal comes from the button's own invisibility and not
  // from being covered.
  cover->isVisible = false;
  b->isVisible = false;
  EXPECT_NE(t.driver.tap("spinButton").error.find("cannot be touched"), std::string::npos) << "hidden";
  EXPECT_FALSE(t.driver.tap("nothing").ok);
}

}  // namespace
