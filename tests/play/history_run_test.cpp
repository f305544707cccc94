// The spin history of a played run: a bot plays 300 spins on one machine as a player
// would (every symbol drawn by weight, dialogs and pick games answered); the history
// keeps the last 200, each agreeing with the rules' evaluation of its grid, and so does
// its CSV export and the record after a relaunch. The pay table shows the list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/text.h"
#include "slots/rules/evaluation.h"
#include "slots/rules/pay_rules.h"
#include "slots/rules/setup.h"
#include "tests/play/play_support.h"
#include "tests/support/played_run.h"

namespace plumora::testing {
namespace {

constexpr const char* kMachine = "cupcakeCarnage";

std::vector<std::string> csvRows(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

TEST(HistoryRun, ThreeHundredSpinsKeepTheLastTwoHundredAsTheRulesPaidThem) {
  eng::testing::TempDir docs;
  std::vector<SpinRecord> kept;
  {
    PlayedRun run(docs.path(), 20261225);
    run.play(300, 300);
    kept = run.game->spinHistory.of(kMachine);
    ASSERT_EQ(kept.size(), 200u);

    ASSERT_TRUE(run.game->selection.select(run.game->machines, kMachine));
    const rules::PayRules pay(*run.game->selection.setup);
    int paid = 0;
    for (const SpinRecord& spin : kept) {
      rules::Grid grid;
      grid.reels = spin.reels;
      grid.rows = spin.rows;
      for (int r = 1; r <= spin.reels; ++r)
        for (int t = 1; t <= spin.rows; ++t)
          grid.set(r, t, spin.grid[static_cast<size_t>((r - 1) * spin.rows + t - 1)]);
      const rules::SpinResult result = rules::checkBonus(pay, grid, spin.lines, spin.lineBet);
      EXPECT_EQ(spin.bonusGame, result.bonus);
      EXPECT_EQ(spin.win, result.freespins > 0 ? 0 : result.winnings);
      EXPECT_EQ(spin.freeSpins, result.freespins);
      ASSERT_EQ(spin.paidLines.size(), result.lineWins.size());
      for (size_t i = 0; i < result.lineWins.size(); ++i) {
        EXPECT_EQ(spin.paidLines[i].line, result.lineWins[i].line);
        EXPECT_EQ(spin.paidLines[i].amount, result.lineWins[i].amount);
      }
      EXPECT_EQ(spin.totalBet, spin.lines * spin.lineBet);
      paid += spin.win > 0;
    }
    EXPECT_GT(paid, 0);
    // The newest row is the balance the run ended on, unless something paid after it.
    EXPECT_LE(kept.back().balanceAfter, run.game->model.coins());

    const std::string path = run.game->payTable.history().exportCsv();
    ASSERT_FALSE(path.empty());
    const auto rows = csvRows(path);
    ASSERT_EQ(rows.size(), 201u);
    EXPECT_EQ(rows[0].rfind("machine,time,lines,line bet,total bet,paid with,", 0), 0u);
    std::istringstream last(rows.back());
    std::string machine, time;
    std::getline(last, machine, ',');
    std::getline(last, time, ',');
    EXPECT_EQ(machine, kMachine);
    EXPECT_EQ(time, std::to_string(kept.back().time));
  }
  // Another launch on the same documents reads the same history.
  PlayedRun again(docs.path(), 7);
  EXPECT_EQ(again.game->spinHistory.of(kMachine), kept);
}

TEST(HistoryRun, ThePayTableListsTheSpinsNewestFirstWithTheirGridsAndExportsThem) {
  PlayRig rig;
  ASSERT_TRUE(rig.land(losingGrid()));
  rig.driver().advance(1500);
  ASSERT_TRUE(rig.land(smallWinGrid()));
  rig.driver().advance(1500);
  auto& d = rig.driver();
  ASSERT_TRUE(d.tap("payTableButton").ok);
  d.advance(300);
  ASSERT_TRUE(d.tap("payTable.history").ok);
  d.advance(100);
  EXPECT_EQ(rig.text("history.row1.lines"), "Line 1: 3,000");
  EXPECT_EQ(rig.text("history.row1.win"), "WIN 3,000");
  EXPECT_EQ(rig.text("history.row2.lines"), "No line paid");
  auto grid = std::dynamic_pointer_cast<eng::Group>(d.find("history.row1.grid"));
  ASSERT_TRUE(grid);
  int pictures = 0;
  for (const auto& child : grid->children()) pictures += std::dynamic_pointer_cast<eng::Image>(child) != nullptr;
  EXPECT_EQ(pictures, 15);
  EXPECT_TRUE(d.find("history.row1.grid.mark.start") && d.find("history.row1.grid.mark.end"));

  ASSERT_TRUE(d.tap("history.export").ok);
  d.advance(100);
  const std::string csv = rig.engine().files().path("spinHistory-cupcakeCarnage.csv").string();
  EXPECT_EQ(rig.text("history.exported"), "Saved to " + csv);
  EXPECT_EQ(csvRows(csv).size(), 3u);
  ASSERT_TRUE(d.tap("history.back").ok);
  d.advance(100);
  EXPECT_FALSE(d.find("history"));
}

}  // namespace
}  // namespace plumora::testing
