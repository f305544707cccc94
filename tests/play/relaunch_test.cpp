// A spin's whole outcome is saved with its stake when the spin is tapped, and the
// presentation only shows it: a game that ends anywhere in between (a kill leaves the
// same documents) comes back with the balance, a pick game still owed and a level
// reward not yet collected, and pays each once.
#include <gtest/gtest.h>

#include "scenes/bonus_hidden_item.h"
#include "support/model_access.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

constexpr int64_t kPaid = 2000000 - 15000;

TEST(Relaunch, FindsTheWholeOutcomeOfASpinWhosePresentationWasCutShort) {
  struct Case {
    const char* name;
    rules::Grid grid;
    int64_t coins, freeSpins;
  };
  const Case cases[] = {
      {"small win", smallWinGrid(), kPaid + 3000, 0},
      {"big win", bigWinGrid(), kPaid + 764000, 0},
      {"free spins", freeSpinGrid(), kPaid, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig rig;
    ASSERT_TRUE(rig.play().scriptNextSpin(c.grid));
    ASSERT_TRUE(rig.driver().tap("spinButton").ok);
    rig.driver().frames(3);  // the reels are still moving
    ASSERT_TRUE(rig.play().slotM->isSpinning);
    EXPECT_EQ(rig.shownCoins(), kPaid);
    rig.relaunch();
    EXPECT_EQ(rig.coins(), c.coins);
    EXPECT_EQ(rig.game->gameSave.freeSpins, c.freeSpins);
    EXPECT_EQ(rig.shownCoins(), c.coins) << "a new run shows what is saved";
  }
}

TEST(Relaunch, ReopensAnOwedPickGameAtTheLineBetThatWonItAndPaysItOnce) {
  PlayRig rig;
  ASSERT_TRUE(rig.driver().tap("betCtrl.more").ok);
  const int64_t lineBet = rig.play().values.bet;
  ASSERT_NE(lineBet, 1000);
  ASSERT_TRUE(rig.land(bonusGrid()));
  ASSERT_TRUE(rig.game->model.pendingBonus());
  EXPECT_EQ(rig.game->model.pendingBonus()->lineBet, lineBet);
  const int64_t staked = rig.coins();

  rig.relaunch();  // before the pick game opened
  ASSERT_TRUE(rig.game->model.pendingBonus());
  // The lobby opens the machine and the pick game follows, every control locked.
  rig.driver().advance(1600 + 2000 + 500 + 1100);
  auto* bonus = dynamic_cast<HiddenItemBonus*>(rig.engine().scenes().scene(HiddenItemBonus::kName));
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(rig.engine().scenes().overlayName(), HiddenItemBonus::kName);
  EXPECT_EQ(rig.play().values.bet, 1000) << "the machine opens at its usual bet";
  EXPECT_FALSE(rig.play().spinButton.group->flag("enabled", true));
  for (const auto& cell : bonus->cells())
    if (cell.contents.kind == rules::Prize::Kind::coins) EXPECT_EQ(cell.contents.amount % lineBet, 0);

  size_t all = 0;
  while (bonus->cells()[all].contents.kind != rules::Prize::Kind::all) ++all;
  int64_t total = 0;
  for (const auto& cell : bonus->cells())
    if (cell.contents.kind == rules::Prize::Kind::coins) total += cell.contents.amount;
  ASSERT_TRUE(rig.driver().tap("bonus.cell." + std::to_string(all + 1)).ok);
  rig.driver().advance(1000 + 3000 + 400);
  EXPECT_FALSE(rig.game->model.pendingBonus());
  EXPECT_EQ(rig.coins(), staked + total);

  rig.relaunch();  // during the win's presentation: paid already, not owed again
  rig.driver().advance(4000);
  EXPECT_EQ(rig.coins(), staked + total);
  EXPECT_EQ(rig.engine().scenes().overlayName(), "");
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "menu");
}

TEST(Relaunch, ShowsALevelRewardStillOwedAndPaysItOnce) {
  PlayRig rig({.levelAmount = 70000 - 15000});
  ASSERT_TRUE(rig.land(losingGrid()));
  ASSERT_EQ(rig.game->gameSave.level, 2);
  EXPECT_EQ(rig.game->model.pendingLevelRewards(), std::vector<int64_t>{2});
  const int64_t before = rig.coins();

  rig.relaunch();
  const auto& entries = rig.game->dialogs.entries();
  const auto levelUp = std::find_if(entries.begin(), entries.end(),
                                    [](const DialogEntry& e) { return e.type() == DialogType::levelUp; });
  ASSERT_NE(levelUp, entries.end());
  EXPECT_EQ(levelUp->as<LevelUpDialog>().level, 2);
  EXPECT_TRUE(rig.game->model.collectLevelReward(2));
  EXPECT_FALSE(rig.game->model.collectLevelReward(2));
  EXPECT_EQ(rig.coins(), before + rig.game->model.levelReward(2));

  rig.relaunch();
  EXPECT_TRUE(rig.game->model.pendingLevelRewards().empty());
  for (const auto& e : rig.game->dialogs.entries()) EXPECT_NE(e.type(), DialogType::levelUp);
}

}  // namespace
}  // namespace plumora::testing
