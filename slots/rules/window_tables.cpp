#include "slots/rules/window_tables.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "slots/rules/reel_feed.h"

namespace plumora::rules {
namespace {

using Dist = std::vector<long double>;  // by id − 1

// The avoid walk on a distribution: each entry equal to the current id is drawn again once.
Dist avoiding(const Dist& plain, std::initializer_list<int> list) {
  Dist d = plain;
  for (const int x : list) {
    const long double moved = d[x - 1];
    d[x - 1] = 0;
    for (std::size_t y = 0; y < d.size(); ++y) d[y] += moved * plain[y];
  }
  return d;
}

}  // namespace

std::vector<long double> WindowTables::distribution(const SymbolDraw& draw, int extra) {
  if (extra < 0 || extra >= kLengths) throw std::invalid_argument("4 to 7 draws since the list was emptied");
  const auto& tiles = draw.setup().tiles;
  const int s = static_cast<int>(tiles.size());
  long double total = 0;
  for (const auto& t : tiles) total += t.weight;
  Dist p(s);
  for (int i = 0; i < s; ++i) p[i] = tiles[i].weight / total;
  const auto at = [s](int r1, int r2, int r3) { return ((r1 - 1) * s + (r2 - 1)) * s + (r3 - 1); };
  std::vector<long double> out(static_cast<std::size_t>(s) * s * s, 0);
  // From an empty list: a plain, b avoiding a, c avoiding a and b, d avoiding all three (and
  // emptying the list), e plain, f avoiding e; the window is the three draws before the last.
  std::vector<long double> cd(static_cast<std::size_t>(s) * s, 0);  // (c, d) for extra 2
  Dist dOnly(s, 0);                                                 // d for extra 3
  for (int a = 1; a <= s; ++a) {
    const Dist pb = avoiding(p, {a});
    for (int b = 1; b <= s; ++b) {
      const long double pab = p[a - 1] * pb[b - 1];
      if (pab == 0) continue;
      const Dist pc = avoiding(p, {a, b});
      for (int c = 1; c <= s; ++c) {
        const long double pabc = pab * pc[c - 1];
        if (pabc == 0) continue;
        if (extra == 0) {
          out[at(c, b, a)] += pabc;
          continue;
        }
        const Dist pd = avoiding(p, {a, b, c});
        for (int d = 1; d <= s; ++d) {
          const long double q = pabc * pd[d - 1];
          if (extra == 1) out[at(d, c, b)] += q;
          cd[(c - 1) * s + (d - 1)] += q;
          dOnly[d - 1] += q;
        }
      }
    }
  }
  if (extra == 2)
    for (int c = 1; c <= s; ++c)
      for (int d = 1; d <= s; ++d)
        for (int e = 1; e <= s; ++e) out[at(e, d, c)] += cd[(c - 1) * s + (d - 1)] * p[e - 1];
  if (extra == 3)
    for (int d = 1; d <= s; ++d)
      for (int e = 1; e <= s; ++e) {
        const Dist pf = avoiding(p, {e});
        for (int f = 1; f <= s; ++f) out[at(f, e, d)] += dOnly[d - 1] * p[e - 1] * pf[f - 1];
      }
  return out;
}

WindowTables::WindowTables(const SymbolDraw& draw, const ReelWindows::Wraps& wraps, std::uint32_t bonus) {
  if (!ReelWindows::covers(draw, wraps)) throw std::invalid_argument("these reels need the general reel feed");
  const int s = static_cast<int>(draw.setup().tiles.size());
  count_ = static_cast<std::uint64_t>(s) * s * s;
  const auto pack = [&](std::uint64_t index) {
    const int r3 = static_cast<int>(index % s) + 1, r2 = static_cast<int>(index / s % s) + 1,
              r1 = static_cast<int>(index / s / s) + 1;
    const int bonuses = (bonus >> r1 & 1) + (bonus >> r2 & 1) + (bonus >> r3 & 1);
    return static_cast<PackedWindow>(r1 | r2 << 8 | r3 << 16 | bonuses << 24);
  };
  constexpr long double kTwo64 = 18446744073709551616.0L;
  for (int extra = 0; extra < kLengths; ++extra) {
    // Vose's alias method: buckets of mass 1 / count, each split between one window and an alias.
    const auto dist = distribution(draw, extra);
    std::vector<long double> scaled(count_);
    std::vector<std::uint64_t> small, large;
    for (std::uint64_t i = 0; i < count_; ++i) {
      scaled[i] = dist[i] * static_cast<long double>(count_);
      (scaled[i] < 1 ? small : large).push_back(i);
    }
    auto& table = tables_[extra];
    table.assign(count_, Entry{0, 0, 0});
    while (!small.empty() && !large.empty()) {
      const std::uint64_t lo = small.back(), hi = large.back();
      small.pop_back();
      table[lo] = {static_cast<std::uint64_t>(std::floor(scaled[lo] * kTwo64)), pack(lo), pack(hi)};
      scaled[hi] -= 1 - scaled[lo];
      if (scaled[hi] < 1) {
        large.pop_back();
        small.push_back(hi);
      }
    }
    // What is left has mass 1 up to rounding: always itself.
    for (const auto i : large) table[i] = {UINT64_MAX, pack(i), pack(i)};
    for (const auto i : small) table[i] = {UINT64_MAX, pack(i), pack(i)};
  }
  // From empty lists, each spin's draws beyond four are also the list length it leaves (as in
  // ReelWindows); follow the lengths until they repeat.
  std::vector<std::array<int, kReels>> seen;
  std::array<int, kReels> sizes{};
  while (std::find(seen.begin(), seen.end(), sizes) == seen.end()) {
    seen.push_back(sizes);
    Step step{};
    for (int r = 0; r < kReels; ++r) {
      const int extra = wraps[r] - ReelFeed::shortStart(kRows, wraps[r], sizes[r]) + 1 - (kRows + 1);
      step.tables[r] = tables_[extra].data();
      sizes[r] = extra;
    }
    steps_.push_back(step);
  }
  for (std::size_t i = 0; i < steps_.size(); ++i) steps_[i].next = static_cast<std::uint32_t>(i + 1);
  steps_.back().next = static_cast<std::uint32_t>(std::find(seen.begin(), seen.end(), sizes) - seen.begin());
}

long double WindowTables::tableProbability(int extra, PackedWindow window) const {
  constexpr long double kTwo64 = 18446744073709551616.0L;
  long double sum = 0;
  for (const auto& e : tables_.at(extra)) {
    const long double self = e.threshold == UINT64_MAX ? 1 : e.threshold / kTwo64;
    if (e.self == window) sum += self;
    if (e.alias == window) sum += 1 - self;
  }
  return sum / static_cast<long double>(count_);
}

}  // namespace plumora::rules
