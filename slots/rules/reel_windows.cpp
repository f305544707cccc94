#include "slots/rules/reel_windows.h"

#include <cstring>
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
    for (int size = 0; size <= kRows; ++size)
      extra_[r][size] =
          static_cast<std::uint8_t>(wraps[r] - ReelFeed::shortStart(kRows, wraps[r], size) + 1 - (kRows + 1));
}

void ReelWindows::draw(FastRandom& random, std::uint8_t* cells) {
  // Everything the loop touches is a local: a byte stored to `cells` may alias any member.
  std::uint64_t state = random.state();
  const std::uint8_t* const byUnit = byUnit_;
  const std::uint64_t units = units_;
  const auto plain = [&]() -> int { return byUnit[FastRandom::below(state, units)]; };
  // The avoid walk: each entry equal to the current id causes one fresh draw.
  const auto avoiding = [&](auto... list) {
    int id = plain();
    ((id = id == list ? plain() : id), ...);
    return id;
  };
  std::uint8_t out[kReels * kRows];
  auto sizes = sizes_;
  const auto extras = extra_;
  for (int reel = 0; reel < kReels; ++reel) {
    // Draws since the list was emptied: 4 to 7, the last one the hidden top tile, left undrawn
    // (with 4 it empties the list whatever it is; otherwise only the list length matters next).
    const int extra = extras[reel][sizes[reel]];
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
    sizes[reel] = static_cast<std::uint8_t>(extra);
  }
  sizes_ = sizes;
  random.setState(state);
  std::memcpy(cells, out, sizeof out);
}

}  // namespace plumora::rules
