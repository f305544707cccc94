// Exact expected figures of one paid spin, computed from the distribution of
// the visible windows the reels draw: each reel's window is one draw from a
// known table (rules::WindowTables::distribution for the reels, a product of
// plain draws for independent cells), and the reels are independent of each
// other.
#pragma once

#include "slots/rules/setup.h"

namespace plumora::sim {

/// Which grids the figures are for.
enum class ExactDraw {
  reels,  ///< as the reels draw them, avoid lists and window lengths included
  plain,  ///< every cell an independent plain draw
};

/// Expected figures of one paid spin; rates are per paid spin.
struct ExactFigures {
  long double lineRtp = 0;           ///< expected line coins per coin staked
  long double freeSpinsPerSpin = 0;  ///< expected free spins won per spin
  long double bonusRate = 0;         ///< probability of 3+ bonus symbols anywhere
  long double bonusPay = 0;          ///< expected pick-game pay in line bets
  long double hitRate = 0;           ///< probability a spin pays: a paying line or a paying pick game
  long double freeSpinRate = 0;      ///< probability a spin wins free spins
  /// Everything a paid spin returns per coin staked, its free spins (and theirs) included;
  /// infinite when a spin wins a free spin or more on average.
  long double rtp = 0;
};

/// The figures for lines 1..`lines` of a 5 × 3 setup; `spinTime` and `reelDelay` are the
/// theme's (they fix how many tiles each reel draws per spin). Throws std::invalid_argument
/// for bad lines or geometry, reels the window tables do not cover, or a symbol whose pay
/// needs more than three reels to decide whether a line pays at all.
ExactFigures exactFigures(const rules::Setup& setup, int lines, ExactDraw draw, int spinTime, int reelDelay);

}  // namespace plumora::sim
