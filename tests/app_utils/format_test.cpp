// Thousands separators, countdown texts and the in-place shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/helpers.h"
#include "engine/random.h"

namespace plumora {
namespace {

TEST(AddThous, GroupsDigitsInThrees) {
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "0"},
      {100, "100"},
      {999, "999"},
      {1000, "1,000"},
      {100000, "100,000"},
      {1000000, "1,000,000"},
      {12345678, "12,345,678"},
      {25000000, "25,000,000"},
      {-1234, "-1,234"},
  };
  for (const auto& [n, text] : cases) {
    EXPECT_EQ(Helpers::addThous(n), text) << n;
    // These values are all small enough for a double to hold exactly, so both argument types must
    // give the same text.
    EXPECT_EQ(Helpers::addThous(static_cast<double>(n)), text) << n << " as double";
  }
}

TEST(AddThous, RoundsFractionsAndWritesNoExponent) {
  EXPECT_EQ(Helpers::addThous(1499999.5), "1,500,000");
  EXPECT_EQ(Helpers::addThous(16666.67), "16,667");
  // The value rounds to negative zero, whose sign must not reach the text.
  EXPECT_EQ(Helpers::addThous(-0.2), "0");
  // The top level threshold is ~1.9e19: beyond int64, still plain digits.
  EXPECT_EQ(Helpers::addThous(1e19), "10,000,000,000,000,000,000");
}

// Hours appear without padding and are not split into days, so 30 hours read 30:00:00; minutes and
// seconds have two digits. For 3600 + 5 * 60 + 9 the text is 1:05:09. Only the distance between
// the two times counts, so the value of now is arbitrary.
TEST(ReturnTimer, HoursOnlyFromAnHourOn) {
  const int64_t now = 1443870000;
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {3600, "1:00:00"},       {3599, "59:59"}, {3660, "1:01:00"},
      {61, "01:01"},           {7, "00:07"},    {3600 + 5 * 60 + 9, "1:05:09"},
      {30 * 3600, "30:00:00"}, {0, "00:00"},
  };
  for (const auto& [ahead, text] : cases) EXPECT_EQ(Helpers::returnTimer(now + ahead, now), text) << ahead;
}

// A return time already passed is held at zero: 100 - 105 = -5 must not show up as a negative or
// huge time.
TEST(ReturnTimer, PassedTimeReadsZeroInsteadOfWrapping) {
  EXPECT_EQ(Helpers::returnTimer(100, 105), "00:00");
  EXPECT_EQ(Helpers::returnTimer(0, 100000), "00:00");
}

// The steps run from the list's size down to 2, so lists of zero or one element take none.
TEST(Shuffle, SingleAndEmptyListsAreLeftAsTheyAre) {
  eng::Random rng(7);
  std::vector<int> one{42};
  Helpers::shuffle(one, rng);
  EXPECT_EQ(one, std::vector<int>{42});
  std::vector<int> none;
  Helpers::shuffle(none, rng);
  EXPECT_TRUE(none.empty());
}

// Draws the scripted k of each step, recording the bounds asked for.
struct ScriptedRandom {
  std::vector<int> ks;
  std::vector<std::pair<int, int>> asked;
  size_t next = 0;
  int random(int m, int n) {
    asked.emplace_back(m, n);
    // There is no bounds check, so ks must hold one draw for each step: three for a list of four.
    return ks[next++];
  }
};

// A draw k in 1..n stands for index k - 1, and the upper bound shrinks with each step, so an
// element already placed at the end is not moved again.
TEST(Shuffle, SwapsFromTheEndWithOneBasedDraws) {
  std::vector<char> list{'a', 'b', 'c', 'd'};
  ScriptedRandom rng;
  rng.ks = {1, 3, 1};
  Helpers::shuffle(list, rng);
  // n=4: swap 1,4 -> d b c a; n=3: swap 3,3; n=2: swap 1,2 -> b d c a
  EXPECT_EQ(list, (std::vector<char>{'b', 'd', 'c', 'a'}));
  EXPECT_EQ(rng.asked, (std::vector<std::pair<int, int>>{{1, 4}, {1, 3}, {1, 2}}));
}

TEST(Shuffle, KeepsEveryElementAndReachesEveryPosition) {
  eng::Random rng(11);
  std::vector<std::vector<int>> seenAt(5);
  // In a fair shuffle a given value misses a given position in all 400 rounds with a chance of
  // 0.8^400, about 10^-39, so a gap points to a bias and not to bad luck.
  for (int round = 0; round < 400; ++round) {
    std::vector<int> list{0, 1, 2, 3, 4};
    Helpers::shuffle(list, rng);
    // Sorting a copy shows a lost or doubled element while leaving the shuffled order intact for
    // the position check.
    auto sorted = list;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    for (int pos = 0; pos < 5; ++pos) seenAt[pos].push_back(list[pos]);
  }
  for (int pos = 0; pos < 5; ++pos)
    for (int v = 0; v < 5; ++v)
      EXPECT_NE(std::find(seenAt[pos].begin(), seenAt[pos].end(), v), seenAt[pos].end()) << v << " never at " << pos;
}

}  // namespace
}  // namespace plumora
