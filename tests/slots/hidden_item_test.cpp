// The pick game's rules: the shuffle, "ends", "all", repeated picks, and the mean
// pay of a player picking at random.
#include <gtest/gtest.h>

#include <cmath>

#include "number_queue.h"
#include "slots/rules/hidden_item.h"

namespace plumora {
namespace {

using rules::HiddenItemGame;
using rules::PickOutcome;
using rules::Prize;

// A shuffle that leaves the table order: k = n at every step.
testing::NumberQueue identityShuffle() { return {10, 9, 8, 7, 6, 5, 4, 3, 2}; }

TEST(HiddenItem, ShuffleIsFisherYatesFromTheEnd) {
  int list[4] = {1, 2, 3, 4};
  testing::NumberQueue q{1, 1, 1};  // swap 1<->4, then 1<->3, then 1<->2
  rules::shuffleInPlace(std::span<int>(list), q);
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(list[1], 3);
  EXPECT_EQ(list[2], 4);
  EXPECT_EQ(list[3], 1);
  int one[1] = {7};
  testing::NumberQueue none{};
  rules::shuffleInPlace(std::span<int>(one), none);
  EXPECT_EQ(one[0], 7);
}

TEST(HiddenItem, PicksFollowTheRules) {
  constexpr std::int64_t bet = 1000;
  // Table order after the identity shuffle: 8, 25, 33, 75, 100, 250, ends, ends, ends, all.
  struct Case {
    const char* name;
    std::vector<int> picks;
    std::int64_t total;
  } cases[] = {
      {"first pick ends", {6}, 0},
      {"first pick all adds every prize", {9}, 491 * bet},
      {"coins then all counts each prize once", {0, 5, 9}, 491 * bet},
      {"coins then ends keeps what was collected", {1, 2, 7}, 58 * bet},
      {"a cell picked twice counts once", {3, 3, 8}, 75 * bet},
      {"nothing counts after the end", {8, 0, 9}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = identityShuffle();
    HiddenItemGame game(rules::bonuses.hiddenItem, bet, q);
    for (int cell : c.picks) game.pick(cell);
    EXPECT_TRUE(game.over());
    EXPECT_EQ(game.bonusAmount(), c.total);
  }
  auto q = identityShuffle();
  HiddenItemGame game(rules::bonuses.hiddenItem, bet, q);
  EXPECT_EQ(game.pick(4).kind, PickOutcome::Kind::coins);
  EXPECT_EQ(game.pick(4).kind, PickOutcome::Kind::ignored);
  EXPECT_EQ(game.covered(), 9);
  const auto all = game.pick(9);
  EXPECT_EQ(all.kind, PickOutcome::Kind::all);
  EXPECT_EQ(all.added, (491 - 100) * bet);
  EXPECT_EQ(game.covered(), 0);
  EXPECT_EQ(game.pick(0).kind, PickOutcome::Kind::ignored);
}

// Picking at random: "all" comes before the three "ends" one time in four and pays 491;
// otherwise each coin prize precedes the first special cell with chance 1/5, so the mean
// pay is 491/4 + 3/4 × 491/5 = 196.4 line bets.
TEST(HiddenItem, RandomPlayerWinsOnAverage196Point4LineBets) {
  rules::FastRandom random(5);
  constexpr int kGames = 200000;
  double sum = 0, squares = 0;
  for (int i = 0; i < kGames; ++i) {
    const double pay = static_cast<double>(rules::playHiddenItem(rules::bonuses.hiddenItem, 1, random));
    sum += pay;
    squares += pay * pay;
  }
  const double mean = sum / kGames;
  const double sd = std::sqrt(squares / kGames - mean * mean);
  EXPECT_NEAR(mean, 196.4, 5 * sd / std::sqrt(kGames));
}

}  // namespace
}  // namespace plumora
