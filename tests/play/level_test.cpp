// Levels: progress from every spin, the overflow carry, one level per increase, the
// dialogs a level-up asks for, the bar's fill, and progress past the end of the curve.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "support/model_access.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

/// Types of the entries queued from position `from` on (the lobby may have queued its own first).
std::vector<std::string> queuedTypes(const Game& game, size_t from = 0) {
  std::vector<std::string> types;
  const auto& entries = game.dialogs.entries();
  // When `from` is at or past the end, the loop does not run and the result is empty, meaning
  // nothing new was queued.
  for (size_t i = from; i < entries.size(); ++i) types.push_back(entries[i].typeName());
  return types;
}

// Each spin adds its 15,000 stake to the progress. Four make 60,000, below the 70,000 that level 1
// asks for; the fifth makes 75,000, so level 2 starts with 5,000 carried over.
TEST(Levels, FifthSpinOfFifteenThousandReachesLevelTwoWithTheOverflowCarried) {
  PlayRig rig;
  for (int spin = 1; spin <= 4; ++spin) ASSERT_TRUE(rig.land(losingGrid())) << spin;
  EXPECT_EQ(rig.game->gameSave.level, 1);
  EXPECT_EQ(rig.game->gameSave.levelAmount, 60000);
  EXPECT_EQ(queuedTypes(*rig.game), std::vector<std::string>{});

  // The fifth spin is tapped by hand instead of landed, so the checks below run while the reels
  // still turn: the level rises with the stake, not with the result.
  ASSERT_TRUE(rig.play().scriptNextSpin(losingGrid()));
  ASSERT_TRUE(rig.driver().tap("spinButton").ok);
  EXPECT_EQ(rig.game->gameSave.level, 2);
  EXPECT_EQ(rig.game->gameSave.levelAmount, 5000);
  EXPECT_EQ(rig.text("levelGroup.text"), "LEVEL 2");
  // The fill starts empty and travels to 5000 / 87500 of the way in 2 s.
  auto bar = rig.game->levelGroup.lock()->bar();
  EXPECT_NEAR(bar->x, -300, 5);
  const auto saved = rig.engine().files().readJson("gameSave.json");
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["level"], 2);
  rig.runSpin();
  rig.driver().advance(2100);
  // The bar's x runs from -300 when empty to 0 when full. Here 5,000 / 87,500 is about 5.7 %,
  // which puts it near -282.86.
  EXPECT_NEAR(bar->x, -300 * (1 - 5000.0 / 87500), 0.01);
  // The mask offset cancels the bar's own x, so the mask stays in place while the fill slides
  // under it.
  EXPECT_DOUBLE_EQ(bar->maskX, -bar->x);
  ASSERT_FALSE(rig.game->dialogs.empty());
  EXPECT_EQ(rig.game->dialogs.head()->type(), DialogType::levelUp);
  EXPECT_EQ(rig.game->dialogs.head()->as<LevelUpDialog>().level, 2);
  EXPECT_EQ(rig.game->dialogs.head()->priority, 1);
}

TEST(Levels, ALevelUpQueuesOneNewGamePerMachineItOpens) {
  struct Case {
    int64_t reached;
    std::vector<std::string> types;
    std::vector<std::string> machines;
  };
  const Case cases[] = {
      {3, {"level up", "new game"}, {"onTheFarm"}},
      {4, {"level up"}, {}},
      {12, {"level up", "new game"}, {"atTheMovies"}},
  };
  for (const Case& c : cases) {
    PlayRig rig({.level = c.reached - 1});
    // The list counts from 0 and levels from 1: reaching level 3 means completing level 2, whose
    // requirement is at index 1.
    const double requirement = rig.game->model.levelAmounts()[static_cast<size_t>(c.reached - 2)];
    // Exactly the requirement: the level goes up with nothing carried.
    testing::record(rig.game->model).levelAmount = requirement;
    const size_t before = rig.game->dialogs.size();
    // A stake of 0 runs the level check without adding progress, so the amount set above decides
    // the outcome alone.
    rig.game->model.stake(0);
    EXPECT_EQ(rig.game->gameSave.level, c.reached);
    EXPECT_EQ(rig.game->gameSave.levelAmount, 0);
    EXPECT_EQ(queuedTypes(*rig.game, before), c.types) << c.reached;
    std::vector<std::string> machines;
    // This walks the whole queue, not just the part after `before`, so a new-game entry queued
    // earlier would fail the case too.
    for (const auto& e : rig.game->dialogs.entries()) {
      if (e.type() != DialogType::newGame) continue;
      machines.push_back(e.as<NewGameDialog>().machine.name);
      EXPECT_EQ(e.priority, 2);
    }
    EXPECT_EQ(machines, c.machines) << c.reached;
  }
}

