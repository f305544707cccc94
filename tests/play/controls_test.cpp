// The play scene's controls on a real headless game: the opening bet, the wrap rules
// of the arrows, the spin and max-lines checks, the free-spin lock and the home button.
#include <gtest/gtest.h>

#include "engine/alert.h"
#include "engine/files.h"
#include "support/model_access.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

// At level 1 two bets are open and the scene starts on the higher one, so the opening stake is 15
// lines × 1,000 = 15,000 out of 2,000,000 coins. The tests below count from these figures, so a
// change to the opening bet or line count shifts their expected values too.
TEST(PlayControls, LevelOnePlayerOpensWithTheSecondBetOnEveryLine) {
  PlayRig rig;
  Play& play = rig.play();
  EXPECT_EQ(play.availableBets, (std::vector<int64_t>{500, 1000}));
  EXPECT_EQ(play.values.lines, 15);
  EXPECT_EQ(play.values.bet, 1000);
  EXPECT_EQ(play.values.totalBet, 15 * 1000);
  EXPECT_EQ(rig.text("betCtrl.text"), "1,000");
  EXPECT_EQ(rig.text("totalCtrl.text"), "15,000");
  EXPECT_EQ(rig.text("linesCtrl.text"), "15");
  EXPECT_EQ(rig.text("winCtrl.text"), "0");
  EXPECT_EQ(rig.text("linesCtrl.label"), "L I N E S");
  EXPECT_EQ(rig.text("totalCtrl.label"), "T O T A L  B E T");
  EXPECT_EQ(rig.text("winCtrl.label"), "L A S T  W I N");
  EXPECT_EQ(rig.text("coinGroup.text"), "2,000,000");
  EXPECT_EQ(rig.text("levelGroup.text"), "LEVEL 1");
  auto visits = rig.game->privateStats.get("Slot Machine Visits");
  // The lookup must succeed before it is dereferenced, hence an ASSERT here where the plain value
  // checks use EXPECT.
  ASSERT_TRUE(visits);
  EXPECT_EQ(visits->value, 1);
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "play");
}

TEST(PlayControls, LinesAndBetWrapBothWays) {
  struct Case {
    const char* arrow;
    int taps;
    int lines;
    int64_t bet;
  };
  // From 15 lines at the second of two bets (500, 1000).
  const Case cases[] = {
      {"linesCtrl.more", 1, 1, 1000},                                     // the last line wraps to 1
      {"linesCtrl.less", 1, 14, 1000}, {"linesCtrl.less", 15, 15, 1000},  // down through 1 and round to the last
      {"betCtrl.more", 1, 15, 500},                                       // the highest bet wraps to the first
      {"betCtrl.less", 1, 15, 500},    {"betCtrl.less", 2, 15, 1000},     // the first bet wraps to the highest
  };
  // Every case gets a new rig, so its taps are counted from 15 lines and a bet of 1,000. With
  // fifteen taps on the lines' left arrow, the first gives 14, the fourteenth gives 1 and the
  // fifteenth wraps to 15.
  for (const Case& c : cases) {
    PlayRig rig;
    for (int i = 0; i < c.taps; ++i) ASSERT_TRUE(rig.driver().tap(c.arrow).ok) << c.arrow;
    Play& play = rig.play();
    EXPECT_EQ(play.values.lines, c.lines) << c.arrow << " × " << c.taps;
    EXPECT_EQ(play.values.bet, c.bet) << c.arrow << " × " << c.taps;
    // The total has to follow whichever factor changed: one tap down on lines gives 14 × 1,000,
    // and the label must read "14,000".
    EXPECT_EQ(play.values.totalBet, c.lines * c.bet);
    EXPECT_EQ(rig.text("linesCtrl.text"), std::to_string(c.lines));
    EXPECT_EQ(rig.text("totalCtrl.text"), Helpers::addThous(c.lines * c.bet));
  }
}

