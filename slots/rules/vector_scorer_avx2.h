// The AVX2 line kernel, inline for callers that are themselves compiled for
// AVX2 (a function marked target("avx2")) and run only where the processor has it.
#pragma once

#include "slots/rules/vector_scorer.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define PLUMORA_AVX2_KERNEL 1

namespace plumora::rules::avx2 {

__attribute__((target("avx2"))) inline __m256i load(const std::uint8_t* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline std::int64_t total(__m256i v) {
  const __m128i two = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  return _mm_cvtsi128_si64(two) + _mm_extract_epi64(two, 1);
}

__attribute__((target("avx2"))) inline __m256i byteSums(__m256i bytes) {
  return _mm256_sad_epu8(bytes, _mm256_setzero_si256());
}

/// All lines of a grid held as GridLanes(low, high) holds it.
__attribute__((target("avx2"))) inline LineTotals scoreLines(const VectorScorer::Tables& t, unsigned highSteps,
                                                             std::uint64_t low, std::uint64_t high) {
  const __m256i grid =
      _mm256_broadcastsi128_si256(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
  const __m256i wildTable = load(t.wild.data()), scatterTable = load(t.scatter.data());
  const __m256i zero = _mm256_setzero_si256();
  __m256i coinsLow = zero, coinsHigh = zero, spins = zero;
  int hit = 0;
  for (int half = 0; half < 2; ++half) {
    __m256i c[kReels];
    for (int reel = 0; reel < kReels; ++reel)
      c[reel] = _mm256_shuffle_epi8(grid, load(t.cell[reel].data() + 32 * half));
    // A wild on reel 1 hands the line the reel-2 symbol; the run lives while each cell shows the
    // line symbol or a wild.
    const __m256i symbol = _mm256_blendv_epi8(c[0], c[1], _mm256_shuffle_epi8(wildTable, c[0]));
    __m256i payLow = zero, payHigh = zero, alive = _mm256_set1_epi8(-1);
    for (int reel = 1; reel < kReels; ++reel) {
      alive = _mm256_and_si256(
          alive, _mm256_or_si256(_mm256_cmpeq_epi8(c[reel], symbol), _mm256_shuffle_epi8(wildTable, c[reel])));
      payLow = _mm256_add_epi8(payLow,
                               _mm256_and_si256(alive, _mm256_shuffle_epi8(load(t.stepLow[reel - 1].data()), symbol)));
      if (highSteps >> (reel - 1) & 1)
        payHigh = _mm256_add_epi8(
            payHigh, _mm256_and_si256(alive, _mm256_shuffle_epi8(load(t.stepHigh[reel - 1].data()), symbol)));
    }
    hit |= ~_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(payLow, payHigh), zero));
    const __m256i scatter = _mm256_shuffle_epi8(scatterTable, symbol);
    // Free spins have no high byte.
    coinsLow = _mm256_add_epi64(coinsLow, byteSums(_mm256_andnot_si256(scatter, payLow)));
    coinsHigh = _mm256_add_epi64(coinsHigh, byteSums(payHigh));
    spins = _mm256_add_epi64(spins, byteSums(_mm256_and_si256(scatter, payLow)));
  }
  LineTotals totals;
  totals.coins = total(coinsLow) + 256 * total(coinsHigh);
  totals.freeSpins = static_cast<std::int32_t>(total(spins));
  totals.hit = hit != 0;
  return totals;
}

}  // namespace plumora::rules::avx2

#endif
