// What a spin decided when it was tapped. The reels then only show it: the stake and
// the whole outcome are saved together, so a kill during the spin or its presentation
// keeps both or neither.
#pragma once

#include <cstdint>
#include <string>

namespace plumora {

/// The bet a spin was staked at, and where.
struct SpinStake {
  std::string machine;
  int64_t lineBet = 0;
  int64_t totalBet = 0;
};

struct SpinOutcome {
  int64_t coins = 0;       ///< paid by its lines (none when the lines award free spins)
  int64_t freeSpins = 0;   ///< awarded by its scatter lines
  bool bonusGame = false;  ///< a pick game is owed at the spin's line bet
};

/// A win of at least 1.5 times the total bet is presented (and booked) as a big win.
constexpr bool isBigWin(int64_t coins, int64_t totalBet) { return coins * 2 >= totalBet * 3; }

}  // namespace plumora
