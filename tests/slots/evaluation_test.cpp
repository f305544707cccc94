// End-of-spin evaluation: one table of grids with what each must pay and which
// hand-over follows, plus the bulk scorer agreeing with it on random grids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machines/records.h"
#include "slots/rules/evaluation.h"
#include "slots/rules/line_scorer.h"
#include "slots/rules/rng.h"
#include "slots/rules/vector_scorer.h"

namespace plumora {
namespace {

using rules::Grid;
using rules::Handover;
using rules::WinKind;

constexpr int W = 11, S = 10, B = 12;  // wild, scatter, bonus

// Reel 2 shares no symbol with reel 1 and there is no wild, so every line stops at reel 1.
Grid filler() {
  Grid g;
  // Reels 4 and 5 repeat the symbols of reels 1 and 2, which does no harm: a run counts from reel
  // 1 and has already stopped at reel 2.
  const int rows[5][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 2, 3}, {4, 5, 6}};
  for (int r = 1; r <= 5; ++r)
    for (int t = 1; t <= 3; ++t) g.set(r, t, rows[r - 1][t - 1]);
  return g;
}

// The filler with one row replaced, reel 1 first.
Grid withRow(Grid g, int row, std::vector<int> ids) {
  // The grid comes by value, so the shared filler stays as it was. A list shorter than five leaves
  // the filler's symbols on the later reels: {W, 7, 7} on row 2 gives W 7 7 2 5, a run of three.
  // In a new case, make sure the next filler symbol does not extend the run.
  for (int r = 1; r <= static_cast<int>(ids.size()); ++r) g.set(r, row, ids[r - 1]);
  return g;
}

struct ExpectedWin {
  int line;
  WinKind type;
  // Coins for WinKind::coins, but a number of free spins for WinKind::freeSpins, which the bet
  // does not multiply.
  std::int64_t amount;
  // Length of the run, one cell per reel starting at reel 1.
  int cells;
};

struct Case {
  std::string name;
  Grid grid;
  int lines;
  std::int64_t bet;
  std::vector<ExpectedWin> wins;
  std::int64_t winnings, freespins;
  bool bonus;
  Handover handover;
};

std::vector<Case> cases() {
  const Grid f = filler();
  Grid threeBonusOnOneReel = withRow(f, 2, {W, W, W, W, W});
  threeBonusOnOneReel.set(4, 1, B), threeBonusOnOneReel.set(4, 2, B), threeBonusOnOneReel.set(4, 3, B);
  Grid twoBonus = withRow(f, 2, {W, W, W, W, W});
  twoBonus.set(4, 1, B), twoBonus.set(5, 3, B);
  const Grid coinsAndSpins = withRow(withRow(f, 1, {8, 8, 8}), 3, {S, S});
  // Coin amounts are the pay for the run's length times the line's bet: three 7s at 100 give 20 ×
  // 100 = 2000. Two leading wilds settle the run as a wild run, so W W 9 9 9 at 1000 pays 10 ×
  // 1000 and not the pay for five 9s.
  return {
      {"wild on reel 1 takes reel 2's symbol",
       withRow(f, 2, {W, 7, 7}),
       1,
       100,
       {{1, WinKind::coins, 2000, 3}},
       2000,
       0,
       false,
       Handover::winCoins},
      {"wild then scatter pays as two scatters",
       withRow(f, 2, {W, S}),
       1,
       100,
       {{1, WinKind::freeSpins, 1, 2}},
       0,
       1,
       false,
       Handover::winFreeSpins},
      {"wild then bonus pays nothing", withRow(f, 2, {W, B}), 1, 100, {}, 0, 0, false, Handover::lose},
      {"two wilds then 7s pay the wild's pay for 2",
       withRow(f, 2, {W, W, 7, 7, 7}),
       1,
       100,
       {{1, WinKind::coins, 1000, 2}},
       1000,
       0,
       false,
       Handover::winCoins},
      {"wild wild 9 9 9 at 1000 pays 10000",
       withRow(f, 2, {W, W, 9, 9, 9}),
       1,
       1000,
       {{1, WinKind::coins, 10000, 2}},
       10000,
       0,
       false,
       Handover::winCoins},
      {"five wilds at 500 pay 500000",
       withRow(f, 2, {W, W, W, W, W}),
       1,
       500,
       {{1, WinKind::coins, 500000, 5}},
       500000,
       0,
       false,
       Handover::winCoins},
      {"two scatters give 1 free spin whatever the bet",
       withRow(f, 2, {S, S}),
       1,
       1000000,
       {{1, WinKind::freeSpins, 1, 2}},
       0,
       1,
       false,
       Handover::winFreeSpins},
      {"a wild extends a scatter run",
       withRow(f, 2, {S, W, S}),
       1,
       100,
       {{1, WinKind::freeSpins, 5, 3}},
       0,
       5,
       false,
       Handover::winFreeSpins},
      {"wild scatter scatter gives the pay for 3",
       withRow(f, 2, {W, S, S}),
       1,
       100,
       {{1, WinKind::freeSpins, 5, 3}},
       0,
       5,
       false,
       Handover::winFreeSpins},
      {"7 7 3 7 7 pays two 7s",
       withRow(f, 2, {7, 7, 3, 7, 7}),
       1,
       100,
       {{1, WinKind::coins, 300, 2}},
       300,
       0,
       false,
       Handover::winCoins},
      {"three bonus symbols on one reel trigger, lines unpaid",
       threeBonusOnOneReel,
       1,
       100,
       {},
       0,
       0,
       true,
       Handover::bonus},
      {"two bonus symbols trigger nothing",
       twoBonus,
       1,
       100,
       {{1, WinKind::coins, 100000, 5}},
       100000,
       0,
       false,
       Handover::winCoins},
      {"a win on line 2 with one line active is ignored",
       withRow(f, 1, {9, 9, 9}),
       1,
       100,
       {},
       0,
       0,
       false,
       Handover::lose},
      {"the same win with two lines active pays",
       withRow(f, 1, {9, 9, 9}),
       2,
       100,
       {{2, WinKind::coins, 4000, 3}},
       4000,
       0,
       false,
       Handover::winCoins},
      {"a run paying 0 is not recorded", withRow(f, 2, {1, 1}), 1, 100, {}, 0, 0, false, Handover::lose},
      {"coins and free spins hand over as free spins",
       coinsAndSpins,
       3,
       10,
       {{2, WinKind::coins, 300, 3}, {3, WinKind::freeSpins, 1, 2}},
       300,
       1,
       false,
       Handover::winFreeSpins},
  };
}

TEST(Evaluation, EndOfSpinCases) {
  const rules::PayRules rules(machines::setupFor("cupcakeCarnage"));  // standard pays
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    const auto result = rules::checkBonus(rules, c.grid, c.lines, c.bet);
    // Asserted, not expected, because the loop below indexes both lists by the same i.
    ASSERT_EQ(result.lineWins.size(), c.wins.size());
    for (std::size_t i = 0; i < c.wins.size(); ++i) {
      const auto& got = result.lineWins[i];
      const auto& want = c.wins[i];
      EXPECT_EQ(got.line, want.line);
      EXPECT_EQ(got.type, want.type);
      EXPECT_EQ(got.amount, want.amount);
      ASSERT_EQ(static_cast<int>(got.matchLocations.size()), want.cells);
      for (int k = 0; k < want.cells; ++k) {
        // Cells must come in reel order from reel 1, each on the row the line crosses there, so a
        // right amount with wrong cells still fails.
        EXPECT_EQ(got.matchLocations[k].r, k + 1);
        EXPECT_EQ(got.matchLocations[k].t, rules::lineRow(want.line, k + 1));
      }
    }
    EXPECT_EQ(result.winnings, c.winnings);
    EXPECT_EQ(result.freespins, c.freespins);
    EXPECT_EQ(result.bonus, c.bonus);
    EXPECT_EQ(result.handover, c.handover);
    // The matches are filled only when the bonus triggers: the grid with two bonus symbols must
    // report 0 of them, not 2.
    EXPECT_EQ(result.bonusMatches.size(), c.bonus ? 3u : 0u);
  }
}

