/*
 * Connects the push service to the player's record, settings, analytics and alerts. start()
 * installs the message handler, watches the notifications setting and registers the device; the
 * token comes back through notificationListener, which stores it. An incoming message goes to
 * DidReceiveRemoteNotification, which opens at most one alert and credits a gift from that alert's
 * callback. Sending tags, registering and handling messages each check enabled() first.
 */
#include "app/push_notifications.h"

#include <charconv>
#include <cmath>

#include "engine/alert.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "model/player_settings.h"
#include "platform/analytics.h"

namespace plumora {

PushNotifications::PushNotifications(PushNotificationsServices services) : s_(std::move(services)) {}

// Accepts 250, 250.0 and "250" as the same amount and refuses 250.5, "+250" and "". Zero is a
// valid amount. The starting -1 makes any other JSON type fail the range check at the end.
std::optional<int64_t> PushNotifications::giftCoins(const nlohmann::json& value) {
  int64_t coins = -1;
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      // Compared while still unsigned, so the cast below cannot change the value.
      const auto u = value.get<uint64_t>();
      if (u > static_cast<uint64_t>(kMaxGiftCoins)) return std::nullopt;
      coins = static_cast<int64_t>(u);
    } else {
      coins = value.get<int64_t>();
    }
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // The range is checked before the cast, because converting a double that int64_t cannot hold
    // is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < 0 || d > kMaxGiftCoins) return std::nullopt;
    coins = static_cast<int64_t>(d);
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // Eighteen digits always fit in int64_t, so from_chars cannot overflow once the loop has ruled
    // out everything but digits.
    if (text.empty() || text.size() > 18) return std::nullopt;
    for (char c : text)
      if (c < '0' || c > '9') return std::nullopt;
    std::from_chars(text.data(), text.data() + text.size(), coins);
  }
  if (coins < 0 || coins > kMaxGiftCoins) return std::nullopt;
  return coins;
}

bool PushNotifications::enabled() const { return s_.settings.get().notifications; }

void PushNotifications::start() {
  s_.push.init(s_.pushAppID,
               [this](const PushNotification& n, bool active) { DidReceiveRemoteNotification(n, active); });
  settingsChanged_ = s_.settings.changed.subscribe([this](const SettingsChanged& e) {
    // Changes to other settings arrive here too and must not register the device again.
    if (e.now.notifications == e.before.notifications) return;
    if (e.now.notifications)
      registerDevice();
    else
      s_.push.stopPolling();
  });
  registerDevice();
}

void PushNotifications::registerDevice() {
  if (!enabled()) return;
  const GameSave& save = s_.model.record();
  s_.push.sendTags(save.deviceID, {{"Group", save.group}, {"Platform", s_.platform}});
  s_.push.registerForNotifications(
      save.deviceID, [this](const std::string& token) { notificationListener("remoteRegistration", token); });
}

void PushNotifications::reportBalance() {
  if (!enabled()) return;
  const GameSave& save = s_.model.record();
  s_.push.sendTags(save.deviceID, {{"Coins", s_.model.coins()}, {"Level", save.level}});
}

void PushNotifications::notificationListener(const std::string& type, const std::string& token) {
  // An empty token is dropped, so it does not replace the one already stored.
  if (type != "remoteRegistration" || token.empty()) return;
  s_.model.setPushToken(token);
  s_.analytics.designEvent("Push:Registered");
}

void PushNotifications::DidReceiveRemoteNotification(const PushNotification& n, bool) {
  if (!enabled()) return;
  // Counted before the data is examined, so a message without usable data still counts as opened.
  s_.analytics.designEvent("Push:Opened");
  const nlohmann::json& data = n.data;
  if (!data.is_object()) return;
  auto& alerts = s_.engine.alerts();
  // The first matching key decides: a message with both "coins" and "discount" shows only the
  // gift.
  if (data.contains("coins")) {
    const auto extra = data.find("extraMessage");
    const std::string message = extra != data.end() && extra->is_string() ? extra->get<std::string>() : n.message;
    const std::optional<int64_t> coins = giftCoins(data["coins"]);
    // A gift that is not a sound amount is noted where the operator looks, and pays nothing.
    if (!coins) s_.analytics.designEvent("Push:refusedCoins");
    // The amount is captured by value, since the callback runs after this method's locals are
    // gone. A refused amount still shows its alert, but closing it credits nothing.
    alerts.showAlert("Your Bonus", message, {"OK"}, [this, coins](const eng::AlertEvent&) {
      if (coins) s_.model.credit(*coins, Reason::pushGift);
    });
  } else if (data.contains("discount")) {
    alerts.showAlert("Discount!", n.message, {"OK"});
  } else if (data.contains("actionSelected")) {
    // A value that is not a string is shown as its JSON text, so the number 3 reads "ButtonID:3".
    const auto& action = data["actionSelected"];
    alerts.showAlert("Button Pressed!", "ButtonID:" + (action.is_string() ? action.get<std::string>() : action.dump()),
                     {"OK"});
  }
}

}  // namespace plumora
