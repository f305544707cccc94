#include "sim/exact_figures.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "slots/rules/bonuses.h"
#include "slots/rules/evaluation.h"
#include "slots/rules/exact_return.h"
#include "slots/rules/grid.h"
#include "slots/rules/pay_rules.h"
#include "slots/rules/paylines.h"
#include "slots/rules/reel_feed.h"
#include "slots/rules/reel_windows.h"
#include "slots/rules/rng.h"
#include "slots/rules/window_tables.h"

namespace plumora::sim {
namespace {

using rules::kBonusTrigger;
using rules::kReels;
using rules::kRows;

// Probabilities by the number of bonus symbols shown so far, below the trigger only: what a
// spin that opens the pick game would have paid on its lines never counts.
using Counts = std::array<long double, kBonusTrigger>;

Counts times(const Counts& a, const Counts& b) {
  Counts out{};
  for (int i = 0; i < kBonusTrigger; ++i)
    for (int j = 0; i + j < kBonusTrigger; ++j) out[i + j] += a[i] * b[j];
  return out;
}

long double sum(const Counts& c) {
  long double s = 0;
  for (const auto v : c) s += v;
  return s;
}

// The windows of one reel, index ((row1 − 1) × S + row2 − 1) × S + row3 − 1 as in
// WindowTables, with the probability of each.
using Law = std::vector<long double>;

struct Machine {
  explicit Machine(const rules::Setup& setup) : rules(setup), symbols(static_cast<int>(setup.tiles.size())) {
    const std::size_t count = static_cast<std::size_t>(symbols) * symbols * symbols;
    cells.resize(count);
    bonuses.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      cells[i] = {static_cast<std::uint8_t>(i / symbols / symbols + 1),
                  static_cast<std::uint8_t>(i / symbols % symbols + 1), static_cast<std::uint8_t>(i % symbols + 1)};
      for (const auto id : cells[i]) bonuses[i] += rules.isBonus(id);
    }
    for (int s = 1; s <= symbols; ++s) {
      for (int id = 1; id <= symbols; ++id)
        if (rules.mask(id) >> s & 1) matchers[s] |= 1u << id;
      for (int n = 2; n <= kReels && !firstPaying[s]; ++n)
        if (pays(s, n)) firstPaying[s] = n;
    }
  }
  bool pays(int symbol, int count) const {
    return rules.coinPay(symbol, count) > 0 || rules.spinPay(symbol, count) > 0;
  }

  rules::PayRules rules;
  int symbols;
  std::vector<std::array<std::uint8_t, kRows>> cells;  // each window's rows, top first
  std::vector<int> bonuses;                            // each window's bonus symbols
  std::array<std::uint32_t, 16> matchers{};            // ids that continue a run of each symbol
  std::array<int, 16> firstPaying{};                   // shortest paying run of each symbol; 0 if none
};

struct StepFigures {
  long double coins = 0;  // line pays of a spin in line bets, all lines together
  long double spins = 0;  // free spins a spin wins
  long double bonus = 0;  // probability of the trigger
  long double hit = 0;
  long double award = 0;  // probability of winning free spins
};

// The sweep over pairs of windows is the slow part of `exact`; it sums in double, which
// holds far more digits than any sample resolves.
using Sums = std::array<double, kBonusTrigger>;

// Reel 3's chance of avoiding a set of ids per row, by its bonus count, cached by those sets
// (an open-addressed table: the sets a machine's lines produce are few, the look-ups many).
class AvoidCache {
public:
  AvoidCache(const Machine& m, const Law& law) : m_(m), law_(law), slots_(1u << 12) {}

