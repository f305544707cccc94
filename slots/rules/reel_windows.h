// Bulk play's grid draw for five reels of three rows: the same numbers, in the
// same order, mapped to the same symbols as ReelFeed::spinShort on each reel,
// with the generator, the unit table and every reel's list length held in
// registers. spinShort goes through member state that each byte stored to the
// grid might alias, so the compiler reloads it around every draw.
#pragma once

#include <array>
#include <cstdint>
#include <span>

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
  PLUMORA_HOT void draw(FastRandom& random, std::uint8_t* cells) {
    FastRandom source = random;
    const std::uint8_t* const byUnit = byUnit_;
    const std::uint64_t units = units_;
    const auto plain = [&]() -> int { return byUnit[source.below(units)]; };
    // The avoid walk: each entry equal to the current id causes one fresh draw.
    const auto avoiding = [&](auto... list) {
      int id = plain();
      ((id = id == list ? plain() : id), ...);
      return id;
    };
    std::uint8_t out[kReels * kRows];
    std::uint32_t sizes = 0;
    for (int reel = 0; reel < kReels; ++reel) {
      // Draws since the list was emptied: 4 to 7, the last one the hidden top tile, left undrawn
      // (with 4 it empties the list whatever it is; otherwise only the list length matters next).
      const unsigned extra = (plan_[reel] >> (2 * ((sizes_ >> (2 * reel)) & 3))) & 3;
      const int a = plain();
      const int b = avoiding(a);
      const int c = avoiding(a, b);
      int row1 = c, row2 = b, row3 = a;
      if (extra >= 1) {
        const int d = avoiding(a, b, c);  // empties the list
        row1 = d, row2 = c, row3 = b;
        if (extra >= 2) {
          const int e = plain();
          row1 = e, row2 = d, row3 = c;
          if (extra >= 3) {
            const int f = avoiding(e);
            row1 = f, row2 = e, row3 = d;
          }
        }
      }
      out[reel * kRows] = static_cast<std::uint8_t>(row1);
      out[reel * kRows + 1] = static_cast<std::uint8_t>(row2);
      out[reel * kRows + 2] = static_cast<std::uint8_t>(row3);
      sizes |= extra << (2 * reel);
    }
    sizes_ = sizes;
    random = source;
    for (int i = 0; i < kReels * kRows; ++i) cells[i] = out[i];
  }

 private:
  const std::uint8_t* byUnit_;
  std::uint64_t units_;
  // Per reel, bits 2s..2s+1: draws beyond four when the spin starts with s ids listed; that
  // is also the list length the spin leaves.
  std::array<std::uint8_t, kReels> plan_{};
  std::uint32_t sizes_ = 0;  // bits 2r..2r+1: reel r's list length
};

}  // namespace plumora::rules
