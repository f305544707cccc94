// The play-time reminder over a machine: it waits for the spin to be presented, and
// "take a break" leaves the machine for the lobby as its home button does.
#include <gtest/gtest.h>

#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

TEST(PlayReminder, OpensAfterTheSpinAndTakeABreakGoesBackToTheLobby) {
  PlayRig rig;
  rig.game->dialogs.append({rig.game->playReminder.figures(), PlayReminder::kPriority});
  ASSERT_TRUE(rig.land(smallWinGrid()));
  rig.driver().advance(600);
  ASSERT_TRUE(rig.driver().find("reminder"));
  EXPECT_EQ(rig.text("reminder.won"), "Coins won: 3,000");
  EXPECT_EQ(rig.text("reminder.lost"), "Coins bet: 15,000");
  ASSERT_TRUE(rig.driver().tap("reminder.takeABreak").ok);
  rig.driver().advance(2500);
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "menu");
  EXPECT_FALSE(rig.game->play);
}

}  // namespace
}  // namespace plumora::testing
