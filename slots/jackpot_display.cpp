/*
 * Builds the selected machine's jackpot badges and opens a minimum-bet dialog for each. The badges
 * come from `Jackpots::display` and are only placed here; the dialog's content comes from the
 * registered template.
 */
#include "slots/jackpot_display.h"

#include "app/game.h"

namespace plumora {

std::vector<eng::GroupRef> displayMachineJackpots(Game& game, const eng::GroupRef& ui) {
  std::vector<eng::GroupRef> badges;
  if (!ui || game.selection.selectedSlotsID == 0) return badges;
  const double y = game.theme.number("ui.menu.machines.jackpot.onLevelY", 236);
  for (size_t position : game.jackpots.positionsFor(game.selection.selectedSlotsID)) {
    auto badge = game.jackpots.display(ui, position);
    if (!badge) continue;
    badge->x = game.screen.centerX;
    badge->y = game.screen.centerY + y;
    badges.push_back(badge);

    auto notice = game.dialogs.dialogTemplates.find("minimum bet");
    // The badge is already in the result, so a missing template costs only the notice.
    if (notice == game.dialogs.dialogTemplates.end() || !notice->second) continue;
    DialogEntry request;
    request.type = "minimum bet";
    request.jackpotID = static_cast<int>(position);
    HostRef host = game.dialogs.createDialog();
    // The host becomes the current dialog before the template fills it.
    game.dialogs.dialog = host;
    notice->second(host, request);
    if (auto g = host->group()) {
      g->x = game.screen.centerX;
      g->y = game.screen.centerY;
    }
  }
  return badges;
}

}  // namespace plumora
