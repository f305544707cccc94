// The animated counter: runs, their end on target, sources changing mid-run, onChange.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/display.h"
#include "engine/testing.h"

namespace plumora {
namespace {

// The planned step is the distance spread over 60 frames a second and rounded to two decimals;
// endMs is the duration plus 10 ms. For 0 to 100 in 2 s that gives 100 / 120 = 0.833, kept as
// 0.83. Rounded steps miss the target: 120 x 0.83 = 99.6, and 360 x 0.02 = 7.2 for a target of 7.
// So a run has to finish by setting its target, not by adding up steps.
TEST(CountRunPlan, FiguresRoundedToTwoDecimals) {
  struct Case {
    double count, target, seconds;
    bool up;
    double perFrame;
    int steps;
    double endMs;
  };
  const std::vector<Case> cases = {
      {1000000, 1500000, 0.5, true, 16666.67, 30, 510},
      {0, 100, 2, true, 0.83, 120, 2010},
      {500, 0, 1, false, 8.33, 60, 1010},
      {0, 7, 6, true, 0.02, 360, 6010},
  };
  for (const auto& c : cases) {
    const CountRun run = CountRun::plan(c.count, c.target, c.seconds);
    EXPECT_EQ(run.up, c.up);
    EXPECT_DOUBLE_EQ(run.perFrame, c.perFrame) << c.target;
    EXPECT_EQ(run.steps, c.steps);
    EXPECT_DOUBLE_EQ(run.endMs, c.endMs);
    EXPECT_DOUBLE_EQ(run.target, c.target);
  }
}

struct CounterTest : ::testing::Test {
  eng::testing::TestEngine te;
  Game game{*te};
  nlohmann::json save = {{"coins", 1000000}};
  eng::GroupRef counter;
  std::shared_ptr<eng::Text> text;

