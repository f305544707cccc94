// The reel set's constant tables: the bet ladder with getMaxBet, the 50 paylines
// and the pick game's prize list.
#include <gtest/gtest.h>

#include <set>

#include "slots/rules/bets.h"
#include "slots/rules/bonuses.h"
#include "slots/rules/paylines.h"

namespace plumora {
namespace {

TEST(Bets, MaxBetIsTheLastRowOfExactlyThatLevel) {
  EXPECT_EQ(rules::getMaxBet(3), 2000);
  EXPECT_EQ(rules::getMaxBet(1), 1000);  // the later of the two level-1 rows
  EXPECT_FALSE(rules::getMaxBet(4).has_value());
  EXPECT_EQ(rules::getMaxBet(55), 1000000);
  EXPECT_FALSE(rules::getMaxBet(150).has_value());
}

TEST(Bets, LadderOpensByLevel) {
  EXPECT_EQ(rules::bets.size(), 13u);
  EXPECT_EQ(rules::betsOpenAt(1), (std::vector<std::int64_t>{500, 1000}));
  EXPECT_EQ(rules::betsOpenAt(6).back(), 5000);
  EXPECT_EQ(rules::betsOpenAt(100).size(), 13u);
}

TEST(Paylines, FiftyDistinctShapesWithOneCellPerReel) {
  std::set<std::vector<int>> seen;
  const auto positions = rules::buildLines();
  ASSERT_EQ(positions.size(), 50u);
  for (int l = 0; l < 50; ++l) {
    std::vector<int> rows;
    ASSERT_EQ(positions[l].size(), 5u) << "line " << l + 1;
    for (int r = 1; r <= 5; ++r) {
      EXPECT_EQ(positions[l][r - 1].r, r);
      int flags = 0;
      for (int t = 0; t < 3; ++t) flags += rules::lines[l][t][r - 1];
      EXPECT_EQ(flags, 1);
      rows.push_back(positions[l][r - 1].t);
    }
    seen.insert(rows);
  }
  EXPECT_EQ(seen.size(), 50u);
  // Line 1 is the middle row, 2 the top and 3 the bottom; 4 is the V.
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(rules::lineRow(1, r), 2);
    EXPECT_EQ(rules::lineRow(2, r), 1);
    EXPECT_EQ(rules::lineRow(3, r), 3);
  }
  EXPECT_EQ(positions[3][2], (rules::LinePosition{3, 3}));
  EXPECT_EQ(rules::lineRow(50, 5), 3);
}

TEST(Bonuses, TenPrizesWorth491LineBets) {
  const auto& table = rules::bonuses.hiddenItem;
  EXPECT_EQ(table.columns, 5);
  std::int64_t coins = 0;
  int ends = 0, all = 0;
  for (const auto& p : table.contents) {
    if (p.kind == rules::Prize::Kind::coins) coins += p.amount;
    ends += p.kind == rules::Prize::Kind::ends;
    all += p.kind == rules::Prize::Kind::all;
  }
  EXPECT_EQ(coins, 491);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(all, 1);
}

}  // namespace
}  // namespace plumora
