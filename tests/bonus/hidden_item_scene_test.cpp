// The hidden-item bonus game as an overlay of a headless game: picks and their
// lock, "ends" and "all", the payout through the play scene's win and the
// rate-request rule.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "scenes/bonus_hidden_item.h"
#include "support/model_access.h"
#include "tests/dialogs/game_fixture.h"
#include "tests/dialogs/stub_play.h"

namespace plumora::testing {
namespace {

using Kind = rules::Prize::Kind;

class Bonus {
public:
  Bonus(int64_t bet, int64_t totalBet, const std::string& machine = "cupcakeCarnage") : play(f.game(), bet, totalBet) {
    Game& game = f.game();
    testing::record(game.model).coins = 5000000;
    EXPECT_TRUE(game.selection.select(game.machines, machine));
    eng::OverlayOptions fade;
    fade.effect = eng::SceneEffect::fade;
    fade.time = 500;
    EXPECT_TRUE(game.engine.scenes().showOverlay(HiddenItemBonus::kName, fade));
    f.advance(1600);  // faded in, every cell grown in
  }

  HiddenItemBonus* scene() { return dynamic_cast<HiddenItemBonus*>(f.engine().scenes().scene(HiddenItemBonus::kName)); }
  /// Index of the n-th cell (grid order) holding that kind of prize.
  size_t cell(Kind kind, int n = 0) {
    const auto& cells = scene()->cells();
    for (size_t i = 0; i < cells.size(); ++i)
      if (cells[i].contents.kind == kind && n-- == 0) return i;
    ADD_FAILURE() << "no such cell";
    return 0;
  }
  void pick(size_t index) { f.tap("bonus.cell." + std::to_string(index + 1)); }
  /// Picks and waits until the prize is shown (cover 500 ms, then the prize 500 ms).
  void pickAndWait(size_t index) {
    pick(index);
    f.advance(1050);
  }
  /// Runs the game to its end (3 s after the closing pick) and the overlay's fade.
  void finish() { f.advance(3000 + 400); }
  int64_t amountOf(size_t index) { return scene()->cells()[index].contents.amount; }

