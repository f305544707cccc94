// Symbol draw (`rng`): symbols drawn in proportion to their weights, with the
// avoid-list walk the reels use so a reel rarely repeats a recent symbol.
#pragma once

#include <array>
#include <cassert>
#include <climits>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "slots/rules/random_source.h"
#include "slots/rules/setup.h"

namespace plumora::rules {

/// Weighted symbol draw bound to one setup; build the table once, then draw.
class SymbolDraw {
public:
  /// Most symbols a setup may have (ids fit one 16-bit mask elsewhere).
  static constexpr int kMaxSymbols = 15;

  /// Binds to `setup`, which must outlive the draw; the table is not built yet.
  explicit SymbolDraw(const Setup& setup);

  /// Computes `cumulativeTable` and `totalWeight`; throws std::invalid_argument on bad weights.
  void buildTable();
  /// True once buildTable has run.
  bool built() const { return totalWeight_ > 0; }

  /// Entry i: sum of weight × multiplier over symbols 1..i+1.
  const std::vector<std::int64_t>& cumulativeTable() const { return cumulativeTable_; }
  /// Upper bound of a draw: the last entry of cumulativeTable.
  std::int64_t totalWeight() const { return totalWeight_; }
  /// The bound setup.
  const Setup& setup() const { return *setup_; }
  /// Symbol id of each unit 0..units()-1 of the fast draw (totalWeight / multiplier units);
  /// empty when there are too many units to tabulate.
  std::span<const std::uint8_t> unitTable() const { return byUnit_; }
  /// Number of units: totalWeight / multiplier.
  std::uint64_t units() const { return units_; }

  /// Symbol id for a drawn d in [1, totalWeight]: the first entry of the table >= d.
  PLUMORA_HOT int idAt(std::int64_t d) const {
    // Counting the entries below d finds the first one >= d without a branch per entry;
    // padding entries hold the largest value and are never below d.
#if defined(__GNUC__)
    if (narrow_) {
      const auto d32 = static_cast<std::int32_t>(d);
      const Lanes dv = {d32, d32, d32, d32};
      // Each true lane compares as -1.
      const Lanes hits = (narrowWalk_[0] < dv) + (narrowWalk_[1] < dv) + (narrowWalk_[2] < dv) + (narrowWalk_[3] < dv);
      return 1 - (hits[0] + hits[1] + hits[2] + hits[3]);
    }
#endif
    int below = 0;
    for (int i = 0; i < kPadded; ++i) below += walk_[i] < d;
    return below + 1;
  }

  /// Plain draw: one number d from 1 to totalWeight, mapped to its symbol id.
  template <class Source>
  PLUMORA_HOT int drawId(Source& source) const {
    source.startDraw();
    return plainId(source);
  }

  /// Draw with an avoid list: one plain draw, then one walk over the list; each entry equal to
  /// the current id causes one fresh plain draw, and entries already passed are not looked at
  /// again, so the result may still be an id of the list.
  template <class Source, class Id>
  PLUMORA_HOT int drawId(Source& source, std::span<const Id> avoid) const {
    source.startDraw();
    int id = plainId(source);
    for (const Id entry : avoid) {
      if (static_cast<int>(entry) == id) id = plainId(source);
    }
    return id;
  }

  /// The game's call: a symbol record of the bound setup (not a copy), optionally avoiding ids.
  /// Throws std::logic_error before buildTable.
  const Symbol& returnRandomTile(RandomSource& source, std::span<const int> avoid = {}) const;

private:
  template <class Source>
  PLUMORA_HOT int plainId(Source& source) const {
    assert(built());
    if constexpr (std::is_same_v<Source, FastRandom>) {
      // Every table entry is a multiple of `multiplier`, so d and ceil(d / multiplier) find the
      // same symbol, and the latter is uniform on 1..totalWeight / multiplier: one multiply and
      // one load instead of the walk, with the same distribution.
      if (!byUnit_.empty()) return byUnit_[source.below(units_)];
    }
    return idAt(source.between(1, totalWeight_));
  }

  static constexpr int kPadded = 16;
#if defined(__GNUC__)
  // Four lanes of 32 bits; used when the total fits, which every machine's does.
  typedef std::int32_t Lanes __attribute__((vector_size(16)));
  Lanes narrowWalk_[kPadded / 4] = {};
#endif
  bool narrow_ = false;
  std::uint64_t units_ = 0;           // totalWeight / multiplier
  std::vector<std::uint8_t> byUnit_;  // symbol id of each unit 0..units_-1, when small enough
  const Setup* setup_;
  std::vector<std::int64_t> cumulativeTable_;
  std::int64_t totalWeight_ = 0;
  std::array<std::int64_t, kPadded> walk_{};
};

}  // namespace plumora::rules
