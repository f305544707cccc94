// Why the player's coins, free spins, level or piggy bank changed. Every change
// the model makes carries one; the run's ledger sums coins by it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plumora {

enum class Reason : uint8_t {
  stake,            ///< a spin's total bet, paid in coins or with a free spin
  lineWin,          ///< a spin's line wins below the big-win threshold
  bigWin,           ///< a spin's line wins paid after the big-win overlay
  freeSpinAward,    ///< free spins won on a line
  freeSpinForfeit,  ///< free spins given up by leaving the machine
  bonusGame,        ///< the pick game's total
  levelReward,      ///< the level-up reward, collected from its dialog
  lobbyBonus,       ///< the lobby's timed bonus
  dailyWheel,       ///< the daily bonus wheel's prize
  piggyBreak,       ///< the piggy bank's content, bought out
  purchase,         ///< a coin pack, with its transaction id
  socialBonus,      ///< the one-time social network connection bonus
  pushGift,         ///< coins gifted by a push notification
  rebasing,         ///< the start-up rebasing of a new record
};

/// The reason's name in the ledger and in logs: "stake", "lineWin", ...
const char* reasonName(Reason reason);

}  // namespace plumora