  void SetUp() override {
    counter = te->display().newGroup();
    eng::TextDef def;
    def.text = "0";
    text = te->display().newText(counter, def);
  }
  // Start and target are equal, so no run is due until the source, or the test itself when the
  // source is empty, asks for another value.
  void follow(double start, CountSource source, std::string suffix = "", double seconds = 0.5) {
    counter->setNumber("count", start);
    counter->setNumber("targetCount", start);
    game.helpers.countMe(counter, std::move(source), text, std::move(suffix), seconds);
  }
  double count() const { return counter->number("count"); }
  bool adding() const { return counter->flag("addingDiff"); }
};

TEST_F(CounterTest, FollowsTheSourceInEvenStepsAndEndsExactly) {
  follow(1000000, countField(save, "coins"), " coins");
  te.driver.frames(3);
  EXPECT_EQ(text->text(), "1,000,000 coins");
  save["coins"] = 1500000;
  std::vector<double> seen;
  for (int i = 0; i < 40; ++i) {
    te.driver.frames(1);
    seen.push_back(count());
  }
  // Steps of 16666.67 while counting.
  int steps = 0;
  // Frames without a change are skipped, and so is the arrival at 1500000: 30 x 16666.67
  // overshoots by 0.1, so the last difference need not be a full step.
  for (size_t i = 1; i < seen.size(); ++i)
    if (seen[i] != seen[i - 1] && seen[i] != 1500000) {
      EXPECT_NEAR(seen[i] - seen[i - 1], 16666.67, 1e-6) << "frame " << i;
      ++steps;
    }
  EXPECT_GE(steps, 25);
  EXPECT_EQ(count(), 1500000);
  EXPECT_FALSE(adding());
  te.driver.frames(1);
  EXPECT_EQ(text->text(), "1,500,000 coins");
}

TEST_F(CounterTest, RunTakesHalfASecond) {
  follow(0, countField(save, "coins"));
  te.driver.frames(2);  // target picked up, then the run starts
  ASSERT_TRUE(adding());
  // A half-second run is planned as 30 frames ending at 510 ms: 450 ms falls short of that, and
  // the 100 ms added below goes past it.
  te.driver.advance(450);
  EXPECT_TRUE(adding());
  EXPECT_LT(count(), 1000000);
  te.driver.advance(100);
  EXPECT_FALSE(adding());
  EXPECT_EQ(count(), 1000000);
}

TEST_F(CounterTest, SourceChangingTwiceMidRunEndsOnTheOldTargetThenOneRunToTheLatest) {
  save["coins"] = 1000;
  follow(1000, countField(save, "coins"));
  te.driver.frames(2);
  save["coins"] = 2000;
  te.driver.frames(2);
  ASSERT_TRUE(adding());
  te.driver.frames(5);
  save["coins"] = 3000;
  te.driver.frames(5);
  save["coins"] = 4000;
  std::vector<double> seen;
  for (int i = 0; i < 90; ++i) {
    te.driver.frames(1);
    seen.push_back(count());
  }
  auto at2000 = std::find(seen.begin(), seen.end(), 2000.0);
  ASSERT_NE(at2000, seen.end()) << "first run did not end on its own target";
  // Passing by is not stopping: steps of 66.67 from 2000 go by the middle value at 3000.05, so an
  // exact 3000 would mean a run that was aimed at it.
  EXPECT_EQ(std::find(seen.begin(), seen.end(), 3000.0), seen.end()) << "a run stopped at the middle value";
  // After 2000 the counter goes straight on to 4000 in steps of 2000 / 30.
  auto next = std::find_if(at2000, seen.end(), [](double v) { return v > 2000; });
  ASSERT_NE(next, seen.end());
  EXPECT_NEAR(*next - 2000, 66.67, 1e-9);
  EXPECT_EQ(seen.back(), 4000);
  EXPECT_FALSE(adding());
}

TEST_F(CounterTest, CountsDownToo) {
  save["coins"] = 500;
  follow(500, countField(save, "coins"), "", 1);
  te.driver.frames(2);
  save["coins"] = 0;
  te.driver.frames(4);
  EXPECT_LT(count(), 500);
  // The rounded steps add up to 60 x 8.33 = 499.8, so reaching exactly 0 depends on the end of the
  // run at 1010 ms.
  te.driver.advance(1100);
  EXPECT_EQ(count(), 0);
  te.driver.frames(1);
  EXPECT_EQ(text->text(), "0");
}

TEST_F(CounterTest, OnChangeFollowsTheOwnersTargetWithinAFewFrames) {
  follow(0, {});
  counter->setFlag("onChange", true);
  te.driver.frames(1);
  counter->setNumber("targetCount", 3000);
  te.driver.frames(12);
  // A plain half-second run to 3000 adds 100 a frame, at most 1200 in 12 frames; being within 5%
  // this early is what sets onChange apart.
  EXPECT_NEAR(count(), 3000, 3000 * 0.05);
  // The owner moves the target again; the counter keeps up and lands on it exactly.
  counter->setNumber("targetCount", 4500);
  te.driver.advance(1200);
  EXPECT_EQ(count(), 4500);
  EXPECT_FALSE(adding());
  te.driver.frames(1);
  EXPECT_EQ(text->text(), "4,500");
}

TEST_F(CounterTest, WithoutOnChangeATargetMoveWaitsForTheRunToEnd) {
  follow(0, {});
  counter->setNumber("targetCount", 3000);
  te.driver.frames(3);
  counter->setNumber("targetCount", 6000);
  // With the three frames already gone, this passes the first run's end at 510 ms. The second run
  // steps by 100 as well, so a count below 3500 leaves room for fewer than five of its steps.
  te.driver.advance(505);
  // First run ended on its own target, the next one has just begun.
  EXPECT_LT(count(), 3500);
  te.driver.advance(600);
  EXPECT_EQ(count(), 6000);
}

TEST_F(CounterTest, RemovedCounterStopsEverything) {
  follow(0, countField(save, "coins"));
  te.driver.frames(4);
  ASSERT_TRUE(adding());
  const double frozen = count();
  counter->removeSelf();
  text.reset();
  te.driver.advance(1000);
  EXPECT_EQ(counter->number("count"), frozen);
  // The end of a run clears this flag; still set after 1000 ms, it shows that neither the steps
  // nor the end ran once the counter was removed.
  EXPECT_TRUE(counter->flag("addingDiff"));
}

}  // namespace
}  // namespace plumora
