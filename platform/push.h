// The push service as it works on this machine: tags and the registration go to
// the configured push address; a notification arrives at launch (from a file) or
// while running (a script step), and is handed to the game's handler as the
// platform would hand it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/handle.h"
#include "engine/http.h"

namespace eng {
class Engine;
}

namespace plumora {

/// An opened notification: its message and the additional data (an object, or null).
struct PushNotification {
  std::string message;
  nlohmann::json data;
  /// {"message": "...", "data": {...}}; nothing when it is not that shape.
  static std::optional<PushNotification> fromJson(const nlohmann::json& j);
};

/// A notification kept as JSON in a file (at most 64 KB); nothing when it cannot be read.
std::optional<PushNotification> readNotificationFile(const std::string& path);

/// The notifications of the push server's poll reply, {"notifications": [{...}, ...]} in
/// the order queued; entries not of a notification's shape are skipped, and a reply not
/// of that shape yields none.
std::vector<PushNotification> parsePollReply(const std::string& body);

class PushService {
public:
  using Handler = std::function<void(const PushNotification&, bool active)>;
  using TokenListener = std::function<void(const std::string& token)>;

  /// `address` ends in "/": tags go to {address}pushTags, registrations to {address}pushRegister.
  PushService(eng::Engine& engine, std::string address);
  ~PushService();
  PushService(const PushService&) = delete;
  PushService& operator=(const PushService&) = delete;

  /// The service's set-up: the handler of opened notifications.
  void init(const std::string& appID, Handler handler);
  void sendTags(const std::string& deviceID, const std::map<std::string, nlohmann::json>& tags);
  /// Game time between two looks for notifications queued on the server.
  static constexpr double kPollMs = 30000;

  /// Registers the device; the token comes back through the listener. From then on the
  /// service looks for queued notifications at once and every kPollMs.
  void registerForNotifications(const std::string& deviceID, TokenListener onToken);
  /// Asks the server for what is queued for this device now.
  void poll();
  /// Stops looking for queued notifications until the next registration.
  void stopPolling();
  /// A notification the player opened; held until init() when it comes first.
  void deliver(const PushNotification& notification, bool active);

  /// True while a tag or registration post is on its way.
  bool sending() const { return !requests_.empty(); }

  /// Tag posts handed to the network in this run.
  int tagPosts() const { return tagPosts_; }

private:
  void post(const std::string& path, const nlohmann::json& body, std::function<void()> then = {});

  eng::Engine& engine_;
  std::string address_;
  Handler handler_;
  std::vector<PushNotification> held_;
  std::vector<eng::RequestId> requests_;
  std::string deviceID_, token_;
  eng::RequestId pollId_{};
  eng::TimerHandle pollTimer_{};
  int tagPosts_ = 0;
};

}  // namespace plumora
