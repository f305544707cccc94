// The play scene's piggy icon: it pulses when a stake fills the piggy bank and opens
// the piggy view without touching the dialog queue.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

TEST(PiggyIcon, PulsesWithEveryStakeAndOpensTheViewOutsideTheQueue) {
  PlayRig rig;
  auto piggy = rig.driver().find("piggy");
  ASSERT_TRUE(piggy);
  const int64_t before = rig.game->gameSave.piggyBank.value_or(0);
  ASSERT_TRUE(rig.play().scriptNextSpin(losingGrid()));
  ASSERT_TRUE(rig.driver().tap("spinButton").ok);
  EXPECT_EQ(rig.game->gameSave.piggyBank, before + rig.play().values.totalBet / 20);
  double highest = 0;
  for (int frame = 0; frame < 18; ++frame) {  // 300 ms
    highest = std::max(highest, piggy->xScale);
    rig.driver().frames(1);
  }
  EXPECT_NEAR(highest, 1.5, 0.05);
  EXPECT_NEAR(piggy->xScale, 1, 0.01) << "and back";
  ASSERT_TRUE(rig.runSpin());

  rig.game->dialogs.append({LevelUpDialog{2}, 1});
  const size_t queued = rig.game->dialogs.size();
  ASSERT_TRUE(rig.driver().tap("piggy").ok);
  rig.driver().advance(300);
  EXPECT_NE(rig.driver().find("piggy.bg"), nullptr);
  ASSERT_TRUE(rig.driver().tap("piggy.close").ok);
  rig.driver().advance(400);
  EXPECT_EQ(rig.driver().find("piggy.bg"), nullptr);
  EXPECT_EQ(rig.game->dialogs.size(), queued);
  EXPECT_EQ(rig.game->dialogs.openQueueHost(), nullptr);
}

}  // namespace
}  // namespace plumora::testing
