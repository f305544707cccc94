#include "slots/rules/rng.h"

#include <string>

namespace plumora::rules {

SymbolDraw::SymbolDraw(const Setup& setup) : setup_(&setup) { walk_.fill(INT64_MAX); }

void SymbolDraw::buildTable() {
  const auto& tiles = setup_->tiles;
  if (tiles.empty() || static_cast<int>(tiles.size()) > kMaxSymbols)
    throw std::invalid_argument("a setup needs 1 to 15 symbols, has " + std::to_string(tiles.size()));
  if (setup_->multiplier <= 0) throw std::invalid_argument("multiplier must be positive");
  cumulativeTable_.clear();
  walk_.fill(INT64_MAX);
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].weight < 0) throw std::invalid_argument("negative weight for symbol " + std::to_string(i + 1));
    sum += static_cast<std::int64_t>(tiles[i].weight) * setup_->multiplier;
    cumulativeTable_.push_back(sum);
    walk_[i] = sum;
  }
  if (sum <= 0) throw std::invalid_argument("weights must have a positive sum");
  totalWeight_ = sum;
}

const Symbol& SymbolDraw::returnRandomTile(RandomSource& source, std::span<const int> avoid) const {
  if (!built()) throw std::logic_error("returnRandomTile before buildTable");
  return setup_->tiles[drawId(source, avoid) - 1];
}

}  // namespace plumora::rules
