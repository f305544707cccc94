/*
 * Chooses a line-scoring kernel for the processor and builds the lookup tables the AVX2 one reads.
 * The constructor refuses a kernel that cannot run here, so score can dispatch without checking
 * again. The tables and the plain path take cells from the same lineRow and Grid::index and pays
 * from the same PayRules, so a change to either reaches both.
 */
#include "slots/rules/vector_scorer.h"

#include "slots/rules/vector_scorer_avx2.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace plumora::rules {

const char* kernelName(ScoreKernel kernel) {
  switch (kernel) {
    case ScoreKernel::avx2: return "avx2";
    case ScoreKernel::sse2: return "sse2";
    case ScoreKernel::plain: break;
  }
  return "plain";
}

bool kernelAvailable(ScoreKernel kernel) {
  switch (kernel) {
    case ScoreKernel::plain: return true;
    case ScoreKernel::sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case ScoreKernel::avx2:
#if defined(PLUMORA_AVX2_KERNEL)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

ScoreKernel bestScoreKernel() {
  // The first available kernel wins, so the list must run from widest to narrowest.
  for (const auto k : {ScoreKernel::avx2, ScoreKernel::sse2})
    if (kernelAvailable(k)) return k;
  return ScoreKernel::plain;
}

VectorScorer::VectorScorer(const PayRules& rules, int lines, ScoreKernel kernel)
    : rules_(&rules), lines_(std::clamp(lines, 0, kLineCount)), kernel_(kernel), grouped_(rules, lines) {
  if (!kernelAvailable(kernel))
    throw std::invalid_argument(std::string("this processor does not run the ") + kernelName(kernel) + " kernel");
  for (int line = 1; line <= kLineCount; ++line)
    for (int reel = 1; reel <= kReels; ++reel)
      tables_.cell[reel - 1][line - 1] = static_cast<std::uint8_t>(Grid::index(reel, lineRow(line, reel)));
  // Must follow the loop above, which fills reel 1 for all lines. Byte 15 yields symbol 0, whose
  // steps stay 0 because ids start at 1 below.
  for (int line = lines_ + 1; line <= 64; ++line) tables_.cell[0][line - 1] = 15;
  // The AVX2 byte shuffle looks up within each 128-bit half separately, so every 16-entry table is
  // stored twice, at 0 and 16.
  for (int id = 1; id < 16; ++id)
    for (const int half : {0, 16}) {
      tables_.wild[half + id] = rules.isWild(id) ? 0xFF : 0;
      int before = 0;
      for (int count = 2; count <= kReels; ++count) {
        const int coins = rules.coinPay(id, count), spins = rules.spinPay(id, count);
        if (spins > 0) tables_.scatter[half + id] = 0xFF;
        // A line paying 0 or less is not recorded.
        const int pay = std::max(0, spins > 0 ? spins : coins);
        if (kernel == ScoreKernel::avx2 && (pay > 0xFFFF || (spins > 0 && pay > 0xFF)))
          throw std::invalid_argument("pays above 65535 line bets or 255 free spins do not fit the AVX2 kernel");
        // Each byte steps on its own (wrapping), so the sums of the steps are the bytes of the pay.
        const int stepLow = ((pay & 0xFF) - (before & 0xFF)) & 0xFF, stepHigh = ((pay >> 8) - (before >> 8)) & 0xFF;
        // Example: pays of 200 then 300 give low steps 200 and 100, high steps 0 and 1; the low
        // sum wraps to 44, and 44 + 256 × 1 = 300.
        before = pay;
        tables_.stepLow[count - 2][half + id] = static_cast<std::uint8_t>(stepLow);
        tables_.stepHigh[count - 2][half + id] = static_cast<std::uint8_t>(stepHigh);
        // A clear bit lets the kernel skip the high-byte lookup for that run length.
        if (stepHigh != 0) highSteps_ |= 1u << (count - 2);
      }
    }
}

LineTotals VectorScorer::score(const Grid& grid) const {
  std::uint64_t low = 0, high = 0;
  std::memcpy(&low, grid.ids.data(), 8);
  // Fifteen cells leave 7 bytes here, so the top byte of high stays 0, as the unplayed lines
  // require.
  std::memcpy(&high, grid.ids.data() + 8, 7);
  return score(low, high);
}

LineTotals VectorScorer::scorePlain(std::uint64_t low, std::uint64_t high) const {
  std::uint8_t ids[16];
  std::memcpy(ids, &low, 8);
  std::memcpy(ids + 8, &high, 8);
  LineTotals totals;
  for (int line = 1; line <= lines_; ++line) {
    std::uint8_t cells[kReels];
    for (int reel = 1; reel <= kReels; ++reel) cells[reel - 1] = ids[Grid::index(reel, lineRow(line, reel))];
    const LineRun run = rules_->run(cells);
    const int coins = rules_->coinPay(run.symbol, run.count), spins = rules_->spinPay(run.symbol, run.count);
    // A run that pays free spins adds no coins, the same precedence the constructor gives the
    // tables.
    if (spins > 0)
      totals.freeSpins += spins;
    else if (coins > 0)
      totals.coins += coins;
    else
      continue;
    totals.hit = true;
  }
  return totals;
}

#if defined(PLUMORA_AVX2_KERNEL)
__attribute__((target("avx2"))) LineTotals VectorScorer::scoreAvx2(std::uint64_t low, std::uint64_t high) const {
  return avx2::scoreLines(tables_, highSteps_, low, high);
}
#else
LineTotals VectorScorer::scoreAvx2(std::uint64_t low, std::uint64_t high) const { return scorePlain(low, high); }
#endif

}  // namespace plumora::rules
