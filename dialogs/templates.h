// The queue's own templates (`dialogTemplates.levelUp`, `newGame`,
// `purchaseSuccessful`, `fbLogin`, `rate`, `minimumBet`) and what they reach
// outside the dialogs. Layouts come from the global theme's `ui.dialogs` groups.
// Templates of the wheel, the offers and the piggy bank are added to the same
// table by their modules.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialog_queue.h"

namespace plumora {

class Game;

/// What the templates call in modules that land on their own; unset hooks do nothing.
struct DialogLinks {
  /// Starts the social-network login with these permissions.
  std::function<void(const std::vector<std::string>& permissions)> socialLogin;
  /// One jackpot of the jackpot list, read every frame by the minimum-bet notice.
  struct Jackpot {
    int64_t jackpot = 0;  ///< current amount; 0 once expired
    int machine = 0;      ///< catalogue index (id) of its machine
  };
  std::function<std::optional<Jackpot>(int jackpotID)> jackpot;
};

namespace dialogTemplates {

/// Each fills a host for an entry; install() puts them in the table under their types.
void levelUp(Game& game, const HostRef& host, const DialogEntry& entry);
void newGame(Game& game, const HostRef& host, const DialogEntry& entry);
/// Shows the coins credited (`entry.amount`); also opened directly after a purchase.
void purchaseSuccessful(Game& game, const HostRef& host, const DialogEntry& entry);
void fbLogin(Game& game, const HostRef& host, const DialogEntry& entry);
void rate(Game& game, const HostRef& host, const DialogEntry& entry);
/// The minimum-bet notice of the jackpot `entry.jackpotID`.
void minimumBet(Game& game, const HostRef& host, const DialogEntry& entry);

/// Puts the six templates into game.dialogs.dialogTemplates.
void install(Game& game);

}  // namespace dialogTemplates

/// The level-up reward: `initalReward` + (level − 1) × `rewardIncrement`.
int64_t levelReward(const Game& game, int64_t level);

}  // namespace plumora
