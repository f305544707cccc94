// What the play scene lends the bonus game and the dialogs while it is loaded:
// the spin globals it owns (`bet`, `totalBet`, `winnings`), its `win`, the bet list
// rebuild and where the open machine's pictures come from. The play scene fills
// it when it is created and clears it when it goes; an empty link means no machine
// is open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base_dir.h"

namespace plumora {

struct PlaySceneLink {
  std::string selectedSlots;                       ///< catalogue name of the open machine
  eng::BaseDir directory = eng::BaseDir::resources;  ///< where its pictures are (`directory`)
  std::function<int64_t()> bet;                    ///< line bet
  std::function<int64_t()> totalBet;               ///< `lines` × `bet`
  std::function<int64_t&()> winnings;              ///< the current spin's coin prize
  std::function<void(const std::string& kind)> win;  ///< `win("coins")` / `win("free spins")`
  std::function<void()> refreshBets;               ///< `slotM.refreshBets()`

  /// True while a play scene has lent its globals.
  bool open() const { return bool(bet) && bool(totalBet) && bool(winnings) && bool(win); }
};

}  // namespace plumora
