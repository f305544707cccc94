// Bulk play's grid draw for five reels of three rows: the same numbers, in the
// same order, mapped to the same symbols as ReelFeed::spinShort on each reel,
// with the generator, the unit table and every reel's list length held in
// registers. spinShort goes through member state that each byte stored to the
// grid might alias, so the compiler reloads it around every draw.
#pragma once

#include <array>
#include <cstdint>

#include "slots/rules/grid.h"
#include "slots/rules/random_source.h"
#include "slots/rules/rng.h"

namespace plumora::rules {

/// Draws whole grids as five 3-row ReelFeeds drawing with spinShort would.
class ReelWindows {
public:
  /// Tiles wrapping into each reel per spin, reel 1 first.
  using Wraps = std::array<int, kReels>;

  /// True when this draw applies: the fast unit table exists and every reel's spin, whatever
  /// its list length, starts at a point where the list is empty, so nothing but that length
  /// carries over from spin to spin.
  static bool covers(const SymbolDraw& draw, const Wraps& wraps);

  /// Binds to `draw` (built, outliving this); throws std::invalid_argument unless covers().
  ReelWindows(const SymbolDraw& draw, const Wraps& wraps);

  /// The next grid into cells[0..14], reel by reel, rows top to bottom.
  void draw(FastRandom& random, std::uint8_t* cells);

private:
  const std::uint8_t* byUnit_;
  std::uint64_t units_;
  // Per reel and list length at the start of a spin: draws beyond four, which is also the
  // list length the spin leaves.
  std::array<std::array<std::uint8_t, kRows + 1>, kReels> extra_{};
  std::array<std::uint8_t, kReels> sizes_{};  // each reel's list length
};

}  // namespace plumora::rules
