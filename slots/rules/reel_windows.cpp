#include "slots/rules/reel_windows.h"

#include <stdexcept>

#include "slots/rules/reel_feed.h"

namespace plumora::rules {

bool ReelWindows::covers(const SymbolDraw& draw, const Wraps& wraps) {
  if (!draw.built() || draw.unitTable().empty()) return false;
  for (const int w : wraps)
    for (int size = 0; size <= kRows; ++size) {
      const int start = ReelFeed::shortStart(kRows, w, size);
      const int window = w - start + 1;
      if (start <= 1 || window < kRows + 1 || window > kRows + 4) return false;
    }
  return true;
}

ReelWindows::ReelWindows(const SymbolDraw& draw, const Wraps& wraps)
    : byUnit_(draw.unitTable().data()), units_(draw.units()) {
  if (!covers(draw, wraps)) throw std::invalid_argument("these reels need the general reel feed");
  for (int r = 0; r < kReels; ++r)
    for (int size = 0; size <= kRows; ++size) {
      const int extra = wraps[r] - ReelFeed::shortStart(kRows, wraps[r], size) + 1 - (kRows + 1);
      plan_[r] |= static_cast<std::uint8_t>(extra << (2 * size));
    }
}

}  // namespace plumora::rules
