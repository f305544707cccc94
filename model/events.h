// What the player model tells the screens. Each event is sent after the change
// it reports has been made and saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machines/catalogue.h"
#include "model/reason.h"
#include "model/spin_outcome.h"

namespace plumora {

struct CoinsChanged {
  int64_t before = 0, after = 0;
  Reason reason = Reason::stake;
  int64_t delta() const { return after - before; }
};

struct FreeSpinsChanged {
  int64_t before = 0, after = 0;
  Reason reason = Reason::stake;
};

/// XP within the level after a stake (the level bar's fill).
struct LevelProgress {
  int64_t level = 1;
  double levelAmount = 0;
  double requirement = 0;  ///< of `level`
};

struct LevelUp {
  int64_t level = 1;                               ///< the level just reached
  std::vector<machines::CatalogueEntry> machines;  ///< the machines that open at it
  std::optional<int64_t> maxBet;                   ///< the line bet that opens at it, if one does
};

struct PiggyChanged {
  std::optional<int64_t> before;
  int64_t after = 0;
  Reason reason = Reason::stake;
};

/// A spin was settled and saved: its stake, its whole outcome and the balance it left.
struct SpinSettled {
  const SpinStake& stake;
  const SpinOutcome& outcome;
  int64_t time = 0;            ///< wall clock, whole seconds
  int64_t coinsAfter = 0;      ///< the balance with the spin's win
  int64_t freeSpinsAfter = 0;  ///< free spins left with those it awarded
  bool freeSpin = false;       ///< staked with a free spin, not coins
};

/// The owed pick game was paid and saved.
struct BonusSettled {
  std::string machine;  ///< where it was owed (empty: no record of one)
  int64_t total = 0;
  int64_t coinsAfter = 0;
};

/// The daily wheel's time has passed: the wheel is due (once per due time).
struct DailyBonusDue {};

}  // namespace plumora
