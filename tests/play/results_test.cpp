// A spin's outcome on the play scene: crediting small and big wins, the overlays and
// their timings, free spins, the piggy share and XP of a free spin, and the
// keep-playing rule after a loss.
#include <gtest/gtest.h>

#include "engine/alert.h"
#include "platform/analytics.h"
#include "scenes/bonus_hidden_item.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

TEST(PlayResults, BigWinStartsAtExactlyOneAndAHalfTotalBets) {
  struct Case {
    int64_t winnings;
    bool bigWin;
  };
  // Total bet 15 × 1000.
  for (const Case c : {Case{22500, true}, Case{22499, false}}) {
    PlayRig rig;
    Play& play = rig.play();
    play.values.winnings = c.winnings;
    play.win(rules::WinKind::coins);
    rig.driver().frames(1);
    EXPECT_EQ(play.overlayShown(), c.bigWin) << c.winnings;
    if (!c.bigWin) {
      EXPECT_EQ(rig.game->analytics.count("slots:won"), 1);
      EXPECT_EQ(rig.game->analytics.count("Machines:cupcakeCarnage:won"), 1);
      continue;
    }
    EXPECT_TRUE(rig.driver().find("bigWin")->isShownOnScreen());
    // On screen for 7.5 s.
    rig.driver().advance(7300);
    EXPECT_TRUE(play.overlayShown());
    rig.driver().advance(400);
    EXPECT_FALSE(play.overlayShown());
    EXPECT_EQ(rig.driver().find("bigWin"), nullptr);
    EXPECT_EQ(rig.game->analytics.count("slots:won"), 1);
  }
}

TEST(PlayResults, SmallWinCreditsAtOnceAndCountsTheLastWinUp) {
  PlayRig rig;
  ASSERT_TRUE(rig.land(smallWinGrid()));
  const int64_t paid = 2000000 - 15000;
  EXPECT_EQ(rig.play().values.winnings, 3000);
  EXPECT_EQ(rig.coins(), paid + 3000);
  EXPECT_FALSE(rig.play().overlayShown());
  rig.driver().advance(500);
  const std::string midway = rig.text("winCtrl.text");
  EXPECT_NE(midway, "0");
  EXPECT_NE(midway, "3,000");
  rig.driver().advance(600);
  EXPECT_EQ(rig.text("winCtrl.text"), "3,000");
  const auto stat = rig.game->publicStats.get("Total Won on Slots");
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->value, 3000);
  EXPECT_EQ(stat->suffix, " coins");
  EXPECT_EQ(stat->order, 51);
  const auto saved = rig.engine().files().readJson("gameSave.json");
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["coins"], paid + 3000);
  // The next spin shows "0" at once, whatever the count-up was doing.
  rig.play().scriptNextSpin(losingGrid());
  ASSERT_TRUE(rig.driver().tap("spinButton").ok);
  EXPECT_EQ(rig.text("winCtrl.text"), "0");
  rig.runSpin();
}

TEST(PlayResults, BigWinIsSavedWithItsStakeAndShownWhenItsOverlayHasGone) {
  PlayRig rig;
  ASSERT_TRUE(rig.land(bigWinGrid()));
  const int64_t paid = 2000000 - 15000;
  const int64_t won = rig.play().values.winnings;
  EXPECT_EQ(won, 764 * 1000);
  EXPECT_TRUE(rig.play().overlayShown());
  // Saved with the stake at the tap; the balance on screen waits for the overlay.
  EXPECT_EQ(rig.coins(), paid + won);
  EXPECT_EQ(rig.engine().files().readJson("gameSave.json").value()["coins"], paid + won);
  EXPECT_EQ(rig.shownCoins(), paid);
  EXPECT_EQ(rig.game->model.ledger().byReason.at(reasonName(Reason::bigWin)), won);
  // The blackout takes every tap: the spin button cannot be reached.
  EXPECT_FALSE(rig.driver().tap("spinButton").ok);
  rig.driver().advance(7600);
  EXPECT_EQ(rig.shownCoins(), paid + won);
  EXPECT_EQ(rig.text("winCtrl.text"), "764,000");
  EXPECT_TRUE(rig.driver().tap("spinButton").ok);
  rig.runSpin();
}

