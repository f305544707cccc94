// Exact expected line return, free spins per spin and whole return under the
// plain weighted draw (every cell independent), a spin with a bonus trigger
// paying no line.
#pragma once

#include "slots/rules/bonuses.h"
#include "slots/rules/setup.h"

namespace plumora::rules {

/// Expected figures of one paid spin.
struct ExactReturn {
  long double lineRtp = 0;           ///< expected line coins per coin staked
  long double freeSpinsPerSpin = 0;  ///< expected free spins won per spin
  long double bonusRate = 0;         ///< probability of 3+ bonus symbols anywhere
  long double bonusPay = 0;          ///< expected pick-game pay in line bets
  /// Everything a paid spin returns per coin staked, its free spins (and theirs) included;
  /// infinite when a spin wins a free spin or more on average.
  long double rtp = 0;
};

/// Expected pay of the pick game in line bets for a player picking at random.
long double hiddenItemMean(const HiddenItemTable& table);

/// Computes the figures for lines 1..`lines` of a 5 × 3 setup by enumerating every symbol
/// combination of a line; throws std::invalid_argument for bad lines or geometry.
ExactReturn exactReturn(const Setup& setup, int lines);

}  // namespace plumora::rules
