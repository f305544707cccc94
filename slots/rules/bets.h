// The bet ladder `bets`: line bets and the level from which each may be chosen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace plumora::rules {

/// One row of the ladder.
struct BetStep {
  std::int64_t amount;  ///< line bet in coins
  int level;            ///< player level from which it may be chosen
};

/// The thirteen rows, in ladder order.
extern const std::array<BetStep, 13> bets;

/// `amount` of the last row whose `level` equals `level` exactly; nothing when no row has it.
std::optional<std::int64_t> getMaxBet(int level);

/// The amounts a player of `level` may choose (rows with `level` at most that), in ladder order.
std::vector<std::int64_t> betsOpenAt(int level);

}  // namespace plumora::rules
