// Autoplay in the real game: chosen in its chooser, run through the scene's own spins,
// stopped by each of its conditions, by a dialog, by a spin out of reach and by a tap,
// with the ledger balanced after every run. Quick stop and turbo spins as a player
// reaches them: a second tap, a tap on the reels, the setting.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "model/player_settings.h"
#include "scenes/autoplay.h"
#include "scenes/play_script.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

/// A machine whose spins land on `grids` in turn (losing ones after the list), with every
/// settled spin recorded.
class AutoplayRig : public PlayRig {
public:
  explicit AutoplayRig(PlayOptions o = {}, std::vector<rules::Grid> list = {}) : PlayRig(o), grids(std::move(list)) {
    settledSub = game->model.spinSettled.subscribe([this](const SpinSettled& s) { outcomes.push_back(s.outcome); });
    // Heard after the autoplay's own listener: the reels are at rest and its pause has begun.
    presentedSub = play().spinPresented.subscribe([this](const SpinPresented&) { scriptNext(); });
    scriptNext();
    ledgerStart = game->model.ledger().balance;
    coinsStart = coins();
  }

  void scriptNext() {
    const rules::Grid g = next < grids.size() ? grids[next] : losingGrid();
    if (play().scriptNextSpin(g)) ++next;
  }
  /// Opens the chooser, taps each of `choices` and START.
  void choose(const std::vector<std::string>& choices) {
    tapOk("autoplayButton");
    driver().advance(300);
    for (const auto& c : choices) tapOk(c);
    tapOk("autoplay.start");
  }
  void tapOk(const std::string& name) {
    const auto r = driver().tap(name);
    ASSERT_TRUE(r.ok) << r.error;
  }
  /// Plays on until the run ends (at most `maxMs` of game time); false when it did not.
  bool runOut(double maxMs = 120000) {
    for (double t = 0; t < maxMs && play().autoplay->running(); t += 100) driver().advance(100);
    return !play().autoplay->running();
  }
  int spins() const { return static_cast<int>(outcomes.size()); }
  void expectBalanced() {
    const Ledger& ledger = game->model.ledger();
    EXPECT_TRUE(ledger.balances()) << ledger.toJson().dump();
    // The rig sets the balance past the ledger; from there on the two move together.
    EXPECT_EQ(coins() - coinsStart, ledger.balance - ledgerStart);
    EXPECT_EQ(ledger.byReason.count("purchase"), 0u) << "autoplay never buys";
  }

  std::vector<rules::Grid> grids;
  size_t next = 0;
  int64_t ledgerStart = 0, coinsStart = 0;
  std::vector<SpinOutcome> outcomes;
  Subscription settledSub, presentedSub;
};