TEST(Levels, OneLevelPerStakeEvenWhenTheOverflowCoversTheNext) {
  PlayRig rig;
  // The first stake takes off 70,000 and leaves 87,510. That already covers level 2's 87,500, yet
  // the next level waits for another stake, which leaves 10.
  testing::record(rig.game->model).levelAmount = 70000 + 87500 + 10;
  rig.game->model.stake(0);
  EXPECT_EQ(rig.game->gameSave.level, 2);
  EXPECT_EQ(rig.game->gameSave.levelAmount, 87510);
  rig.driver().advance(2100);
  // The progress is slightly over the requirement here, so the fill has to stop at 0 and not run
  // past the end.
  EXPECT_NEAR(rig.game->levelGroup.lock()->bar()->x, 0, 0.01);  // shows full
  rig.game->model.stake(0);
  EXPECT_EQ(rig.game->gameSave.level, 3);
  EXPECT_EQ(rig.game->gameSave.levelAmount, 10);
}

TEST(Levels, PastTheEndOfTheCurveEachLevelAsksForTheLastRequirement) {
  PlayRig rig({.level = 150});
  const std::vector<double>& curve = rig.game->model.levelAmounts();
  ASSERT_EQ(curve.size(), 150u);
  EXPECT_EQ(rig.game->model.requirement(150), curve.back());
  EXPECT_EQ(rig.game->model.requirement(151), curve.back());
  EXPECT_EQ(rig.game->model.requirement(10000), curve.back());
  EXPECT_EQ(rig.game->model.requirement(1), 70000);
  // The same rig goes through both rounds, so the order matters: 150 rises to 151, then to 152.
  // Each round starts with 1.25 times the last requirement and carries 0.25 of it.
  for (int64_t level : {151, 152}) {
    testing::record(rig.game->model).levelAmount = curve.back() * 1.25;
    rig.game->model.stake(0);
    EXPECT_EQ(rig.game->gameSave.level, level);
    EXPECT_DOUBLE_EQ(rig.game->gameSave.levelAmount, curve.back() * 0.25);
    EXPECT_EQ(rig.text("levelGroup.text"), "LEVEL " + std::to_string(level));
  }
  // Below the requirement nothing moves but the fill.
  testing::record(rig.game->model).levelAmount = curve.back() / 2;
  rig.game->model.stake(0);
  EXPECT_EQ(rig.game->gameSave.level, 152);
  rig.driver().advance(2100);
  // Half of the requirement puts the fill halfway: -300 × (1 - 0.5) = -150.
  EXPECT_NEAR(rig.game->levelGroup.lock()->bar()->x, -150, 0.01);
}

TEST(Levels, TheLevelRuleHoldsWithoutALevelBar) {
  PlayRig rig;
  // Removing the group takes the bar away while the game runs on. The model must still raise the
  // level and queue the dialog, so neither may depend on the bar existing.
  rig.game->levelGroup.lock()->group()->removeSelf();
  rig.driver().frames(1);
  EXPECT_TRUE(rig.game->levelGroup.expired());  // the bar went with its group
  testing::record(rig.game->model).levelAmount = 100000;
  const size_t before = rig.game->dialogs.size();
  rig.game->model.stake(0);
  EXPECT_EQ(rig.game->gameSave.level, 2);
  EXPECT_EQ(queuedTypes(*rig.game, before), std::vector<std::string>{"level up"});
}

}  // namespace
}  // namespace plumora::testing
