/*
 * Turns symbol weights into running sums and lookup tables, from which the header's inline draws
 * map a random number to a 1-based symbol id. buildTable must run before a draw; returnRandomTile
 * checks this, then turns the id into the setup's own record.
 */
#include "slots/rules/rng.h"

#include <string>

namespace plumora::rules {
namespace {

// Largest unit table kept for the fast draw (bytes); every machine needs far fewer.
constexpr std::uint64_t kMaxUnits = 1 << 16;

}  // namespace

SymbolDraw::SymbolDraw(const Setup& setup) : setup_(&setup) { walk_.fill(INT64_MAX); }

void SymbolDraw::buildTable() {
  const auto& tiles = setup_->tiles;
  if (tiles.empty() || static_cast<int>(tiles.size()) > kMaxSymbols)
    throw std::invalid_argument("a setup needs 1 to 15 symbols, has " + std::to_string(tiles.size()));
  if (setup_->multiplier <= 0) throw std::invalid_argument("multiplier must be positive");
  cumulativeTable_.clear();
  walk_.fill(INT64_MAX);
  // Weights 3, 0, 2 with multiplier 10 give 30, 30, 50: a draw of 30 finds id 1 and 31 finds id 3,
  // so a zero weight is never drawn.
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].weight < 0) throw std::invalid_argument("negative weight for symbol " + std::to_string(i + 1));
    sum += static_cast<std::int64_t>(tiles[i].weight) * setup_->multiplier;
    cumulativeTable_.push_back(sum);
    walk_[i] = sum;
  }
  if (sum <= 0) throw std::invalid_argument("weights must have a positive sum");
  totalWeight_ = sum;
  narrow_ = false;
#if defined(__GNUC__)
  if (sum <= INT32_MAX) {
    for (int i = 0; i < kPadded; ++i)
      narrowWalk_[i / 4][i % 4] = walk_[i] == INT64_MAX ? INT32_MAX : static_cast<std::int32_t>(walk_[i]);
    narrow_ = true;
  }
#endif
  units_ = static_cast<std::uint64_t>(sum / setup_->multiplier);
  byUnit_.clear();
  if (units_ <= kMaxUnits) {
    byUnit_.reserve(units_);
    // Runs after walk_ and narrow_ are set, since idAt reads both. With those weights, units 0 to
    // 2 give id 1 and units 3 and 4 give id 3.
    for (std::uint64_t unit = 0; unit < units_; ++unit)
      byUnit_.push_back(static_cast<std::uint8_t>(idAt(static_cast<std::int64_t>(unit + 1) * setup_->multiplier)));
  }
}

const Symbol& SymbolDraw::returnRandomTile(RandomSource& source, std::span<const int> avoid) const {
  if (!built()) throw std::logic_error("returnRandomTile before buildTable");
  return setup_->tiles[drawId(source, avoid) - 1];
}

}  // namespace plumora::rules
