/*
 * Turns integer draws into a wheel section and an overshoot, and a section into coins. The draws
 * come in as arguments, so equal inputs give equal results.
 */
#include "model/daily_wheel.h"

#include <algorithm>
#include <cmath>

#include "model/game_save.h"

namespace plumora::wheel {

int sectionOf(int r) {
  int running = 0;
  for (int i = 0; i < kSections; ++i) {
    running += kWheel[static_cast<size_t>(i)].weight;
    // Running weights start 300, 500, 1500: a draw of 300 gives section 1, 301 gives section 2.
    if (running >= r) return i + 1;
  }
  return kSections;
}

int overshootOf(int o) { return o < kOvershootFrom ? 0 : o; }

int64_t amountOf(int section, int64_t base) {
  const auto& s = kWheel[static_cast<size_t>(std::clamp(section, 1, kSections) - 1)];
  return std::llround(s.share * static_cast<double>(base));
}

int64_t totalOf(int64_t amount, int64_t days, int64_t friends) {
  // In doubles: a long streak or friend list must not overflow; the balance saturates anyway.
  const double a = static_cast<double>(amount);
  // An amount of 1000 with 3 days and 2 friends gives 1000 + 300 + 200 = 1500.
  const double total =
      a + a * (10.0 * static_cast<double>(days)) / 100 + a * (10.0 * static_cast<double>(friends)) / 100;
  return std::llround(std::clamp(total, 0.0, static_cast<double>(RecordRanges::kMaxCoins)));
}

}  // namespace plumora::wheel
