// The keyboard's reach of the controls: Tab order, presses as real touches, what a blocker
// covers, bound keys and Escape, entries that go with their objects, and the ring's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/key_focus.h"
#include "engine/testing.h"

namespace {

using eng::KeyRole;
using eng::testing::TestEngine;

struct Board {
  TestEngine t;
  std::vector<std::string> taps;
  eng::KeyFocus& keys() { return t->input().keys(); }

  std::shared_ptr<eng::Rect> button(const std::string& name, double x, double y, KeyRole role = KeyRole::press) {
    auto b = t->display().newRect(nullptr, x, y, 120, 60);
    b->name = name;
    b->setFillColor(0.2f, 0.2f, 0.6f);
    b->addTapListener([this, name](eng::TapEvent&) {
      taps.push_back(name);
      return true;
    });
    keys().add(b, role);
    return b;
  }
  std::string focused() {
    auto f = keys().current();
    return f ? f->name : "";
  }
  void key(const std::string& k) { ASSERT_TRUE(t.driver.key(k)); }
};

TEST(KeyFocus, TabWalksRowsLeftToRightAndEnterTapsTheFocusedControl) {
  Board b;
  // Registered out of order; the second row's first sits a little higher than its neighbour.
  b.button("c", 500, 300);
  b.button("a", 100, 100);
  b.button("d", 100, 310);
  b.button("b", 400, 110);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    b.key("tab");
    seen.push_back(b.focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "d", "c", "a"}));
  b.key("shift+tab");
  EXPECT_EQ(b.focused(), "c");
  b.key("return");
  b.key("space");
  EXPECT_EQ(b.taps, (std::vector<std::string>{"c", "c"}));
  // The press is a touch like a finger's: it went through the dispatch.
  EXPECT_EQ(b.t->input().lastDelivery().tap.lock()->name, "c");
  // Keys with Alt or Ctrl are not the focus's.
  b.key("alt+return");
  EXPECT_EQ(b.taps.size(), 2u);
}

TEST(KeyFocus, WhatABlockerCoversIsSkippedAndItsDialogComesFirst) {
  Board b;
  b.button("lobby", 100, 100);
  auto blocker = b.t->display().newRect(nullptr, 682, 384, 1365, 768);
  blocker->name = "blocker";
  blocker->setFillColor(0, 0, 0, 0.5f);
  blocker->addTouchListener([](eng::TouchEvent&) { return true; });
  b.button("ok", 600, 400);
  auto close = b.button("close", 800, 400, KeyRole::cancel);
  b.keys().add(close);  // a later plain registration (its feedback) keeps the role
  b.key("tab");
  EXPECT_EQ(b.focused(), "ok");
  b.key("tab");
  b.key("tab");
  EXPECT_EQ(b.focused(), "ok");  // "lobby" is never reached
  // Escape presses the cancel control; the bound key of a covered control does nothing.
  auto under = b.t->display().findByName("lobby");
  b.keys().bind("space", under);
  b.key("back");
  EXPECT_EQ(b.taps, (std::vector<std::string>{"close"}));
  b.keys().clear();
  b.key("space");
  EXPECT_EQ(b.taps.size(), 1u);
  // The dialog gone, the lobby's control and its key are back.
  blocker->removeSelf();
  b.t->display().findByName("ok")->removeSelf();
  b.t->display().findByName("close")->removeSelf();
  b.key("space");
  b.key("tab");
  EXPECT_EQ(b.focused(), "lobby");
  EXPECT_EQ(b.taps, (std::vector<std::string>{"close", "lobby"}));
  EXPECT_EQ(b.keys().order().size(), 1u);
}

