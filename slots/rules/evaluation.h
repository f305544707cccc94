// End-of-spin evaluation as pure functions: the bonus check first, then the
// active paylines from left to right, and which hand-over to the play scene follows.
#pragma once

#include <cstdint>
#include <vector>

#include "slots/rules/grid.h"
#include "slots/rules/pay_rules.h"
#include "slots/rules/paylines.h"

namespace plumora::rules {

/// Kind of a line win: coins, or a number of free spins (the scatter).
enum class WinKind : std::uint8_t { coins, freeSpins };

/// The kind's own spelling: "coins" or "free spins".
const char* kindName(WinKind kind);

/// What the reel set hands the play scene after a spin.
enum class Handover : std::uint8_t {
  winCoins,      ///< win("coins"): coin wins only
  winFreeSpins,  ///< win("free spins"): free spins won (coins may come too)
  lose,          ///< lose(): no line recorded
  bonus,         ///< showBonusRound() after the bonus presentation; lines not paid
};

/// The hand-over's call as the play scene names it, e.g. "win(\"coins\")".
const char* handoverName(Handover handover);

/// One element of `lineWins`.
struct LineWin {
  int line = 0;                              ///< line number, 1-based
  WinKind type = WinKind::coins;             ///< coins or free spins
  std::int64_t amount = 0;                   ///< coins (bet × pay) or free spins (pay)
  std::vector<LinePosition> matchLocations;  ///< matched cells in reel order from reel 1
};

/// Outcome of evaluating one visible grid.
struct SpinResult {
  std::vector<LineWin> lineWins;           ///< recorded line wins, in line order
  std::int64_t winnings = 0;               ///< sum of the coin wins
  std::int64_t freespins = 0;              ///< sum of the free-spin wins
  bool bonus = false;                      ///< three or more bonus symbols: the pick game opens
  std::vector<LinePosition> bonusMatches;  ///< the bonus cells when triggered, else empty
  Handover handover = Handover::lose;      ///< which call follows
};

/// Bonus symbols needed anywhere on the grid to open the bonus game.
inline constexpr int kBonusTrigger = 3;

/// Cells showing a symbol named "bonus", reel by reel, rows top to bottom.
std::vector<LinePosition> findBonusSymbols(const PayRules& rules, const Grid& grid);

/// Scores lines 1 to `lines` with line bet `bet` (no bonus check); runs paying 0 are not recorded.
SpinResult checkLines(const PayRules& rules, const Grid& grid, int lines, std::int64_t bet);

/// The whole end-of-spin evaluation: with 3+ bonus symbols the spin triggers the bonus and no
/// line is scored; otherwise checkLines.
SpinResult checkBonus(const PayRules& rules, const Grid& grid, int lines, std::int64_t bet);

}  // namespace plumora::rules
