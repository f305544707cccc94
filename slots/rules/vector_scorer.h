// Line scoring for bulk play in three forms that give the same totals: plain
// code (any processor), the SSE2 grouped scorer (LineScorer) and, where the
// processor has AVX2, all lines at once, one line per byte lane. Which one a
// session uses is chosen at run time; tests hold the three equal.
#pragma once

#include <array>
#include <cstdint>

#include "slots/rules/grid.h"
#include "slots/rules/grid_lanes.h"
#include "slots/rules/line_scorer.h"
#include "slots/rules/pay_rules.h"

/// Marks a function compiled for AVX2, called only where the processor has it.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PLUMORA_AVX2_TARGET __attribute__((target("avx2")))
#else
#define PLUMORA_AVX2_TARGET
#endif

namespace plumora::rules {

/// The three ways of scoring a grid's lines.
enum class ScoreKernel : std::uint8_t {
  plain,  ///< line by line in plain code
  sse2,   ///< LineScorer: lines grouped by their first two cells, one vector compare per symbol
  avx2,   ///< every line in its own byte lane of two 256-bit vectors
};

/// The kernel's name: "plain", "sse2" or "avx2".
const char* kernelName(ScoreKernel kernel);

/// The fastest kernel this processor runs.
ScoreKernel bestScoreKernel();

/// True when this processor (and build) runs `kernel`.
bool kernelAvailable(ScoreKernel kernel);

/// Lines 1..lines of a 5 × 3 grid, with the kernel chosen at construction.
class VectorScorer {
public:
  /// `rules` must outlive the scorer; `lines` is clamped to 0..50. Throws std::invalid_argument
  /// when `kernel` does not run here.
  VectorScorer(const PayRules& rules, int lines, ScoreKernel kernel = bestScoreKernel());

  /// Totals of a grid held as GridLanes(low, high) holds it.
  LineTotals score(std::uint64_t low, std::uint64_t high) const {
    switch (kernel_) {
      case ScoreKernel::avx2: return scoreAvx2(low, high);
      case ScoreKernel::sse2: return grouped_.score(low, GridLanes(low, high));
      case ScoreKernel::plain: break;
    }
    return scorePlain(low, high);
  }

  /// Totals of a stored grid.
  LineTotals score(const Grid& grid) const;

  ScoreKernel kernel() const { return kernel_; }

  /// The AVX2 kernel's tables, 32-byte aligned for aligned loads. A run of n cells pays the sums
  /// of the steps for runs of 2..n, each byte wrapping on its own: the low and high bytes of its pay.
  struct alignas(32) Tables {
    std::array<std::array<std::uint8_t, 64>, kReels> cell;  // per reel: each line's cell index;
                                                            // 15 (always 0) on reel 1 for lines
                                                            // not played, whose symbol 0 pays nothing
    std::array<std::uint8_t, 32> wild;                      // per id (both halves): 0xFF for a wild
    std::array<std::uint8_t, 32> scatter;                   // per id: 0xFF where runs pay free spins
    std::array<std::array<std::uint8_t, 32>, 4> stepLow;    // per run of 2..5 and id
    std::array<std::array<std::uint8_t, 32>, 4> stepHigh;
  };
  const Tables& tables() const { return tables_; }
  unsigned highSteps() const { return highSteps_; }

private:
  LineTotals scorePlain(std::uint64_t low, std::uint64_t high) const;
  LineTotals scoreAvx2(std::uint64_t low, std::uint64_t high) const;

  const PayRules* rules_;
  int lines_;
  ScoreKernel kernel_;
  LineScorer grouped_;
  unsigned highSteps_ = 0;  // bit n − 2: some run of n has a step in the high byte
  Tables tables_{};
};

}  // namespace plumora::rules
