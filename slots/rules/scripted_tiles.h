// A random source for tests that makes draws come out as chosen symbols.
// Each queued id answers one whole draw, redraws included, so the avoid list
// cannot turn it away; with the queue empty, numbers come from a fallback.
#pragma once

#include <deque>
#include <span>

#include "slots/rules/rng.h"

namespace plumora::rules {

/// Scripted draws: queued symbol ids, then the fallback source (the weighted draw).
class ScriptedTiles final : public RandomSource {
public:
  /// `draw` maps ids to numbers; `fallback` answers everything not scripted. Both must outlive this.
  ScriptedTiles(const SymbolDraw& draw, RandomSource& fallback);

  /// Appends ids (1-based) for the next draws, in draw order.
  void queue(std::span<const int> ids);
  /// Appends one id.
  void queue(int id);
  /// Number of queued ids not yet used.
  std::size_t pending() const { return queued_.size(); }

  /// Within a scripted draw, the number that yields its id; otherwise the fallback's number.
  std::int64_t between(std::int64_t m, std::int64_t n) override;
  /// Takes the next queued id (if any) for the draw that starts.
  void startDraw() override;

private:
  const SymbolDraw& draw_;
  RandomSource& fallback_;
  std::deque<int> queued_;
  int current_ = 0;  // id of the draw in progress; 0 when it is not scripted
};

}  // namespace plumora::rules
