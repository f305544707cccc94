/*
 * Turns a machine name into a complete selection; both checks precede the first assignment, so id,
 * setup and theme cannot come from different machines.
 */
#include "scenes/play_selection.h"

#include "machines/records.h"

namespace plumora {

bool Selection::select(const std::vector<machines::CatalogueEntry>& catalogue, std::string_view name) {
  const machines::CatalogueEntry* entry = machines::findByName(catalogue, name);
  if (!entry || !machines::isPlayable(name)) return false;
  selectedSlots = entry->name;
  selectedSlotsID = entry->id;
  setup = &machines::setupFor(name);
  slotTheme = &machines::themeFor(name);
  return true;
}

}  // namespace plumora