TEST(PlayResults, FreeSpinsWithCoinLinesCreditOnlyTheFreeSpins) {
  PlayRig rig;
  ASSERT_TRUE(rig.land(freeSpinGrid()));
  Play& play = rig.play();
  const int64_t paid = 2000000 - 15000;
  const int64_t won = play.values.freespins;
  EXPECT_GT(won, 0);
  EXPECT_GT(play.values.winnings, 0);
  EXPECT_TRUE(play.overlayShown());
  // Saved with the stake; the button shows them once the overlay has gone.
  EXPECT_EQ(rig.game->gameSave.freeSpins, won);
  EXPECT_EQ(rig.game->model.shownFreeSpins(), 0);
  // Only the scatter line (line 1) is presented; line 2's three 9s are not paid, so not shown.
  double line1 = 0, line2 = 0;
  for (int step = 0; step < 24; ++step) {
    rig.driver().advance(100);
    line1 = std::max(line1, play.slotM->line[0]->alpha);
    line2 = std::max(line2, play.slotM->line[1]->alpha);
  }
  EXPECT_GT(line1, 0);
  EXPECT_EQ(line2, 0) << "an unpaid coin line is not presented";
  EXPECT_EQ(rig.game->model.shownFreeSpins(), 0);
  rig.driver().advance(200);
  EXPECT_FALSE(play.overlayShown());
  EXPECT_EQ(rig.game->model.shownFreeSpins(), won);
  EXPECT_EQ(rig.coins(), paid);
  EXPECT_EQ(rig.text("winCtrl.text"), "0");
  EXPECT_EQ(rig.text("spinButton.freeTextNum"), std::to_string(won));
  EXPECT_TRUE(rig.driver().find("spinButton.freeTextTitle")->isVisible);
  EXPECT_FALSE(rig.driver().find("spinButton.text")->isVisible);
  EXPECT_EQ(rig.game->analytics.count("slots:won"), 0);
  const auto saved = rig.engine().files().readJson("gameSave.json");
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["freeSpins"], won);
}

TEST(PlayResults, AFreeSpinTakesNoCoinsButEarnsXpAndThePiggyShare) {
  PlayRig rig({.freeSpins = 2});
  const int64_t piggyBefore = rig.game->gameSave.piggyBank.value_or(0);
  ASSERT_TRUE(rig.land(losingGrid()));
  EXPECT_EQ(rig.coins(), 2000000);
  EXPECT_EQ(rig.game->gameSave.freeSpins, 1);
  EXPECT_EQ(rig.game->gameSave.levelAmount, 15000);
  EXPECT_EQ(rig.game->gameSave.piggyBank.value_or(0) - piggyBefore, 15000 / 20);
  EXPECT_EQ(rig.text("spinButton.freeTextNum"), "1");
}

TEST(PlayResults, ALossOffersCoinsHalfASecondLaterOnlyWhenTheNextSpinIsOutOfReach) {
  struct Case {
    int64_t coins;
    int64_t freeSpins;
    bool outOfReach;
  };
  // After paying 15,000 the balance is coins − 15,000 (or coins on a free spin).
  const Case cases[] = {
      {30000, 0, false},  // exactly one total bet left: the queue goes on
      {29999, 0, true},
      {14000, 1, true},  // free spins in hand do not hold the offer back
  };
  for (const Case& c : cases)
    for (const bool queued : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.coins << (queued ? " with a dialog queued" : ""));
      PlayRig rig({.coins = c.coins, .freeSpins = c.freeSpins});
      int offers = 0;
      auto offer = rig.play().keepPlayingWanted.subscribe([&offers](const KeepPlayingWanted&) { ++offers; });
      if (queued) rig.game->dialogs.append({RateDialog{}});
      ASSERT_TRUE(rig.land(losingGrid()));
      EXPECT_EQ(rig.text("winCtrl.text"), "0");
      EXPECT_EQ(offers, 0);
      rig.driver().advance(450);
      EXPECT_EQ(offers, 0);
      rig.driver().advance(100);
      // What is queued (a level reward, say) is shown at once; the offer comes when nothing is.
      EXPECT_EQ(offers, c.outOfReach && !queued ? 1 : 0);
      EXPECT_EQ(rig.game->dialogs.openQueueHost() != nullptr, queued);
    }
}

