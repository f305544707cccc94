// Pay rules of one setup, precomputed for line scoring: which ids match which
// line symbol (a wild matches all) and what each run pays.
#pragma once

#include <array>
#include <cstdint>

#include "slots/rules/grid.h"
#include "slots/rules/setup.h"

namespace plumora::rules {

/// A line's run from reel 1: the line symbol and how many cells in a row match it.
struct LineRun {
  int symbol;  ///< line symbol id (the reel-2 symbol when reel 1 shows the wild)
  int count;   ///< 1..5
};

/// Lookup tables built once per setup; ids index them directly (0 is unused).
class PayRules {
public:
  /// Builds the tables; throws std::invalid_argument for more than 15 symbols.
  explicit PayRules(const Setup& setup);

  /// The run of the line through `cells` (five ids, reel order): reel 1 sets the line symbol,
  /// a wild there hands it to reel 2, and the run ends at the first cell that neither shows it
  /// nor is a wild.
  LineRun run(const std::uint8_t* cells) const {
    int symbol = cells[0];
    if (wild_[symbol]) symbol = cells[1];
    // Each cell's mask has its own id's bit, all bits for a wild; the run lives while the
    // line symbol's bit survives the AND of the masks so far.
    unsigned alive = 1u << symbol;
    int count = 1;
    for (int k = 1; k < kReels; ++k) {
      alive &= mask_[cells[k]];
      count += alive != 0;
    }
    return {symbol, count};
  }

  /// Bet multiple a run pays in coins (0 for the scatter, whose pay is free spins).
  int coinPay(int symbol, int count) const { return coinPay_[symbol][count]; }
  /// Free spins a run gives (the scatter's pay; 0 for every other symbol).
  int spinPay(int symbol, int count) const { return spinPay_[symbol][count]; }
  /// Match mask of an id: its own bit, or every bit for a wild.
  unsigned mask(int id) const { return mask_[id]; }
  /// True when the id's symbol is the wild.
  bool isWild(int id) const { return wild_[id]; }
  /// True when the id's symbol is named "bonus" (the trigger counts by name).
  bool isBonus(int id) const { return bonus_[id]; }

private:
  std::array<std::uint16_t, 16> mask_{};
  std::array<bool, 16> wild_{};
  std::array<bool, 16> bonus_{};
  std::array<std::array<int, 6>, 16> coinPay_{};
  std::array<std::array<int, 6>, 16> spinPay_{};
};

}  // namespace plumora::rules
