// What a spin decided when it was tapped. The reels then only show it: the stake and
// the whole outcome are saved together, so a kill during the spin or its presentation
// keeps both or neither.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plumora {

/// The bet a spin was staked at, and where.
struct SpinStake {
  std::string machine;
  int64_t lineBet = 0;
  int64_t totalBet = 0;
};

/// A line that paid: coins, or free spins for a scatter line.
struct PaidLine {
  int line = 0;  ///< 1-based
  int64_t amount = 0;
  bool freeSpins = false;
  bool operator==(const PaidLine&) const = default;
};

/// What the reels showed, for the spin's history: nothing the economy reads.
struct SpinShown {
  int lines = 0;                    ///< lines played
  int reels = 0, rows = 0;          ///< of `grid`
  std::vector<int> grid;            ///< symbol ids reel by reel, rows top to bottom
  std::vector<PaidLine> paidLines;  ///< in line order
};

struct SpinOutcome {
  int64_t coins = 0;       ///< paid by its lines (none when the lines award free spins)
  int64_t freeSpins = 0;   ///< awarded by its scatter lines
  bool bonusGame = false;  ///< a pick game is owed at the spin's line bet
  SpinShown shown;
};

/// A win of at least 1.5 times the total bet is presented (and booked) as a big win.
constexpr bool isBigWin(int64_t coins, int64_t totalBet) { return coins * 2 >= totalBet * 3; }

}  // namespace plumora
