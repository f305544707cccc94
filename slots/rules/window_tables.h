// Bulk play's fastest grid draw: for each number of draws a 3-row reel makes
// after its list was last emptied (four to seven), the exact distribution of
// the window it then shows, sampled with an alias table. A reel costs one
// random number and one table read instead of four to seven draws with their
// avoid walks. The reels' phases (how full each list is between spins) follow
// the same rule as ReelWindows, so the grids have the distribution the reels
// give; only the stream of random numbers differs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "slots/rules/grid.h"
#include "slots/rules/random_source.h"
#include "slots/rules/reel_windows.h"
#include "slots/rules/rng.h"

namespace plumora::rules {

/// A window packed in 32 bits: rows 1, 2, 3 in bytes 0, 1, 2, its bonus symbols in byte 3.
using PackedWindow = std::uint32_t;

/// Alias tables of the visible windows of 5 reels of 3 rows.
class WindowTables {
public:
  /// Distinct window lengths: 4 to 7 draws since the list was emptied.
  static constexpr int kLengths = 4;

  /// Exact probability of each window (index (row1 − 1) × S² + (row2 − 1) × S + row3 − 1 for
  /// S symbols) after 4 + `extra` draws from an empty list.
  static std::vector<long double> distribution(const SymbolDraw& draw, int extra);

  /// Builds the tables for `draw` (built, outliving this) with the reels' wraps; `bonus` has bit
  /// id set for each id that counts toward the bonus trigger. Throws std::invalid_argument
  /// unless ReelWindows::covers(draw, wraps).
  WindowTables(const SymbolDraw& draw, const ReelWindows::Wraps& wraps, std::uint32_t bonus);

  /// Every reel's list emptied, as before the first spin.
  void restart() { step_ = 0; }

  /// The next five windows, reel 1 first; the bonus counts add up in byte 3 of the sum.
  PLUMORA_HOT void draw(std::uint64_t& state, PackedWindow (&windows)[kReels]) {
    const Step& step = steps_[step_];
    step_ = step.next;
    const std::uint64_t count = count_;
    for (int reel = 0; reel < kReels; ++reel) {
      const unsigned __int128 m = static_cast<unsigned __int128>(FastRandom::next(state)) * count;
      const Entry& e = step.tables[reel][static_cast<std::uint64_t>(m >> 64)];
      windows[reel] = static_cast<std::uint64_t>(m) < e.threshold ? e.self : e.alias;
    }
  }

  /// Probability the table for `extra` gives `window` (for checking the tables).
  long double tableProbability(int extra, PackedWindow window) const;

  /// Number of windows per table: symbols cubed.
  std::uint64_t windows() const { return count_; }

private:
  struct Entry {
    std::uint64_t threshold;  // self below this fraction of 2^64, the alias above
    PackedWindow self;
    PackedWindow alias;
  };
  // The reels' list lengths between spins go round a short fixed cycle; a step is one spin of
  // it: each reel's table, and the step after.
  struct Step {
    std::array<const Entry*, kReels> tables;
    std::uint32_t next;
  };
  std::uint64_t count_ = 0;
  std::array<std::vector<Entry>, kLengths> tables_;
  std::vector<Step> steps_;
  std::uint32_t step_ = 0;
};

}  // namespace plumora::rules
