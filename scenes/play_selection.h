// The machine the player has chosen: set by the lobby (or a script) before it changes
// to the play scene, read by the play scene, the reel set and the bonus game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machines/catalogue.h"
#include "machines/theme.h"
#include "slots/rules/setup.h"

namespace plumora {

struct Selection {
  std::string selectedSlots;                          ///< catalogue name; "" before any choice
  int selectedSlotsID = 0;                            ///< catalogue id (its position)
  const rules::Setup* setup = nullptr;                ///< `setup`: the machine's setup record
  const machines::MachineTheme* slotTheme = nullptr;  ///< `slotTheme`: the machine's theme record

  bool selected() const { return setup != nullptr && slotTheme != nullptr; }

  /// Chooses a playable machine of the catalogue by name and loads its records. A name that is
  /// not in the catalogue or has no records leaves the selection as it was and returns false.
  bool select(const std::vector<machines::CatalogueEntry>& catalogue, std::string_view name);
};

}  // namespace plumora