  const Sums& get(const std::array<std::uint32_t, kRows>& forbid) {
    const std::uint64_t key = forbid[0] | static_cast<std::uint64_t>(forbid[1]) << 16 |
                              static_cast<std::uint64_t>(forbid[2]) << 32 | std::uint64_t{1} << 63;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (slots_[i].key != key) {
      if (slots_[i].key == 0) {
        if (2 * (used_ + 1) > slots_.size()) {
          grow();
          return get(forbid);
        }
        ++used_;
        slots_[i].key = key;
        fill(forbid, slots_[i].counts);
        break;
      }
      i = (i + 1) & mask;
    }
    return slots_[i].counts;
  }

private:
  struct Slot {
    std::uint64_t key = 0;
    Sums counts{};
  };
  void fill(const std::array<std::uint32_t, kRows>& forbid, Sums& counts) const {
    for (std::size_t i = 0; i < m_.cells.size(); ++i) {
      const auto& w = m_.cells[i];
      if (m_.bonuses[i] < kBonusTrigger && !(forbid[0] >> w[0] & 1) && !(forbid[1] >> w[1] & 1) &&
          !(forbid[2] >> w[2] & 1))
        counts[m_.bonuses[i]] += static_cast<double>(law_[i]);
    }
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const auto& slot : old) {
      if (slot.key == 0) continue;
      std::size_t i = static_cast<std::size_t>((slot.key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
      while (slots_[i].key != 0) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }
  const Machine& m_;
  const Law& law_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// Probabilities that a spin neither opens the pick game nor pays a line, of any symbol
// (first) and of a symbol in `scatters` (second, a bit per id). A run that pays pays from
// its shortest paying length on, and every such length is two or three here, so reels 1 to 3
// decide the lines and reels 4 and 5 count only through their bonus symbols. For each pair of
// windows on reels 1 and 2 the lines still open forbid a set of ids per row of reel 3.
std::pair<long double, long double> noWin(const Machine& m, const std::array<const Law*, kReels>& law, int lines,
                                          std::uint32_t scatters) {
  const std::size_t count = m.cells.size();
  std::array<long double, 2 * kRows + 1> tailBonus{};  // bonus symbols on reels 4 and 5
  std::array<long double, kRows + 1> reel4{}, reel5{};
  for (std::size_t i = 0; i < count; ++i) {
    reel4[m.bonuses[i]] += (*law[3])[i];
    reel5[m.bonuses[i]] += (*law[4])[i];
  }
  for (int a = 0; a <= kRows; ++a)
    for (int b = 0; b <= kRows; ++b) tailBonus[a + b] += reel4[a] * reel5[b];
  Sums tailBelow{};  // P(at most c on reels 4 and 5)
  for (int c = 0; c < kBonusTrigger; ++c) tailBelow[c] = (c ? tailBelow[c - 1] : 0) + static_cast<double>(tailBonus[c]);

  // Only the rows on reels 1 to 3 matter here, and lines share them: 27 at most.
  struct Prefix {
    int row1, row2, row3;
  };
  std::vector<Prefix> prefixes;
  for (int l = 1; l <= lines; ++l) {
    const Prefix p{rules::lineRow(l, 1) - 1, rules::lineRow(l, 2) - 1, rules::lineRow(l, 3) - 1};
    if (std::none_of(prefixes.begin(), prefixes.end(),
                     [&](const Prefix& q) { return q.row1 == p.row1 && q.row2 == p.row2 && q.row3 == p.row3; }))
      prefixes.push_back(p);
  }

  AvoidCache reel3(m, *law[2]);
  const auto through = [&](int before, const std::array<std::uint32_t, kRows>& forbid) {
    const Sums& q = reel3.get(forbid);
    double p = 0;
    for (int c = 0; before + c < kBonusTrigger; ++c) p += q[c] * tailBelow[kBonusTrigger - 1 - before - c];
    return p;
  };

  // A prefix whose reel-1 id can never start a paying run is left out for that window.
  struct Open {
    int x;  // reel 1's id
    int row2, row3;
  };
  std::vector<Open> open;
  const std::vector<double> second(law[1]->begin(), law[1]->end());
  long double any = 0, scatter = 0;
  for (std::size_t i1 = 0; i1 < count; ++i1) {
    const long double p1 = (*law[0])[i1];
    if (p1 == 0 || m.bonuses[i1] >= kBonusTrigger) continue;
    const auto& w1 = m.cells[i1];
    open.clear();
    for (const auto& p : prefixes) {
      const int x = w1[p.row1];
      if (m.rules.isWild(x) || m.firstPaying[x]) open.push_back({x, p.row2, p.row3});
    }
    double anyRow = 0, scatterRow = 0;
    for (std::size_t i2 = 0; i2 < count; ++i2) {
      const double p2 = second[i2];
      const int before = m.bonuses[i1] + m.bonuses[i2];
      if (p2 == 0 || before >= kBonusTrigger) continue;
      const auto& w2 = m.cells[i2];
      std::array<std::uint32_t, kRows> forbidAny{}, forbidScatter{};
      bool wonAny = false, wonScatter = false;
      for (std::size_t k = 0; k < open.size() && !wonScatter; ++k) {
        const int x = open[k].x, y = w2[open[k].row2];
        const int symbol = m.rules.isWild(x) ? y : x;
        const int first = m.firstPaying[symbol];
        if (!first || !(m.matchers[symbol] >> y & 1)) continue;
        const bool isScatter = scatters >> symbol & 1;
        if (first == 2) {
          wonAny = true;
          if (isScatter) wonScatter = true;
        } else {
          forbidAny[open[k].row3] |= m.matchers[symbol];
          if (isScatter) forbidScatter[open[k].row3] |= m.matchers[symbol];
        }
      }
      if (!wonAny) anyRow += p2 * through(before, forbidAny);
      if (!wonScatter) scatterRow += p2 * through(before, forbidScatter);
    }
    any += p1 * anyRow;
    scatter += p1 * scatterRow;
  }
  return {any, scatter};
}

StepFigures stepFigures(const Machine& m, const std::array<const Law*, kReels>& law, int lines, long double pickPays) {
  const int s = m.symbols;
  StepFigures f;

  // Per reel, row and id: the chance of the id in that row with the window's bonus count.
  std::array<std::array<std::vector<Counts>, kRows>, kReels> marginal;
  std::array<std::array<long double, kRows + 1>, kReels> reelBonus{};
  for (int r = 0; r < kReels; ++r) {
    for (auto& row : marginal[r]) row.assign(s + 1, Counts{});
    for (std::size_t i = 0; i < m.cells.size(); ++i) {
      const long double p = (*law[r])[i];
      const int b = m.bonuses[i];
      reelBonus[r][b] += p;
      if (b < kBonusTrigger)
        for (int k = 0; k < kRows; ++k) marginal[r][k][m.cells[i][k]][b] += p;
    }
  }
  Counts below{1};
  for (int r = 0; r < kReels; ++r) {
    Counts reel{};
    for (int b = 0; b < kBonusTrigger; ++b) reel[b] = reelBonus[r][b];
    below = times(below, reel);
  }
  f.bonus = 1 - sum(below);

  // A line's cells are on five reels, so they are independent. Reels 1 and 2 fix the line
  // symbol (a wild on reel 1 hands it to reel 2); after that each reel either continues the
  // run (the symbol or a wild) or ends it.
  for (int line = 1; line <= lines; ++line) {
    std::array<const std::vector<Counts>*, kReels> at;
    for (int r = 0; r < kReels; ++r) at[r] = &marginal[r][rules::lineRow(line, r + 1) - 1];
    for (int symbol = 1; symbol <= s; ++symbol) {
      if (!m.firstPaying[symbol]) continue;
      std::array<Counts, kReels> match{}, end{};
      for (int r = 2; r < kReels; ++r)
        for (int id = 1; id <= s; ++id)
          for (int c = 0; c < kBonusTrigger; ++c)
            ((m.matchers[symbol] >> id & 1) ? match : end)[r][c] += (*at[r])[id][c];
      Counts start{};  // reels 1 and 2 showing a run of this symbol
      for (int a = 1; a <= s; ++a)
        for (int b = 1; b <= s; ++b)
          if ((m.rules.isWild(a) ? b : a) == symbol && (m.matchers[symbol] >> b & 1)) {
            const Counts ab = times((*at[0])[a], (*at[1])[b]);
            for (int c = 0; c < kBonusTrigger; ++c) start[c] += ab[c];
          }
      // The reels after the one that ends the run still count through their bonus symbols.
      std::array<Counts, kReels + 1> after{};
      after[kReels] = Counts{1};
      for (int r = kReels - 1; r >= 2; --r) {
        Counts any{};
        for (int c = 0; c < kBonusTrigger; ++c) any[c] = match[r][c] + end[r][c];
        after[r] = times(any, after[r + 1]);
      }
      Counts run = start;
      for (int n = 2; n <= kReels; ++n) {
        // A run of n: the first n cells continue it and the next (if any) ends it.
        const long double weight = n < kReels ? sum(times(times(run, end[n]), after[n + 1])) : sum(run);
        f.coins += weight * m.rules.coinPay(symbol, n);
        f.spins += weight * m.rules.spinPay(symbol, n);
        if (n < kReels) run = times(run, match[n]);
      }
    }
  }

  std::uint32_t scatters = 0;
  for (int id = 1; id <= s; ++id)
    for (int n = 2; n <= kReels; ++n)
      if (m.rules.spinPay(id, n) > 0) scatters |= 1u << id;
  const long double noTrigger = 1 - f.bonus;
  const auto [noLine, noScatter] = noWin(m, law, lines, scatters);
  f.hit = f.bonus * pickPays + noTrigger - noLine;
  f.award = noTrigger - noScatter;
  return f;
}

// The pick game pays nothing only when the first pick is an "ends" (every coin prize is above 0).
long double pickGamePays(const rules::HiddenItemTable& table) {
  int ends = 0;
  for (const auto& prize : table.contents) ends += prize.kind == rules::Prize::Kind::ends;
  return 1 - static_cast<long double>(ends) / static_cast<long double>(table.contents.size());
}

}  // namespace

ExactFigures exactFigures(const rules::Setup& setup, int lines, ExactDraw draw, int spinTime, int reelDelay) {
  if (setup.reelAmount != kReels || setup.tileAmount != kRows)
    throw std::invalid_argument("exact figures cover 5 reels of 3 rows");
  if (lines < 1 || lines > rules::kLineCount) throw std::invalid_argument("lines must be 1 to 50");
  const Machine m(setup);
  for (int id = 1; id <= m.symbols; ++id) {
    const int first = m.firstPaying[id];
    if (first > 3) throw std::invalid_argument("a run that first pays on reel 4 or 5 is not covered");
    for (int n = first; first && n <= kReels; ++n)
      if (!m.pays(id, n)) throw std::invalid_argument("a longer run must pay whenever a shorter one does");
  }

  rules::SymbolDraw symbolDraw(setup);
  symbolDraw.buildTable();
  std::vector<Law> laws;
  std::vector<std::array<const Law*, kReels>> steps;
  if (draw == ExactDraw::plain) {
    long double total = 0;
    for (const auto& t : setup.tiles) total += t.weight;
    const auto p = [&](int id) { return setup.tiles[id - 1].weight / total; };
    laws.emplace_back(m.cells.size());
    for (std::size_t i = 0; i < m.cells.size(); ++i)
      laws[0][i] = p(m.cells[i][0]) * p(m.cells[i][1]) * p(m.cells[i][2]);
    steps.push_back({&laws[0], &laws[0], &laws[0], &laws[0], &laws[0]});
  } else {
    rules::ReelWindows::Wraps wraps;
    for (int r = 0; r < kReels; ++r) wraps[r] = rules::wrapsPerSpin(spinTime, reelDelay, r + 1);
    if (!rules::ReelWindows::covers(symbolDraw, wraps))
      throw std::invalid_argument("these reels are not drawn through window tables");
    for (int extra = 0; extra < rules::WindowTables::kLengths; ++extra)
      laws.push_back(rules::WindowTables::distribution(symbolDraw, extra));
    // The reels' list lengths go round a fixed cycle, every spin (paid or free) one step of
    // it, so in the long run each step of the cycle is played equally often.
    std::vector<std::array<int, kReels>> seen;
    std::array<int, kReels> sizes{};
    while (std::find(seen.begin(), seen.end(), sizes) == seen.end()) {
      seen.push_back(sizes);
      std::array<const Law*, kReels> step;
      for (int r = 0; r < kReels; ++r) {
        const int extra = wraps[r] - rules::ReelFeed::shortStart(kRows, wraps[r], sizes[r]) + 1 - (kRows + 1);
        step[r] = &laws[extra];
        sizes[r] = extra;
      }
      steps.push_back(step);
    }
    steps.erase(steps.begin(), steps.begin() + (std::find(seen.begin(), seen.end(), sizes) - seen.begin()));
  }

  const long double pickPays = pickGamePays(rules::bonuses.hiddenItem);
  StepFigures mean;
  for (const auto& step : steps) {
    const StepFigures f = stepFigures(m, step, lines, pickPays);
    mean.coins += f.coins;
    mean.spins += f.spins;
    mean.bonus += f.bonus;
    mean.hit += f.hit;
    mean.award += f.award;
  }
  const auto n = static_cast<long double>(steps.size());
  ExactFigures out;
  out.lineRtp = mean.coins / n / lines;
  out.freeSpinsPerSpin = mean.spins / n;
  out.bonusRate = mean.bonus / n;
  out.bonusPay = rules::hiddenItemMean(rules::bonuses.hiddenItem);
  out.hitRate = mean.hit / n;
  out.freeSpinRate = mean.award / n;
  // Every spin is worth the same mean and wins f free spins on average, so a paid spin is
  // worth its own mean times 1 + f + f² + ...
  const long double perSpin = mean.coins / n + out.bonusRate * out.bonusPay;
  const long double f = out.freeSpinsPerSpin;
  out.rtp = f < 1 ? perSpin / (1 - f) / lines : std::numeric_limits<long double>::infinity();
  return out;
}

}  // namespace plumora::sim
