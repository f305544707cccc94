// The play scene's jackpot: the badge of each entry the selected machine holds,
// below the reels, and with it at once the minimum-bet notice that shows the
// jackpot next to the total bet it takes to play for it.
#pragma once

#include <vector>

#include "engine/group.h"

namespace plumora {

class Game;

/// For every entry of `jackpotData` that belongs to the selected machine, in list order: its
/// badge in `ui` at (centerX, centerY + `ui.menu.machines.jackpot.onLevelY`), and a dialog
/// filled by the "minimum bet" template for that entry, opened outside the queue and centred.
/// Returns the badges (none when the machine has no entry or nothing is selected).
std::vector<eng::GroupRef> displayMachineJackpots(Game& game, const eng::GroupRef& ui);

}  // namespace plumora
