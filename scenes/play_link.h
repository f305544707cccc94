// What the play scene lends the bonus game and the dialogs while it is loaded: its
// side of a spin (`bet`, `totalBet`, `winnings`, `win`, `directory`) and the rebuild
// of its bet list. The play scene sets it when it is created and clears it when it
// goes; an empty link means no machine is open.
#pragma once

#include <functional>

#include "slots/slot_host.h"

namespace plumora {

struct PlaySceneLink {
  slots::SlotHost* host = nullptr;    ///< the open play scene, or nullptr
  std::function<void()> refreshBets;  ///< `slotM.refreshBets()`: rebuilds the selectable bets

  /// True while a play scene has lent its side of the spin.
  bool open() const { return host != nullptr; }
};

}  // namespace plumora