TEST(KeyFocus, BindingsGoWithTheirObjectsAndTheNewestReachableWins) {
  Board b;
  auto first = b.button("first", 100, 100);
  auto second = b.button("second", 400, 100);
  int actions = 0;
  b.keys().bind("left", first);
  b.keys().bind("left", second);
  b.keys().bind("back", first, [&] { ++actions; });
  b.key("left");
  EXPECT_EQ(b.taps, (std::vector<std::string>{"second"}));
  second->removeSelf();
  b.key("left");
  b.key("back");
  EXPECT_EQ(b.taps, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(actions, 1);
  first->removeSelf();
  b.key("left");
  b.key("back");
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(b.keys().order().empty());
  // Nothing to focus: Tab finds nothing and leaves no ring.
  b.key("tab");
  EXPECT_EQ(b.keys().current(), nullptr);
}

TEST(KeyFocus, EscapeCancelsTheTopAlertFirst) {
  Board b;
  b.button("close", 300, 300, KeyRole::cancel);
  std::vector<bool> answers;
  b.t->alerts().showAlert("Title", "Message", {"OK"},
                          [&](const eng::AlertEvent& e) { answers.push_back(e.cancelled); });
  b.key("back");
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_FALSE(b.t->alerts().active());
  EXPECT_TRUE(b.taps.empty());
  // Its buttons are controls like any: Tab reaches them (only them), Enter presses one.
  std::vector<std::string> labels;
  b.t->alerts().showAlert("Title", "", {"No", "Yes"}, [&](const eng::AlertEvent& e) { labels.push_back(e.label); });
  b.key("tab");
  b.key("tab");
  EXPECT_EQ(b.focused(), "alert:Yes");
  b.key("tab");
  EXPECT_EQ(b.focused(), "alert:No");
  b.key("return");
  EXPECT_EQ(labels, (std::vector<std::string>{"No"}));
  b.key("back");
  EXPECT_EQ(b.taps, (std::vector<std::string>{"close"}));
}

TEST(KeyFocus, TheRingIsDrawnAroundTheFocusedControlOnlyOnceTheKeyboardIsUsed) {
  Board b;
  b.button("a", 300, 300);
  const std::string before = b.t.docs.file("before.png"), after = b.t.docs.file("after.png");
  ASSERT_TRUE(b.t.driver.shot(before));
  EXPECT_EQ(b.t->display().findByName(eng::KeyFocus::kRingName), nullptr);
  b.key("tab");
  ASSERT_TRUE(b.t.driver.shot(after));
  const auto p0 = eng::testing::readPicture(before), p1 = eng::testing::readPicture(after);
  ASSERT_TRUE(p0 && p1);
  // The ring's line lies kRingGap outside the control's edge (x 240..360, y 270..330); the
  // control's middle and a point far off are as they were.
  const int ringX = int(240 - eng::KeyFocus::kRingGap), midY = 300;
  EXPECT_NE(p1->at(ringX, midY), p0->at(ringX, midY));
  const uint32_t line = p1->at(ringX, midY);
  EXPECT_GT((line >> 16) & 0xff, 0xc0u);  // the light line, not the dark halo
  EXPECT_EQ(p1->at(300, 300), p0->at(300, 300));
  EXPECT_EQ(p1->at(800, 600), p0->at(800, 600));
  // A click (the mouse takes over) hides it.
  b.keys().clear();
  ASSERT_TRUE(b.t.driver.shot(after));
  EXPECT_EQ(eng::testing::readPicture(after)->at(ringX, midY), p0->at(ringX, midY));
}

TEST(KeyFocus, KeyStepsNameModifiersBeforeTheKey) {
  struct Case {
    const char* text;
    const char* key;
    bool shift, alt, ctrl;
  };
  const Case cases[] = {{"tab", "tab", false, false, false},
                        {"shift+tab", "tab", true, false, false},
                        {"alt+return", "return", false, true, false},
                        {"ctrl+shift+s", "s", true, false, true},
                        {"+", "+", false, false, false},
                        {"shift++", "+", true, false, false},
                        {"keypad+", "keypad+", false, false, false}};
  for (const Case& c : cases) {
    const eng::KeyEvent e = eng::parseKey(c.text);
    EXPECT_EQ(e.keyName, c.key) << c.text;
    EXPECT_EQ(e.shift, c.shift) << c.text;
    EXPECT_EQ(e.alt, c.alt) << c.text;
    EXPECT_EQ(e.ctrl, c.ctrl) << c.text;
  }
}

}  // namespace
