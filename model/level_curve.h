// The level curve `levelAmounts`: the XP a player at level i must collect to
// reach level i + 1, for levels 1 to 150.
#pragma once

#include <vector>

namespace plumora {

inline constexpr int kLevelCount = 150;
inline constexpr double kFirstLevelAmount = 70000;
inline constexpr double kLevelGrowth = 1.25;

/// Entry i - 1 holds round(70000 * 1.25^(i - 1)) in double precision. The top entries pass
/// 2^64, so they stay doubles; there is no entry beyond level 150.
std::vector<double> buildLevelAmounts();

}  // namespace plumora
