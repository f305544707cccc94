// Exact expected line return and free spins per spin under the plain weighted
// draw (every cell independent), a spin with a bonus trigger paying no line.
#pragma once

#include "slots/rules/setup.h"

namespace plumora::rules {

/// Expected figures of one paid spin.
struct ExactReturn {
  long double lineRtp = 0;           ///< expected line coins per coin staked
  long double freeSpinsPerSpin = 0;  ///< expected free spins won per spin
  long double bonusRate = 0;         ///< probability of 3+ bonus symbols anywhere
};

/// Computes the figures for lines 1..`lines` of a 5 × 3 setup by enumerating every symbol
/// combination of a line; throws std::invalid_argument for bad lines or geometry.
ExactReturn exactReturn(const Setup& setup, int lines);

}  // namespace plumora::rules