TEST(PlayControls, ALevelUpAddsTheNewBetAtTheEndWithoutChangingTheCurrentOne) {
  PlayRig rig({.level = 2});
  // The stake that completes level 2 raises the level; the scene hears it from the model.
  testing::record(rig.game->model).levelAmount = rig.game->model.requirement(2) - 1;
  // The line above leaves the level one coin short, so staking a single coin is enough to reach
  // level 3, which opens the 2,000 bet.
  rig.game->model.stake(1);
  ASSERT_EQ(rig.game->gameSave.level, 3);
  Play& play = rig.play();
  EXPECT_EQ(play.availableBets, (std::vector<int64_t>{500, 1000, 2000}));
  EXPECT_EQ(play.values.bet, 1000);
  // The new bet sits after the current one, so one tap up reaches 2,000 and the next wraps to 500.
  // The level-up must leave the selected bet at 1,000.
  ASSERT_TRUE(rig.driver().tap("betCtrl.more").ok);
  EXPECT_EQ(play.values.bet, 2000);
  ASSERT_TRUE(rig.driver().tap("betCtrl.more").ok);
  EXPECT_EQ(play.values.bet, 500);
}

TEST(PlayControls, SpinChecksCoinsAndFreeSpins) {
  struct Case {
    const char* what;
    int64_t coins;
    int64_t freeSpins;
    bool spins;
    int64_t coinsAfter;
    int64_t freeSpinsAfter;
  };
  // Each case would stake 15 × 1,000 = 15,000, so 14,999 is one coin short and 15,000 is exactly
  // enough. Having no coins at all blocks the spin even with free spins left, while a balance that
  // is merely too small still lets a free spin through.
  const Case cases[] = {
      {"no coins but free spins: the offer, no spin", 0, 3, false, 0, 3},
      {"total bet above the balance with free spins: a free spin", 14999, 2, true, 14999, 1},
      {"total bet above the balance, no free spins: the offer", 14999, 0, false, 14999, 0},
      {"total bet equal to the balance: spins down to 0", 15000, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    PlayRig rig({.coins = c.coins, .freeSpins = c.freeSpins});
    int offers = 0;
    // This counts the scene's own request for the offer; the later lookup of "keepPlaying" checks
    // that the game answered it by opening the dialog.
    auto offer = rig.play().keepPlayingWanted.subscribe([&offers](const KeepPlayingWanted&) { ++offers; });
    // A losing grid pays nothing back, so the balance afterwards shows the stake alone.
    rig.play().scriptNextSpin(losingGrid());
    ASSERT_TRUE(rig.driver().tap("spinButton").ok) << c.what;
    EXPECT_EQ(rig.play().slotM->isSpinning, c.spins) << c.what;
    EXPECT_EQ(offers, c.spins ? 0 : 1) << c.what;
    EXPECT_EQ(rig.driver().find("keepPlaying") != nullptr, !c.spins) << c.what << ": the game opens the offer";
    // Refused cases go through this as well, which shows that no coins or free spins are taken
    // later when the spin did not start.
    rig.runSpin();
    EXPECT_EQ(rig.coins(), c.coinsAfter) << c.what;
    EXPECT_EQ(rig.game->gameSave.freeSpins, c.freeSpinsAfter) << c.what;
  }
}

TEST(PlayControls, MaxLinesSetsEveryLineAndSpinsOnlyWhenTheCoinsCoverIt) {
  {
    PlayRig rig;
    // Dropping to 14 lines first makes the button's effect visible: had it spun without raising
    // the lines, the stake would be 14,000 instead of 15,000.
    ASSERT_TRUE(rig.driver().tap("linesCtrl.less").ok);
    ASSERT_TRUE(rig.land(losingGrid(), "maxLinesButton"));
    EXPECT_EQ(rig.play().values.lines, 15);
    EXPECT_EQ(rig.coins(), 2000000 - 15000);
  }
  {
    // Not covered: the lines go up, no spin.
    PlayRig rig({.coins = 14999});
    // At 14 lines the stake is 14,000, which 14,999 coins would cover. The spin is refused because
    // the check uses the total after the lines went up to 15.
    ASSERT_TRUE(rig.driver().tap("linesCtrl.less").ok);
    ASSERT_TRUE(rig.driver().tap("maxLinesButton").ok);
    EXPECT_EQ(rig.play().values.lines, 15);
    EXPECT_EQ(rig.text("totalCtrl.text"), "15,000");
    EXPECT_FALSE(rig.play().slotM->isSpinning);
  }
  {
    // Free spins won at 14 lines are played at 14: max-lines is locked with the arrows.
    PlayRig rig;
    ASSERT_TRUE(rig.driver().tap("linesCtrl.less").ok);
    // The award goes straight through the model, with no spin, and a frame passes before the lock
    // is tested.
    rig.game->model.awardFreeSpins(4);
    rig.driver().frames(1);
    ASSERT_TRUE(rig.driver().tap("maxLinesButton").ok);
    EXPECT_EQ(rig.play().values.lines, 14);
    EXPECT_FALSE(rig.play().slotM->isSpinning);
    EXPECT_EQ(rig.play().maxLinesButton->alpha, 0.5);
    rig.play().maxLinesPressed();  // not even a call that skips the lock changes them
    rig.play().changeLines(+1);
    rig.play().changeBet(+1);
    EXPECT_EQ(rig.play().values.lines, 14);
    EXPECT_EQ(rig.play().values.bet, 1000);
    // All four free spins are still there, so neither the tap nor the direct calls started a spin.
    EXPECT_EQ(rig.game->gameSave.freeSpins, 4);
  }
}

TEST(PlayControls, FreeSpinsLockLinesAndBetUntilTheLastIsUsed) {
  PlayRig rig({.freeSpins = 1});
  EXPECT_EQ(rig.text("spinButton.freeTextNum"), "1");
  EXPECT_FALSE(rig.driver().find("spinButton.text")->isVisible);
  EXPECT_TRUE(rig.driver().find("spinButton.freeTextTitle")->isVisible);
  // A locked arrow still clicks but changes nothing.
  ASSERT_TRUE(rig.driver().tap("linesCtrl.less").ok);
  ASSERT_TRUE(rig.driver().tap("betCtrl.less").ok);
  EXPECT_EQ(rig.play().values.lines, 15);
  EXPECT_EQ(rig.play().values.bet, 1000);
  EXPECT_EQ(rig.play().linesCtrl.less->alpha, 0.5);

  // This plays the only free spin. The lines and bet stay locked until it is used up, after which
  // both the arrows and max-lines are enabled again.
  ASSERT_TRUE(rig.land(losingGrid()));
  rig.driver().frames(2);
  EXPECT_EQ(rig.game->gameSave.freeSpins, 0);
  // The last free spin used, the button says SPIN before the next (paid) tap.
  EXPECT_TRUE(rig.driver().find("spinButton.text")->isVisible);
  EXPECT_FALSE(rig.driver().find("spinButton.freeTextTitle")->isVisible);
  EXPECT_TRUE(rig.play().linesCtrl.less->flag("enabled"));
  EXPECT_TRUE(rig.play().maxLinesButton->flag("enabled"));
  ASSERT_TRUE(rig.play().scriptNextSpin(losingGrid()));
  ASSERT_TRUE(rig.driver().tap("spinButton").ok);
  // The free spin cost nothing, so only one stake of 15,000 is missing. It is already gone here,
  // before the reels have stopped.
  EXPECT_EQ(rig.coins(), 2000000 - 15000);
  rig.runSpin();
  ASSERT_TRUE(rig.driver().tap("linesCtrl.less").ok);
  EXPECT_EQ(rig.play().values.lines, 14);
}

TEST(PlayControls, ControlsIgnoreTapsWhileTheReelsSpin) {
  PlayRig rig;
  rig.play().scriptNextSpin(losingGrid());
  ASSERT_TRUE(rig.driver().tap("spinButton").ok);
  ASSERT_TRUE(rig.play().slotM->isSpinning);
  // The stake is taken when the spin starts, so this is the balance after paying once; any further
  // charge during the spin would show against it.
  const int64_t afterOne = rig.coins();
  // A tap that succeeds only means the control received it. Whether it did anything is read from
  // the lines, the coins and the scene name below.
  ASSERT_TRUE(rig.driver().tap("linesCtrl.more").ok);
  ASSERT_TRUE(rig.driver().tap("menuBtn").ok);
  EXPECT_EQ(rig.play().values.lines, 15);
  EXPECT_EQ(rig.coins(), afterOne);
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "play");
  // The spin button's tap stops the reels where the spin landed: no second stake.
  ASSERT_TRUE(rig.driver().tap("spinButton").ok);
  EXPECT_FALSE(rig.play().slotM->isSpinning);
  EXPECT_EQ(rig.coins(), afterOne);
  // Stopping early must show the scripted grid, so the tap shortens the animation without changing
  // the result.
  EXPECT_EQ(rig.play().slotM->visibleGrid().ids, losingGrid().ids);
}

