// The game's side of push notifications: the tags it reports, the device token it
// keeps, and `DidReceiveRemoteNotification`, which opens the alert of a coin gift,
// a discount or an action button. A coin gift is paid when its alert is closed, and
// only an amount that is a whole number of coins within reason. With the player's
// notifications off, no tags or registration are sent and none is shown; turning them
// on registers again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/signal.h"
#include "platform/push.h"

namespace eng {
class Engine;
}

namespace plumora {

class Analytics;
class PlayerModel;
class PlayerSettingsModel;

struct PushNotificationsServices {
  eng::Engine& engine;
  PlayerModel& model;
  Analytics& analytics;
  PushService& push;
  std::string pushAppID;
  const std::string& platform;  ///< `gamePlatform`, set by the start sequence
  PlayerSettingsModel& settings;
};

class PushNotifications {
public:
  /// The largest gift one notification may carry; beyond it the amount is taken for a fault.
  static constexpr int64_t kMaxGiftCoins = 1000000000;

  explicit PushNotifications(PushNotificationsServices services);

  /// The `coins` of a notification's data: a whole number, or digits in a string; nothing
  /// for anything else, a negative amount or one above kMaxGiftCoins.
  static std::optional<int64_t> giftCoins(const nlohmann::json& value);

  /// Start: the service with its handler, the tags "Group" and "Platform", the registration.
  void start();
  bool enabled() const;
  /// Suspend and exit: the tags "Coins" and "Level".
  void reportBalance();
  void DidReceiveRemoteNotification(const PushNotification& notification, bool active);
  /// The platform's notification events: "remoteRegistration" carries the device token.
  void notificationListener(const std::string& type, const std::string& token);

private:
  void registerDevice();

  PushNotificationsServices s_;
  Subscription settingsChanged_;
};

}  // namespace plumora
