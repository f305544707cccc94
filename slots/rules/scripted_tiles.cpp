/*
 * Turns a chosen symbol id into the number a cumulative-weight lookup maps back to it: ids are
 * checked as they are queued, startDraw takes one per draw, and between keeps answering with it
 * until the next startDraw.
 */
#include "slots/rules/scripted_tiles.h"

#include <stdexcept>
#include <string>

namespace plumora::rules {

ScriptedTiles::ScriptedTiles(const SymbolDraw& draw, RandomSource& fallback) : draw_(draw), fallback_(fallback) {}

void ScriptedTiles::queue(std::span<const int> ids) {
  for (int id : ids) queue(id);
}

void ScriptedTiles::queue(int id) {
  const auto& table = draw_.cumulativeTable();
  if (id < 1 || id > static_cast<int>(table.size()))
    throw std::out_of_range("cannot script symbol id " + std::to_string(id));
  // With weights 2, 0, 3 the table is 2, 2, 5: id 2 adds nothing to the entry before it, so no
  // number lands on it.
  const std::int64_t previous = id == 1 ? 0 : table[id - 2];
  if (table[id - 1] == previous)
    throw std::invalid_argument("symbol " + std::to_string(id) + " has weight 0 and is never drawn");
  queued_.push_back(id);
}

void ScriptedTiles::startDraw() {
  current_ = 0;
  if (!queued_.empty()) {
    current_ = queued_.front();
    queued_.pop_front();
  }
  fallback_.startDraw();
}

std::int64_t ScriptedTiles::between(std::int64_t m, std::int64_t n) {
  if (current_ != 0 && m == 1 && n == draw_.totalWeight()) {
    // The top of the id's band: the first entry >= it is the id's own.
    return draw_.cumulativeTable()[current_ - 1];
  }
  return fallback_.between(m, n);
}

}  // namespace plumora::rules
