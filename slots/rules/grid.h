// The visible grid after a spin: reels × rows symbol ids (1..12), 1-based access.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "slots/rules/paylines.h"

namespace plumora::rules {

/// Visible symbols, stored reel by reel; unset cells hold 0.
struct Grid {
  int reels = kReels;                              ///< number of reels (at most 5)
  int rows = kRows;                                ///< visible rows (at most 3)
  std::array<std::uint8_t, kReels * kRows> ids{};  ///< index (reel-1)*3 + (row-1)

  bool operator==(const Grid&) const = default;

  /// Index into `ids` of a 1-based cell.
  static constexpr int index(int reel, int row) { return (reel - 1) * kRows + (row - 1); }
  /// Symbol id at reel `reel`, row `row` (both 1-based).
  int at(int reel, int row) const { return ids[index(reel, row)]; }
  /// Sets the symbol id of a cell.
  void set(int reel, int row, int id) { ids[index(reel, row)] = static_cast<std::uint8_t>(id); }

  /// A 5 × 3 grid from fifteen ids listed reel by reel, rows top to bottom.
  static Grid fromList(std::span<const int> list) {
    if (list.size() != static_cast<std::size_t>(kReels * kRows))
      throw std::invalid_argument("a grid needs 15 symbol ids, got " + std::to_string(list.size()));
    Grid grid;
    for (int i = 0; i < kReels * kRows; ++i) grid.ids[i] = static_cast<std::uint8_t>(list[i]);
    return grid;
  }
};

}  // namespace plumora::rules