TEST(PlayResults, AnOutOfReachSpinOrMaxLinesShowsTheQueueFirstThenOffersCoins) {
  for (const char* control : {"spinButton", "maxLinesButton"}) {
    SCOPED_TRACE(control);
    PlayRig rig({.coins = 1000});
    int offers = 0;
    auto offer = rig.play().keepPlayingWanted.subscribe([&offers](const KeepPlayingWanted&) { ++offers; });
    rig.game->dialogs.append({RateDialog{}});
    ASSERT_TRUE(rig.driver().tap(control).ok);
    EXPECT_NE(rig.game->dialogs.openQueueHost(), nullptr) << "the queued dialog is up at once";
    EXPECT_EQ(offers, 0);
    rig.game->dialogs.openQueueHost()->closeDialog(false);
    rig.driver().advance(400);
    ASSERT_TRUE(rig.driver().tap(control).ok);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(rig.coins(), 1000) << "nothing staked";
    EXPECT_FALSE(rig.play().slotM->isSpinning);
  }
}

TEST(PlayResults, BonusTriggerOpensThePickGameOverThePlayScene) {
  PlayRig rig;
  ASSERT_TRUE(rig.land(bonusGrid()));
  EXPECT_EQ(rig.engine().scenes().overlayName(), "");
  rig.driver().advance(2100);
  EXPECT_EQ(rig.engine().scenes().overlayName(), "bonus.hiddenItem");
  EXPECT_EQ(rig.play().values.winnings, 0);
}

TEST(PlayResults, FromABonusTriggerToTheEndOfItsGameNoControlAnswers) {
  PlayRig rig;
  ASSERT_TRUE(rig.driver().tap("linesCtrl.less").ok);  // 14 lines, so max-lines would change them
  ASSERT_TRUE(rig.land(bonusGrid()));
  const int64_t afterStake = rig.coins();
  rig.driver().advance(500);
  // In the two seconds before the pick game opens: max-lines, the bet, home.
  for (const char* control : {"maxLinesButton", "betCtrl.more", "linesCtrl.more", "menuBtn"})
    ASSERT_TRUE(rig.driver().tap(control).ok) << control;
  EXPECT_FALSE(rig.play().slotM->isSpinning) << "no second spin";
  EXPECT_EQ(rig.play().values.lines, 14);
  EXPECT_EQ(rig.play().values.bet, 1000);
  EXPECT_EQ(rig.engine().alerts().count(), 0);
  rig.driver().advance(1700);
  ASSERT_EQ(rig.engine().scenes().overlayName(), "bonus.hiddenItem");
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "play") << "home did not forfeit the game";

  // The prizes are multiples of the triggering spin's line bet; play the game out.
  auto* bonus = dynamic_cast<HiddenItemBonus*>(rig.engine().scenes().scene(HiddenItemBonus::kName));
  ASSERT_NE(bonus, nullptr);
  for (const auto& cell : bonus->cells())
    if (cell.contents.kind == rules::Prize::Kind::coins) EXPECT_EQ(cell.contents.amount % 1000, 0);
  for (int guard = 0; guard < 40 && !rig.engine().scenes().overlayName().empty(); ++guard) {
    if (bonus && bonus->pickAllowed())
      for (size_t k = 0; k < bonus->cells().size(); ++k)
        if (!bonus->cells()[k].done) {
          rig.driver().tap("bonus.cell." + std::to_string(k + 1));
          break;
        }
    rig.driver().advance(700);
    bonus = dynamic_cast<HiddenItemBonus*>(rig.engine().scenes().scene(HiddenItemBonus::kName));
  }
  ASSERT_EQ(rig.engine().scenes().overlayName(), "");
  rig.driver().advance(9000);  // a big win's overlay, if the game paid one
  EXPECT_TRUE(rig.play().maxLinesButton->flag("enabled"));
  EXPECT_TRUE(rig.play().betCtrl.more->flag("enabled"));
  EXPECT_TRUE(rig.play().menuBtn->flag("enabled"));
  EXPECT_GE(rig.coins(), afterStake);
  ASSERT_TRUE(rig.land(losingGrid())) << "the next spin starts";
}

}  // namespace
}  // namespace plumora::testing
