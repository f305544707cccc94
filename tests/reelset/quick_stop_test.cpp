// A quick stop brings the reels to rest at once on what the spin drew at its tap: the
// same grid, the same pay, the same saved outcome as the spin played out in full.
#include <gtest/gtest.h>

#include "tests/reelset/reelset_support.h"

namespace plumora::testing {
namespace {

struct Result {
  rules::Grid grid;
  SpinOutcome decided;
  int64_t won = 0, wonSpins = 0, coins = 0, freeSpins = 0;
  bool bonus = false;
};

Result resultOf(ReelSetRig& rig) {
  return {rig.slotM->visibleGrid(),
          rig.host.decided,
          rig.host.won,
          rig.host.wonSpins,
          rig.game.model.coins(),
          rig.game.gameSave.freeSpins,
          rig.slotM->bonusMatches.size() >= 3};
}

TEST(QuickStop, AThousandSeededSpinsShowAndPayWhatTheFullSpinsDo) {
  ReelSetRig full, quick;
  for (ReelSetRig* rig : {&full, &quick}) {
    testing::record(rig->game.model).coins = 1'000'000'000'000;
    // Two thousand saves: on the writer thread, as the game makes them, not each one waited for.
    rig->engine().files().writeInBackground(true);
  }
  int wins = 0, awards = 0, bonuses = 0;
  for (int spin = 0; spin < 1000; ++spin) {
    SCOPED_TRACE(spin);
    for (ReelSetRig* rig : {&full, &quick}) rig->engine().random().reseed(5000 + spin);
    ASSERT_TRUE(full.spinToRest());
    quick.slotM->spin();
    // A frame in, as a tap would find it; some reels have not even started.
    quick.te.driver.frames(spin % 3);
    ASSERT_TRUE(quick.slotM->quickStop());
    ASSERT_FALSE(quick.slotM->isSpinning);
    EXPECT_FALSE(quick.slotM->quickStop()) << "a second stop has nothing to stop";

    const Result a = resultOf(full), b = resultOf(quick);
    ASSERT_EQ(a.grid.ids, b.grid.ids);
    EXPECT_EQ(b.grid.ids, quick.slotM->decidedGrid().ids);
    EXPECT_EQ(a.decided.coins, b.decided.coins);
    EXPECT_EQ(a.decided.freeSpins, b.decided.freeSpins);
    EXPECT_EQ(a.decided.bonusGame, b.decided.bonusGame);
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.wonSpins, b.wonSpins);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.freeSpins, b.freeSpins);
    EXPECT_EQ(a.bonus, b.bonus);
    wins += a.won > 0;
    awards += a.wonSpins > 0;
    bonuses += a.decided.bonusGame;
  }
  // The comparison met every kind of result.
  EXPECT_GT(wins, 0);
  EXPECT_GT(awards, 0);
  EXPECT_GT(bonuses, 0);
  // The stopped reels sit on whole rows, their tiles a row apart, as after a full stop.
  for (const auto& reel : quick.slotM->reels)
    for (const auto& tile : reel.tiles) EXPECT_EQ(static_cast<int>(tile->y()) % quick.theme.tileHeight, 0);
}

}  // namespace
}  // namespace plumora::testing