  GameFixture f;
  StubPlay play;
};

TEST(HiddenItemBonus, PrizesAreTheTableShuffledInMultiplesOfTheLineBet) {
  Bonus b(1000, 15000);
  std::multiset<int64_t> coins;
  int ends = 0, all = 0;
  for (const auto& cell : b.scene()->cells()) {
    if (cell.contents.kind == Kind::coins) coins.insert(cell.contents.amount);
    ends += cell.contents.kind == Kind::ends;
    all += cell.contents.kind == Kind::all;
  }
  EXPECT_EQ(coins, (std::multiset<int64_t>{8000, 25000, 33000, 75000, 100000, 250000}));
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(all, 1);
  EXPECT_EQ(b.f.game().analytics.count("Machines:cupcakeCarnage:bonus"), 1);
  EXPECT_EQ(b.f.engine().scenes().overlayName(), HiddenItemBonus::kName);
  b.f.shot("bonus-game.png");
}

TEST(HiddenItemBonus, FirstPickEndsShowsTheRestPaysNothingAndSendsLose) {
  Bonus b(1000, 15000);
  Game& game = b.f.game();
  b.pickAndWait(b.cell(Kind::ends));
  EXPECT_FALSE(b.scene()->pickAllowed());
  b.f.advance(1000 + 1000);  // the other nine, one every 100 ms, each shown in 1 s
  for (const auto& cell : b.scene()->cells()) EXPECT_TRUE(cell.done);
  EXPECT_EQ(b.scene()->bonusAmount(), 0);
  b.f.advance(1400);
  EXPECT_EQ(b.f.engine().scenes().overlayName(), "");
  EXPECT_TRUE(b.play.wins.empty());
  EXPECT_EQ(*game.gameSave.coins, 5000000);
  EXPECT_EQ(game.analytics.count("Machines:cupcakeCarnage:bonus:lose"), 1);
  EXPECT_EQ(game.analytics.count("Machines:cupcakeCarnage:bonus:win"), 0);
  EXPECT_TRUE(game.dialogs.empty());  // no rate request
}

TEST(HiddenItemBonus, AllAddsEveryCoinPrizeOnceWhateverWasPickedBefore) {
  for (const int coinPicks : {0, 1, 3}) {
    SCOPED_TRACE(coinPicks);
    Bonus b(1000, 15000);
    Game& game = b.f.game();
    int64_t before = 0;
    for (int n = 0; n < coinPicks; ++n) {
      const size_t c = b.cell(Kind::coins, n);
      b.pickAndWait(c);
      before += b.amountOf(c);
      EXPECT_EQ(b.scene()->bonusAmount(), before);
    }
    b.pickAndWait(b.cell(Kind::all));
    if (coinPicks == 1) {
      b.f.advance(2100);  // every cell shown
      b.f.shot("bonus-all.png");
      b.f.advance(1300);
    } else {
      b.finish();
    }
    ASSERT_EQ(b.play.wins.size(), 1u);
    EXPECT_EQ(b.play.wins[0].kind, "coins");
    EXPECT_EQ(b.play.wins[0].winnings, 491 * 1000);
    EXPECT_EQ(*game.gameSave.coins, 5000000 + 491000);
    EXPECT_EQ(game.engine.files().readJson("gameSave.json").value()["coins"], 5000000 + 491000);
    EXPECT_EQ(game.analytics.count("Machines:cupcakeCarnage:bonus:win"), 1);
    EXPECT_EQ(game.analytics.count("Machines:cupcakeCarnage:bonus:winnings"), 1);
    EXPECT_EQ(game.analytics.count("Machines:cupcakeCarnage:bonus:lose"), 0);
  }
}

TEST(HiddenItemBonus, TapsWhileACellUncoversAndOnUncoveredCellsAreIgnored) {
  Bonus b(1000, 15000);
  const size_t first = b.cell(Kind::coins, 0);
  const size_t second = b.cell(Kind::coins, 1);
  b.pick(first);
  b.pick(second);              // 2 frames into the 1 s uncovering
  b.pick(b.cell(Kind::ends));  // likewise
  b.f.advance(1050);
  EXPECT_FALSE(b.scene()->cells()[second].done);
  EXPECT_TRUE(b.scene()->pickAllowed());
  b.pickAndWait(first);  // already uncovered
  EXPECT_TRUE(b.scene()->pickAllowed());
  EXPECT_EQ(b.scene()->bonusAmount(), b.amountOf(first));
  b.pickAndWait(second);
  EXPECT_EQ(b.scene()->bonusAmount(), b.amountOf(first) + b.amountOf(second));
}

TEST(HiddenItemBonus, RateRequestAboveTwiceTheTotalBetAtMostOncePer300Seconds) {
  struct Case {
    const char* name;
    int64_t totalBet;
    bool pickAll;          // else the 8 × bet prize, then an "ends"
    int64_t lastBonusAgo;  // seconds before the end; -1: never set
    const char* rated;
    bool raised;
  };
  // With a line bet of 1 the "all" pays 491 and the smallest prize 8.
  const Case cases[] = {
      {"exactly twice", 4, false, 1000, "N", false},      {"one coin more", 245, true, 1000, "N", true},
      {"requested 300 s ago", 10, true, 300, "N", false}, {"requested 301 s ago", 10, true, 301, "N", true},
      {"already rated", 10, true, 1000, "Y", false},      {"never requested", 10, true, -1, "N", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bonus b(1, c.totalBet);
    Game& game = b.f.game();
    testing::record(game.model).rated = c.rated;
    if (c.pickAll) {
      b.pickAndWait(b.cell(Kind::all));
    } else {
      const size_t eight = [&] {
        for (int n = 0;; ++n)
          if (b.amountOf(b.cell(Kind::coins, n)) == 8) return b.cell(Kind::coins, n);
      }();
      b.pickAndWait(eight);
      b.pickAndWait(b.cell(Kind::ends));
    }
    // The rule looks at the clock when the game ends, 3000 ms after the closing pick.
    const int64_t end = game.engine.now() + 3;
    testing::record(game.model).lastBonus = c.lastBonusAgo < 0 ? 0 : end - c.lastBonusAgo;
    const int64_t lastBefore = game.gameSave.lastBonus;
    b.finish();
    ASSERT_EQ(b.play.wins.size(), 1u);
    const bool raised = game.analytics.count("Dialogs:rate:shown") == 1;
    EXPECT_EQ(raised, c.raised);
    EXPECT_EQ(game.gameSave.lastBonus, c.raised ? end : lastBefore);
  }
}

}  // namespace
}  // namespace plumora::testing
