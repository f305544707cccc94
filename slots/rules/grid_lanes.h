// A grid's fifteen cells side by side in one vector register, so "which cells
// show id x" is one compare instead of fifteen loads.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "slots/rules/grid.h"

namespace plumora::rules {

/// The cells of a 5 × 3 grid, for matching whole grids against one id at a time.
class GridLanes {
public:
  explicit GridLanes(const Grid& grid) {
#if defined(__SSE2__)
    // Two 8-byte loads cover ids 0..14 without reading past the array; the second, shifted,
    // holds ids 8..14 and a zero (no symbol has id 0).
    std::uint64_t low, high;
    std::memcpy(&low, grid.ids.data(), 8);
    std::memcpy(&high, grid.ids.data() + 7, 8);
    cells_ = _mm_set_epi64x(static_cast<long long>(high >> 8), static_cast<long long>(low));
#else
    std::memcpy(cells_, grid.ids.data(), sizeof cells_);
#endif
  }

  /// Cells 0..7 in `low` and 8..14 in `high`, byte i of each holding one id (byte 7 of `high`
  /// is 0): a grid composed in registers, never stored.
  GridLanes(std::uint64_t low, std::uint64_t high) {
#if defined(__SSE2__)
    cells_ = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
#else
    std::memcpy(cells_, &low, 8);
    std::memcpy(cells_ + 8, &high, 7);
#endif
  }

#if defined(__SSE2__)
  /// The cells as one vector, byte i cell i, byte 15 zero.
  __m128i vector() const { return cells_; }
#endif

  /// Bit i set where ids[i] (index (reel − 1) × 3 + row − 1) equals `id`.
  std::uint32_t cellsOf(int id) const {
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(cells_, _mm_set1_epi8(static_cast<char>(id)))));
#else
    std::uint32_t bits = 0;
    for (int i = 0; i < kReels * kRows; ++i) bits |= static_cast<std::uint32_t>(cells_[i] == id) << i;
    return bits;
#endif
  }

private:
#if defined(__SSE2__)
  __m128i cells_;
#else
  std::uint8_t cells_[kReels * kRows];
#endif
};

}  // namespace plumora::rules