TEST(AutoplayRules, EachConditionStopsOnlyWhatItNames) {
  AutoplayPlan all;
  all.stopOnBonus = all.stopOnFreeSpins = true;
  all.winAboveTimesBet = 10;
  AutoplayPlan none;
  none.stopOnBonus = none.stopOnFreeSpins = false;
  struct Case {
    const AutoplayPlan& plan;
    SpinOutcome outcome;
    AutoplayStop stop;
  };
  const Case cases[] = {
      {all, {0, 0, true}, AutoplayStop::bonusGame},  {none, {0, 0, true}, AutoplayStop::none},
      {all, {0, 5, false}, AutoplayStop::freeSpins}, {none, {0, 5, false}, AutoplayStop::none},
      {all, {1000, 0, false}, AutoplayStop::none},  // exactly 10 × the bet is not above it
      {all, {1001, 0, false}, AutoplayStop::bigWin}, {none, {1'000'000, 0, false}, AutoplayStop::none},
      {all, {0, 0, false}, AutoplayStop::none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stopAfterSpin(c.plan, c.outcome, 100), c.stop)
        << c.outcome.coins << " " << c.outcome.freeSpins << " " << c.outcome.bonusGame;
  // Huge figures compare without overflowing.
  EXPECT_EQ(stopAfterSpin(all, {INT64_MAX, 0, false}, INT64_MAX / 2), AutoplayStop::none);
  EXPECT_EQ(AutoplayPlan::balanceLimit(2'000'001, 75), 1'500'000);
}

TEST(Autoplay, AHundredSpinsStopAtTheFirstBonusGame) {
  AutoplayRig rig({}, {losingGrid(), smallWinGrid(), freeSpinGrid(), losingGrid(), bonusGrid(), losingGrid()});
  // Free spins do not stop this run; they are played as the run's next spins.
  rig.choose({"autoplay.spins.100", "autoplay.stopFreeSpins"});
  ASSERT_TRUE(rig.play().autoplay->running());
  ASSERT_TRUE(rig.runOut());
  EXPECT_EQ(rig.play().autoplay->lastStop(), AutoplayStop::bonusGame);
  ASSERT_EQ(rig.spins(), 5);
  EXPECT_TRUE(rig.outcomes.back().bonusGame);
  EXPECT_EQ(rig.play().autoplay->spinsLeft(), 95);
  // The pick game opens as after a tap, and no spin follows it.
  rig.driver().advance(4000);
  EXPECT_EQ(rig.spins(), 5);
  rig.expectBalanced();
}

TEST(Autoplay, StopsOnceTheBalanceFallsBelowTheChosenShare) {
  AutoplayRig rig({.coins = 100000});
  const int64_t bet = rig.play().values.totalBet;
  ASSERT_GT(bet, 0);
  rig.tapOk("autoplayButton");
  rig.driver().advance(300);
  rig.tapOk("autoplay.balance.75");
  EXPECT_EQ(rig.text("autoplay.limit"), "that is 75,000 coins");
  rig.tapOk("autoplay.spins.100");
  rig.tapOk("autoplay.start");
  ASSERT_TRUE(rig.runOut());
  EXPECT_EQ(rig.play().autoplay->lastStop(), AutoplayStop::balance);
  const int expected = static_cast<int>((100000 - 75000) / bet) + 1;  // the first spin that leaves less
  EXPECT_EQ(rig.spins(), expected);
  EXPECT_EQ(rig.coins(), 100000 - expected * bet);
  EXPECT_LT(rig.coins(), 75000);
  rig.expectBalanced();
}

TEST(Autoplay, ADialogComingUpEndsTheRunAndIsLeftToThePlayer) {
  AutoplayRig rig;
  rig.choose({"autoplay.spins.100"});
  // The queue shows what it holds once the spin has been presented.
  while (rig.spins() < 2) rig.driver().frames(1);
  rig.game->dialogs.append({RateDialog{}});
  ASSERT_TRUE(rig.runOut());
  EXPECT_EQ(rig.play().autoplay->lastStop(), AutoplayStop::dialog);
  rig.driver().advance(5000);
  EXPECT_EQ(rig.spins(), 2);
  EXPECT_NE(rig.driver().find("rate.ok"), nullptr) << "the dialog waits for the player";
  rig.expectBalanced();
}

TEST(Autoplay, ATapOnTheSpinButtonEndsTheRunAfterTheSpinInMotion) {
  AutoplayRig rig;
  rig.choose({"autoplay.spins.50"});
  EXPECT_EQ(rig.text("spinButton.autoplayCount"), "49");
  while (rig.spins() < 3) rig.driver().frames(1);
  EXPECT_EQ(rig.text("spinButton.autoplayCount"), "47");
  EXPECT_FALSE(rig.driver().find("autoplayButton")->isVisible);
  rig.tapOk("spinButton");
  EXPECT_EQ(rig.play().autoplay->lastStop(), AutoplayStop::tap);
  EXPECT_TRUE(rig.play().slotM->isSpinning) << "the spin in motion plays out";
  rig.driver().advance(5000);
  EXPECT_EQ(rig.spins(), 3);
  EXPECT_TRUE(rig.driver().find("spinButton.text")->isVisible);
  EXPECT_FALSE(rig.driver().find("spinButton.autoplayCount")->isVisible);
  EXPECT_TRUE(rig.driver().find("autoplayButton")->isVisible);
  rig.expectBalanced();
}

TEST(Autoplay, ASpinOutOfReachEndsTheRunWithoutBuying) {
  AutoplayRig probe;
  const int64_t bet = probe.play().values.totalBet;
  AutoplayRig rig({.coins = 2 * bet + bet / 2});
  rig.choose({"autoplay.spins.10"});
  ASSERT_TRUE(rig.runOut());
  // Its own check finds the next spin short, or the game's offer after the loss comes up first.
  const AutoplayStop stop = rig.play().autoplay->lastStop();
  EXPECT_TRUE(stop == AutoplayStop::outOfReach || stop == AutoplayStop::dialog) << autoplayStopName(stop);
  EXPECT_EQ(rig.spins(), 2);
  rig.driver().advance(3000);
  EXPECT_EQ(rig.spins(), 2);
  EXPECT_EQ(rig.coins(), bet / 2);
  rig.expectBalanced();
}

TEST(Autoplay, ALongPressOnTheSpinButtonOpensTheChooserInsteadOfSpinning) {
  AutoplayRig rig;
  auto button = rig.driver().find("spinButton.img");
  ASSERT_NE(button, nullptr);
  const eng::Bounds b = button->contentBounds();
  const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  rig.engine().input().touch(eng::TouchPhase::began, x, y);
  rig.driver().advance(800);
  rig.engine().input().touch(eng::TouchPhase::ended, x, y);
  rig.driver().frames(2);
  EXPECT_NE(rig.driver().find("autoplay.start"), nullptr);
  EXPECT_EQ(rig.spins(), 0);
  rig.tapOk("autoplay.cancel");
  rig.driver().advance(500);
  EXPECT_EQ(rig.driver().find("autoplay.start"), nullptr);
  EXPECT_EQ(rig.spins(), 0);
  // A short press still spins.
  rig.tapOk("spinButton");
  EXPECT_EQ(rig.spins(), 1);
}

TEST(Autoplay, AScriptedRunWritesABalancedLedger) {
  PlayRig rig({.open = false, .scripted = false});
  const std::string file = rig.te.docs.file("ledger.json");
  GameScript script(*rig.game);
  ASSERT_TRUE(
      script.parse("seed 31\nopen cupcakeCarnage\nwait 1600\ntap autoplayButton\nwait 300\n"
                   "tap autoplay.stopBonus\ntap autoplay.stopFreeSpins\ntap autoplay.spins.25\n"
                   "tap autoplay.start\nwait 90000\nledger " +
                   file + "\n"))
      << script.error();
  const auto result = script.run();
  ASSERT_TRUE(result.ok) << result.error;
  const auto ledger = nlohmann::json::parse(std::ifstream(file));
  int64_t sum = ledger.at("start").get<int64_t>();
  for (const auto& [reason, change] : ledger.at("byReason").items()) sum += change.get<int64_t>();
  EXPECT_EQ(sum, ledger.at("balance").get<int64_t>()) << ledger.dump();
  EXPECT_EQ(ledger.at("balance").get<int64_t>(), rig.coins());
  EXPECT_LT(ledger.at("byReason").at("stake").get<int64_t>(), 0);
  EXPECT_FALSE(rig.play().autoplay->running()) << autoplayStopName(rig.play().autoplay->lastStop());
}

TEST(QuickPlay, ASecondTapOrATapOnTheReelsStopsThemOnTheDrawnGridAndPaysIt) {
  for (const bool onReels : {false, true}) {
    SCOPED_TRACE(onReels ? "reels" : "spin button");
    PlayRig rig;
    const int64_t before = rig.coins(), bet = rig.play().values.bet, total = rig.play().values.totalBet;
    ASSERT_TRUE(rig.play().scriptNextSpin(smallWinGrid()));
    ASSERT_TRUE(rig.driver().tap("spinButton").ok);
    ASSERT_TRUE(rig.play().slotM->isSpinning);
    const auto r = onReels ? rig.driver().tapAt(rig.game->screen.centerX, rig.game->screen.centerY)
                           : rig.driver().tap("spinButton");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(rig.play().slotM->isSpinning);
    EXPECT_EQ(rig.play().slotM->visibleGrid().ids, smallWinGrid().ids);
    EXPECT_EQ(rig.coins(), before - total + 3 * bet);
    rig.driver().advance(1500);
    EXPECT_EQ(rig.text("winCtrl.text"), Helpers::addThous(3 * bet));
    // At rest, a tap on the reels is no spin.
    ASSERT_TRUE(rig.driver().tapAt(rig.game->screen.centerX, rig.game->screen.centerY).ok);
    EXPECT_FALSE(rig.play().slotM->isSpinning);
    EXPECT_EQ(rig.coins(), before - total + 3 * bet);
  }
}

TEST(QuickPlay, TurboSpinsTakeAThirdOfTheGameTime) {
  PlayRig rig;
  auto cycle = [&rig] {
    rig.play().scriptNextSpin(losingGrid());
    const double start = rig.engine().gameMs();
    EXPECT_TRUE(rig.driver().tap("spinButton").ok);
    EXPECT_TRUE(rig.runSpin());
    const double took = rig.engine().gameMs() - start;
    rig.driver().advance(1000);
    return took;
  };
  const double normal = cycle();
  rig.game->playerSettings.change([](PlayerSettings& s) { s.turboSpins = true; });
  const double turbo = cycle();
  const double share = turbo / normal;
  std::printf("spin cycle %.0f ms, turbo %.0f ms\n", normal, turbo);
  EXPECT_GT(share, 0.28) << normal << " ms, turbo " << turbo << " ms";
  EXPECT_LT(share, 0.40) << normal << " ms, turbo " << turbo << " ms";
  EXPECT_EQ(rig.play().slotM->visibleGrid().ids, losingGrid().ids);
}

}  // namespace
}  // namespace plumora::testing