TEST(PlayControls, AMachineWithAJackpotShowsItsBadgeAndTheMinimumBetNoticeAtOnce) {
  // Every first start gives summerBreeze a jackpot.
  PlayRig rig({.machine = "summerBreeze"});
  const auto positions = rig.game->jackpots.positionsFor(rig.game->selection.selectedSlotsID);
  ASSERT_FALSE(positions.empty());
  auto badge = rig.driver().find("jackpotBadge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->y, rig.game->screen.centerY + 236);
  auto host = rig.game->dialogs.dialog.lock();
  ASSERT_NE(host, nullptr);
  // The notice is opened directly on the scene's UI group and bypasses the dialog queue, so there
  // is no open queue host and its "shown" event is not counted.
  EXPECT_FALSE(host->fromQueue());
  EXPECT_EQ(host->group()->parent(), rig.play().ui.get());
  EXPECT_NE(rig.driver().find("minimumBet.panel"), nullptr);
  EXPECT_EQ(rig.game->dialogs.openQueueHost(), nullptr);
  EXPECT_EQ(rig.game->analytics.count("Dialogs:minimum bet:shown"), 0);
  // The notice covers the controls until it is closed.
  EXPECT_FALSE(rig.driver().tap("spinButton").ok);
}

TEST(PlayControls, HomeWithFreeSpinsAsksFirst) {
  {
    PlayRig rig({.freeSpins = 3});
    ASSERT_TRUE(rig.driver().tap("menuBtn").ok);
    const auto alert = rig.engine().alerts().activeAlert();
    EXPECT_EQ(alert.title, "WARNING");
    EXPECT_EQ(alert.message, "You will lose your free spins if you exit this game!");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK", "Cancel"}));
    ASSERT_TRUE(rig.driver().alert("Cancel").ok);
    // Half a second passes so that a scene change wrongly started by Cancel would have time to
    // show.
    rig.driver().advance(500);
    EXPECT_EQ(rig.game->gameSave.freeSpins, 3);
    EXPECT_EQ(rig.engine().scenes().currentSceneName(), "play");
  }
  {
    PlayRig rig({.freeSpins = 3});
    ASSERT_TRUE(rig.driver().tap("menuBtn").ok);
    bool passedReset = false;
    ASSERT_TRUE(rig.driver().alert("OK").ok);
    // The free spins are dropped as soon as OK is pressed, before any frame of the scene change
    // runs.
    EXPECT_EQ(rig.game->gameSave.freeSpins, 0);
    // The way to the menu leads through the "reset" scene. Checking the name after every frame
    // catches that short stop, which one long advance could jump over.
    for (int i = 0; i < 120; ++i) {
      rig.driver().frames(1);
      passedReset = passedReset || rig.engine().scenes().currentSceneName() == "reset";
    }
    EXPECT_TRUE(passedReset);
    EXPECT_EQ(rig.engine().scenes().currentSceneName(), "menu");
    EXPECT_EQ(rig.game->play, nullptr);
    // The record is read back from disk, since free spins cleared only in memory would return at
    // the next launch.
    const auto saved = rig.engine().files().readJson("gameSave.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["freeSpins"], 0);
  }
  {
    PlayRig rig;
    ASSERT_TRUE(rig.driver().tap("menuBtn").ok);
    // Without free spins there is nothing to lose, so the home button leaves at once and asks
    // nothing.
    EXPECT_FALSE(rig.engine().alerts().active());
    rig.driver().advance(1000);
    EXPECT_EQ(rig.engine().scenes().currentSceneName(), "menu");
  }
}

}  // namespace
}  // namespace plumora::testing
