// The modules the play scene hands over to that land on their own: the keep-playing
// offer, the piggy bank, the shop and the pay table. Each module sets its entry when
// it exists; until then the entry is empty and the play scene's control does only
// its press effect (and the reel set's piggy share goes nowhere).
#pragma once

#include <functional>

#include "engine/group.h"

namespace plumora {

struct PlayHooks {
  /// `keepPlaying()`: the keep-playing offer, shown at once outside the dialog queue.
  std::function<void()> keepPlaying;
  /// `piggyBank.addCoins(amount)`: a spin's share of its total bet.
  std::function<void(double amount)> piggyAddCoins;
  /// The piggy icon: opens the piggy bank view in a fresh dialog put into `ui`.
  std::function<void(const eng::GroupRef& ui)> showPiggy;
  /// The coin balance: `shop.newShop(ui)`.
  std::function<void(const eng::GroupRef& ui)> newShop;
  /// The pay-table button: `payTable.createPayTable(ui, setup, false)`.
  std::function<void(const eng::GroupRef& ui)> createPayTable;
};

}  // namespace plumora
