/*
 * Turns a visible grid into a SpinResult without keeping any state between calls. checkBonus is
 * the full entry point and falls through to checkLines only below the bonus threshold. checkLines
 * records the wins first, then derives the totals and the hand-over from that list.
 */
#include "slots/rules/evaluation.h"

#include <algorithm>
#include <stdexcept>

namespace plumora::rules {

const char* kindName(WinKind kind) { return kind == WinKind::freeSpins ? "free spins" : "coins"; }

const char* handoverName(Handover handover) {
  switch (handover) {
    case Handover::winCoins: return "win(\"coins\")";
    case Handover::winFreeSpins: return "win(\"free spins\")";
    case Handover::bonus: return "showBonusRound()";
    case Handover::lose: break;
  }
  return "lose()";
}

std::vector<LinePosition> findBonusSymbols(const PayRules& rules, const Grid& grid) {
  std::vector<LinePosition> found;
  for (int r = 1; r <= grid.reels; ++r)
    for (int t = 1; t <= grid.rows; ++t)
      if (rules.isBonus(grid.at(r, t))) found.push_back({t, r});
  return found;
}

SpinResult checkLines(const PayRules& rules, const Grid& grid, int lines, std::int64_t bet) {
  if (grid.reels != kReels || grid.rows != kRows)
    throw std::invalid_argument("paylines are scored on 5 reels of 3 rows");
  SpinResult result;
  // Zero or negative lines score nothing and end as lose; numbers above kLineCount are cut to it.
  const int active = std::clamp(lines, 0, kLineCount);
  for (int line = 1; line <= active; ++line) {
    std::uint8_t cells[kReels];
    for (int r = 1; r <= kReels; ++r) cells[r - 1] = static_cast<std::uint8_t>(grid.at(r, lineRow(line, r)));
    const LineRun run = rules.run(cells);
    // A run of one is dropped before its pay is looked up.
    if (run.count < 2) continue;
    const int coins = rules.coinPay(run.symbol, run.count);
    const int spins = rules.spinPay(run.symbol, run.count);
    if (coins <= 0 && spins <= 0) continue;
    LineWin win;
    win.line = line;
    // Free spins take precedence: a run with both pays records only the spins. Only coins scale
    // with the bet, so bet 500 and pay 20 give 10000.
    win.type = spins > 0 ? WinKind::freeSpins : WinKind::coins;
    win.amount = spins > 0 ? spins : bet * coins;
    for (int r = 1; r <= run.count; ++r) win.matchLocations.push_back({lineRow(line, r), r});
    result.lineWins.push_back(std::move(win));
  }
  for (const auto& win : result.lineWins)
    (win.type == WinKind::coins ? result.winnings : result.freespins) += win.amount;
  // One free-spin win is enough for winFreeSpins; coins won on other lines stay in winnings.
  if (result.lineWins.empty())
    result.handover = Handover::lose;
  else
    result.handover = result.freespins == 0 ? Handover::winCoins : Handover::winFreeSpins;
  return result;
}

SpinResult checkBonus(const PayRules& rules, const Grid& grid, int lines, std::int64_t bet) {
  auto found = findBonusSymbols(rules, grid);
  if (static_cast<int>(found.size()) >= kBonusTrigger) {
    SpinResult result;
    result.bonus = true;
    result.bonusMatches = std::move(found);
    result.handover = Handover::bonus;
    return result;
  }
  return checkLines(rules, grid, lines, bet);
}

}  // namespace plumora::rules
