// Allocation-free line scoring for bulk play (the simulator): the same runs and
// pays as checkLines, totals only. Lines are grouped by their cells on reels 1
// and 2, so one test per group settles most lines, which die at reel 2.
#pragma once

#include <array>
#include <cstdint>

#include "slots/rules/grid.h"
#include "slots/rules/pay_rules.h"

namespace plumora::rules {

/// Totals of one grid's active lines.
struct LineTotals {
  std::int64_t coins = 0;      ///< coin pays in line bets (multiply by the bet)
  std::int64_t freeSpins = 0;  ///< free spins won
  bool hit = false;            ///< some line was recorded (its pay above 0)
};

/// Scores lines 1..`lines` of a 5 × 3 grid against fixed pay rules.
class LineScorer {
 public:
  /// `rules` must outlive the scorer; `lines` is clamped to 0..50.
  LineScorer(const PayRules& rules, int lines);

  /// Totals for lines 1..lines; equal to checkLines' sums (coins in line bets).
  LineTotals score(const Grid& grid) const {
    LineTotals totals;
    for (int g = 0; g < kGroups; ++g) {
      const Group& group = groups_[g];
      if (group.size == 0) continue;
      const int first = grid.ids[group.cell0];
      const int second = grid.ids[group.cell1];
      const int symbol = rules_->isWild(first) ? second : first;
      const unsigned bit = 1u << symbol;
      if ((rules_->mask(second) & bit) == 0) continue;  // every line of the group stops at 1
      for (int i = 0; i < group.size; ++i) {
        const auto& tail = group.tails[i];
        unsigned alive = bit & rules_->mask(grid.ids[tail[0]]);
        int count = 2 + (alive != 0);
        alive &= rules_->mask(grid.ids[tail[1]]);
        count += alive != 0;
        alive &= rules_->mask(grid.ids[tail[2]]);
        count += alive != 0;
        const int coins = rules_->coinPay(symbol, count);
        const int spins = rules_->spinPay(symbol, count);
        totals.coins += coins;
        totals.freeSpins += spins;
        totals.hit |= (coins | spins) > 0;
      }
    }
    return totals;
  }

  /// Number of active lines.
  int lines() const { return lines_; }

 private:
  static constexpr int kGroups = kRows * kRows;
  struct Group {
    std::uint8_t cell0 = 0, cell1 = 0;                      // grid indices on reels 1 and 2
    int size = 0;
    std::array<std::array<std::uint8_t, 3>, kLineCount> tails{};  // grid indices on reels 3..5
  };
  const PayRules* rules_;
  int lines_;
  std::array<Group, kGroups> groups_{};
};

}  // namespace plumora::rules
