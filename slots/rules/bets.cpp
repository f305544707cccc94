/*
 * Holds the bet ladder as a constant table and answers both queries by scanning it in order.
 */
#include "slots/rules/bets.h"

namespace plumora::rules {

const std::array<BetStep, 13> bets{{
    {500, 1},
    {1000, 1},
    {2000, 3},
    {5000, 6},
    {10000, 9},
    {25000, 12},
    {50000, 15},
    {75000, 19},
    {100000, 23},
    {250000, 28},
    {500000, 33},
    {750000, 40},
    {1000000, 55},
}};

std::optional<std::int64_t> getMaxBet(int level) {
  std::optional<std::int64_t> found;
  // Keeps scanning after a match, so the last row wins: level 1 matches 500 and 1000 and gives
  // 1000, while level 2 matches nothing.
  for (const auto& step : bets)
    if (step.level == level) found = step.amount;
  return found;
}

std::vector<std::int64_t> betsOpenAt(int level) {
  std::vector<std::int64_t> open;
  for (const auto& step : bets)
    if (step.level <= level) open.push_back(step.amount);
  return open;
}

}  // namespace plumora::rules