TEST(Evaluation, HandOverNamesAreThePlaySceneCalls) {
  // The quotes belong to the name, which is the text of a whole call; kindName gives the bare
  // words.
  EXPECT_STREQ(rules::handoverName(Handover::winCoins), "win(\"coins\")");
  EXPECT_STREQ(rules::handoverName(Handover::winFreeSpins), "win(\"free spins\")");
  EXPECT_STREQ(rules::handoverName(Handover::lose), "lose()");
  EXPECT_STREQ(rules::kindName(WinKind::freeSpins), "free spins");
}

// The simulator scores with LineScorer or a VectorScorer kernel; each must agree with
// checkLines on every grid.
TEST(Evaluation, BulkScorerAgreesWithCheckLines) {
  for (auto name : machines::playableMachines()) {
    const auto& setup = machines::setupFor(name);
    const rules::PayRules rules(setup);
    rules::SymbolDraw draw(setup);
    draw.buildTable();
    rules::FastRandom random(99);
    // Half the grids come from a few symbols (the specials and two regulars), so long runs,
    // wilds on reels 1 and 2 and wild-only lines are common.
    std::vector<int> few{1, 6};
    // Adds the wild, scatter and bonus by type, so the mix follows each machine's own setup.
    for (const auto& tile : setup.tiles)
      if (tile.type != rules::SymbolType::regular) few.push_back(tile.id);
    // 33 lines is more than cupcakeCarnage's maximum of 15, so the scorers are also compared
    // beyond what that machine offers.
    for (int lines : {1, 9, 33, setup.maxLines}) {
      const rules::LineScorer scorer(rules, lines);
      std::vector<rules::VectorScorer> kernels;
      // Kernels reported as unavailable are left out, so a machine without them passes on fewer
      // comparisons.
      for (const auto k : {rules::ScoreKernel::plain, rules::ScoreKernel::sse2, rules::ScoreKernel::avx2})
        if (rules::kernelAvailable(k)) kernels.emplace_back(rules, lines, k);
      for (int n = 0; n < 10000; ++n) {
        Grid g;
        // Odd rounds draw by the machine's weights; even rounds pick evenly from the few.
        for (auto& id : g.ids)
          id = static_cast<std::uint8_t>(n % 2 ? draw.drawId(random) : few[random.below(few.size())]);
        // A bet of 1 makes the winnings plain pay units, the scale of the scorers' coins.
        // checkLines is used and not checkBonus, which would leave the lines unpaid on grids that
        // trigger the bonus.
        const auto want = rules::checkLines(rules, g, lines, 1);
        const auto got = scorer.score(g);
        ASSERT_EQ(got.coins, want.winnings) << name << " lines " << lines;
        ASSERT_EQ(got.freeSpins, want.freespins) << name << " lines " << lines;
        // A hit is any recorded line win, so a grid that gives only free spins counts too.
        ASSERT_EQ(got.hit, !want.lineWins.empty()) << name << " lines " << lines;
        for (const auto& kernel : kernels) {
          const auto totals = kernel.score(g);
          ASSERT_EQ(totals.coins, want.winnings) << name << " lines " << lines << " " << kernelName(kernel.kernel());
          ASSERT_EQ(totals.freeSpins, want.freespins)
              << name << " lines " << lines << " " << kernelName(kernel.kernel());
          ASSERT_EQ(totals.hit, !want.lineWins.empty())
              << name << " lines " << lines << " " << kernelName(kernel.kernel());
        }
      }
    }
  }
}

}  // namespace
}  // namespace plumora
