#include "slots/rules/exact_return.h"

#include <limits>
#include <stdexcept>
#include <vector>

#include "slots/rules/grid.h"
#include "slots/rules/pay_rules.h"
#include "slots/rules/paylines.h"

namespace plumora::rules {
namespace {

long double choose(int n, int k) {
  long double c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

// P(fewer than `need` bonus symbols among `cells` independent cells).
long double fewerThan(int need, int cells, long double p) {
  long double sum = 0;
  for (int j = 0; j < need && j <= cells; ++j) {
    long double term = choose(cells, j);
    for (int i = 0; i < j; ++i) term *= p;
    for (int i = 0; i < cells - j; ++i) term *= 1 - p;
    sum += term;
  }
  return sum;
}

}  // namespace

long double hiddenItemMean(const HiddenItemTable& table) {
  long double coins = 0;
  int specials = 0, alls = 0;
  for (const auto& prize : table.contents) {
    if (prize.kind == Prize::Kind::coins) coins += prize.amount;
    specials += prize.kind != Prize::Kind::coins;
    alls += prize.kind == Prize::Kind::all;
  }
  if (specials == 0) return coins;
  // Each coin prize comes before the first special cell with chance 1 / (specials + 1), whichever
  // special that is; when it is an "all", every coin prize is paid.
  const long double allFirst = static_cast<long double>(alls) / specials;
  return allFirst * coins + (1 - allFirst) * coins / (specials + 1);
}

ExactReturn exactReturn(const Setup& setup, int lines) {
  if (setup.reelAmount != kReels || setup.tileAmount != kRows)
    throw std::invalid_argument("exact figures cover 5 reels of 3 rows");
  if (lines < 1 || lines > kLineCount) throw std::invalid_argument("lines must be 1 to 50");
  const PayRules rules(setup);
  const int symbols = static_cast<int>(setup.tiles.size());
  long double total = 0;
  for (const auto& t : setup.tiles) total += t.weight;
  std::vector<long double> p(symbols + 1, 0);
  long double pBonus = 0;
  for (const auto& t : setup.tiles) {
    p[t.id] = t.weight / total;
    if (rules.isBonus(t.id)) pBonus += p[t.id];
  }

  // Precomputed per bonus count on the line: the other ten cells must bring the total below 3.
  const int others = kReels * kRows - kReels;
  long double noTrigger[kReels + 1];
  for (int k = 0; k <= kReels; ++k) noTrigger[k] = k >= 3 ? 0 : fewerThan(3 - k, others, pBonus);

  // Every line has one cell on each reel and the cells are independent and identically drawn,
  // so each line has the same distribution: one line's expectation, times the lines.
  long double coinsPerLine = 0, spinsPerLine = 0;
  std::uint8_t cells[kReels];
  for (int a = 1; a <= symbols; ++a)
    for (int b = 1; b <= symbols; ++b)
      for (int c = 1; c <= symbols; ++c)
        for (int d = 1; d <= symbols; ++d)
          for (int e = 1; e <= symbols; ++e) {
            cells[0] = a, cells[1] = b, cells[2] = c, cells[3] = d, cells[4] = e;
            const LineRun run = rules.run(cells);
            const int coins = rules.coinPay(run.symbol, run.count);
            const int spins = rules.spinPay(run.symbol, run.count);
            if (coins == 0 && spins == 0) continue;
            int bonusOnLine = 0;
            for (auto id : cells) bonusOnLine += rules.isBonus(id);
            const long double weight = p[a] * p[b] * p[c] * p[d] * p[e] * noTrigger[bonusOnLine];
            coinsPerLine += weight * coins;
            spinsPerLine += weight * spins;
          }

  ExactReturn result;
  // Line coins per coin staked: lines × bet × E[pay] over lines × bet.
  result.lineRtp = coinsPerLine;
  result.freeSpinsPerSpin = spinsPerLine * lines;
  result.bonusRate = 1 - fewerThan(3, kReels * kRows, pBonus);
  result.bonusPay = hiddenItemMean(bonuses.hiddenItem);
  // Spins are independent, so a round is worth one spin's mean times 1 + f + f^2 + ...
  const long double perSpin = coinsPerLine * lines + result.bonusRate * result.bonusPay;
  const long double f = result.freeSpinsPerSpin;
  result.rtp = f < 1 ? perSpin / (1 - f) / lines : std::numeric_limits<long double>::infinity();
  return result;
}

}  // namespace plumora::rules
