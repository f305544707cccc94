// Allocation-free line scoring for bulk play (the simulator): the same runs and
// pays as checkLines, totals only. Lines are grouped by their cells on reels 1
// and 2, so one test per group settles most lines, which die at reel 2; for a
// group that lives, one compare finds the cells of reels 3 to 5 that match its
// symbol, and a table gives how many of its lines end at each length.
#pragma once

#include <array>
#include <cstdint>

#include "slots/rules/grid.h"
#include "slots/rules/grid_lanes.h"
#include "slots/rules/pay_rules.h"

namespace plumora::rules {

/// Totals of one grid's active lines.
struct LineTotals {
  std::int64_t coins = 0;      ///< coin pays in line bets (multiply by the bet)
  std::int32_t freeSpins = 0;  ///< free spins won (16 bytes in all: returned in registers)
  bool hit = false;            ///< some line was recorded (its pay above 0)
};

/// Scores lines 1..`lines` of a 5 × 3 grid against fixed pay rules.
class LineScorer {
public:
  /// `rules` must outlive the scorer; `lines` is clamped to 0..50.
  LineScorer(const PayRules& rules, int lines);

  /// Totals for lines 1..lines; equal to checkLines' sums (coins in line bets).
  LineTotals score(const Grid& grid) const { return score(grid, GridLanes(grid)); }

  /// The same, for a grid already loaded into lanes.
  LineTotals score(const Grid& grid, const GridLanes& lanes) const {
    return score(lanes, [&](int i) { return static_cast<int>(grid.ids[i]); });
  }

  /// The same, for a grid held in registers: `low` has cells 0..7, one byte each.
  LineTotals score(std::uint64_t low, const GridLanes& lanes) const {
    return score(lanes, [low](int i) { return static_cast<int>(low >> (8 * i) & 0xFF); });
  }

  /// Number of active lines.
  int lines() const { return lines_; }

private:
  // `id(i)` reads cell i; only cells of reels 1 and 2 are read.
  template <class Id>
  LineTotals score(const GridLanes& lanes, Id id) const {
    std::uint32_t wild = 0;
    for (int k = 0; k < wildCount_; ++k) wild |= lanes.cellsOf(wildIds_[k]);
    LineTotals totals;
    for (int row1 = 0; row1 < kRows; ++row1) {
      const unsigned rows2 = (groupRows_ >> (kRows * row1)) & 7;  // reel-2 rows of this row's groups
      if (rows2 == 0) continue;
      const int first = id(row1);
      if ((wild >> row1 & 1) == 0) {
        const std::uint32_t matching = lanes.cellsOf(first) | wild;
        for (unsigned alive = (matching >> kRows) & rows2; alive != 0; alive &= alive - 1)
          add(totals, row1 * kRows + __builtin_ctz(alive), first, matching);
      } else {
        // A wild on reel 1 hands each line the symbol of its reel-2 cell, which matches itself.
        for (unsigned each = rows2; each != 0; each &= each - 1) {
          const int row2 = __builtin_ctz(each);
          const int second = id(kRows + row2);
          add(totals, row1 * kRows + row2, second, lanes.cellsOf(second) | wild);
        }
      }
    }
    return totals;
  }

  static constexpr int kGroups = kRows * kRows;
  static constexpr int kTailPatterns = 1 << (3 * kRows);  // matches among the 9 cells of reels 3..5

  // Lines of group `group` (reel-1 row × 3 + reel-2 row) scored for `symbol`, where `matching`
  // has bit i set for each cell i that shows the symbol or a wild.
  void add(LineTotals& totals, int group, int symbol, std::uint32_t matching) const {
    const auto& ends = ends_[group][(matching >> (2 * kRows)) & (kTailPatterns - 1)];
    const auto& pay = pay_[symbol];
    const std::int64_t amount = ends[0] * pay[0] + ends[1] * pay[1] + ends[2] * pay[2] + ends[3] * pay[3];
    if (scatter_[symbol])
      totals.freeSpins += static_cast<std::int32_t>(amount);
    else
      totals.coins += amount;
    totals.hit |= amount > 0;
  }

  int lines_;
  unsigned groupRows_ = 0;  // bit row1 × 3 + row2: the group has active lines
  int wildCount_ = 0;
  std::array<std::uint8_t, 16> wildIds_{};
  std::array<bool, 16> scatter_{};            // pays free spins, not coins
  std::array<std::array<int, 4>, 16> pay_{};  // runs of 2..5; none below 0, as a line paying 0
                                              // or less is not recorded
  // Per group and match pattern of reels 3..5: how many of its lines run 2, 3, 4 and 5 cells.
  std::array<std::array<std::array<std::uint8_t, 4>, kTailPatterns>, kGroups> ends_{};
};

}  // namespace plumora::rules
