// The queue's own templates (`dialogTemplates.levelUp`, `newGame`,
// `purchaseSuccessful`, `fbLogin`, `rate`, `minimumBet`) and the services they
// use. Layouts come from the global theme's `ui.dialogs` groups. Templates of the
// wheel, the offers and the piggy bank are installed in the same queue by their
// modules.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialog_queue.h"
#include "machines/catalogue.h"

namespace eng {
class Engine;
}

namespace plumora {

class Analytics;
class ButtonFeedback;
class Jackpots;
class PlayerModel;
class PlayerSettingsModel;
class Registries;
class SocialNetwork;
class Sound;
class Theme;

/// What the templates use. Every member outlives the templates (the game owns them all).
struct DialogServices {
  eng::Engine& engine;
  Registries& registries;
  const Theme& theme;
  Sound& sound;
  ButtonFeedback& buttonFeedback;
  PlayerModel& model;
  Analytics& analytics;
  SocialNetwork& social;
  const Jackpots& jackpots;
  const std::vector<machines::CatalogueEntry>& machines;
  const std::string& appID;
  const std::string& bundleID;
  /// True while a machine is open in the play scene.
  std::function<bool()> machineOpen;
  PlayerSettingsModel& playerSettings;
};

class DialogTemplates {
public:
  DialogTemplates(DialogServices services, DialogQueue& queue) : services_(std::move(services)), queue_(queue) {}

  /// Installs the six templates in the queue.
  void install();

  void levelUp(const HostRef& host, const DialogEntry& entry);
  void newGame(const HostRef& host, const DialogEntry& entry);
  /// Shows the coins credited; also opened directly after a purchase.
  void purchaseSuccessful(const HostRef& host, const DialogEntry& entry);
  void fbLogin(const HostRef& host, const DialogEntry& entry);
  void rate(const HostRef& host, const DialogEntry& entry);
  /// The minimum-bet notice of a jackpot; the play scene opens it directly.
  void minimumBet(const HostRef& host, const DialogEntry& entry);

  const DialogServices& services() const { return services_; }

private:
  DialogServices services_;
  DialogQueue& queue_;
};

}  // namespace plumora
