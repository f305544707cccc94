// Symbol draw (`rng`): symbols drawn in proportion to their weights, with the
// avoid-list walk the reels use so a reel rarely repeats a recent symbol.
#pragma once

#include <array>
#include <cassert>
#include <climits>
#include <cstdint>
#include <span>
#include <stdexcept>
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

  /// Symbol id for a drawn d in [1, totalWeight]: the first entry of the table >= d.
  int idAt(std::int64_t d) const {
    // Counting the entries below d finds the first one >= d without a branch per entry;
    // padding entries hold INT64_MAX and are never below d.
    int below = 0;
    for (int i = 0; i < kPadded; ++i) below += walk_[i] < d;
    return below + 1;
  }

  /// Plain draw: one number d from 1 to totalWeight, mapped to its symbol id.
  template <class Source>
  int drawId(Source& source) const {
    source.startDraw();
    return plainId(source);
  }

  /// Draw with an avoid list: one plain draw, then one walk over the list; each entry equal to
  /// the current id causes one fresh plain draw, and entries already passed are not looked at
  /// again, so the result may still be an id of the list.
  template <class Source, class Id>
  int drawId(Source& source, std::span<const Id> avoid) const {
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
  int plainId(Source& source) const {
    assert(built());
    return idAt(source.between(1, totalWeight_));
  }

  static constexpr int kPadded = 16;
  const Setup* setup_;
  std::vector<std::int64_t> cumulativeTable_;
  std::int64_t totalWeight_ = 0;
  std::array<std::int64_t, kPadded> walk_{};
};

}  // namespace plumora::rules
