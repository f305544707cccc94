/*
 * Precomputes the XP thresholds, each rounded from its own power so rounding errors do not
 * accumulate: 70000, 87500, 109375.
 */
#include "model/level_curve.h"

#include <cmath>

namespace plumora {

std::vector<double> buildLevelAmounts() {
  std::vector<double> amounts;
  amounts.reserve(kLevelCount);
  for (int i = 1; i <= kLevelCount; ++i)
    amounts.push_back(std::round(kFirstLevelAmount * std::pow(kLevelGrowth, i - 1)));
  return amounts;
}

}  // namespace plumora
