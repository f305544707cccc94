/*
 * Posts tags and a device registration as JSON, polls for queued notifications and hands them to
 * one handler. registerForNotifications() makes the token, posts it and starts the repeating poll;
 * poll() does nothing without that token. Notifications reach the handler through deliver(), which
 * keeps them in held_ until init() sets one. Network and timer callbacks hold `this`, so the
 * destructor cancels what is still running.
 */
#include "platform/push.h"

#include <fstream>
#include <memory>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/random.h"
#include "engine/timer.h"

namespace plumora {

std::optional<PushNotification> PushNotification::fromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  PushNotification n;
  // Only a non-object is refused: a missing or mistyped message stays empty and such data stays
  // null.
  if (auto m = j.find("message"); m != j.end() && m->is_string()) n.message = m->get<std::string>();
  if (auto d = j.find("data"); d != j.end() && d->is_object()) n.data = *d;
  return n;
}

std::optional<PushNotification> readNotificationFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte over the 64 KB limit, so a file that is too long reads as 65,537 bytes and is told
  // from one that just fits.
  std::string text(64 * 1024 + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > 64 * 1024 || eng::Files::jsonDepth(text) > eng::kMaxJsonDepth) return std::nullopt;
  // With exceptions off, bad JSON parses to a discarded value, which is not an object and so
  // yields nothing.
  return PushNotification::fromJson(nlohmann::json::parse(text, nullptr, false));
}

std::vector<PushNotification> parsePollReply(const std::string& body) {
  std::vector<PushNotification> notifications;
  if (eng::Files::jsonDepth(body) > eng::kMaxJsonDepth) return notifications;
  const auto reply = nlohmann::json::parse(body, nullptr, false);
  if (!reply.is_object()) return notifications;
  const auto list = reply.find("notifications");
  if (list == reply.end() || !list->is_array()) return notifications;
  for (const auto& entry : *list)
    if (auto n = PushNotification::fromJson(entry)) notifications.push_back(std::move(*n));
  return notifications;
}

PushService::PushService(eng::Engine& engine, std::string address) : engine_(engine), address_(std::move(address)) {}

PushService::~PushService() {
  for (auto id : requests_) engine_.http().cancel(id);
  engine_.http().cancel(pollId_);
  engine_.timers().cancel(pollTimer_);
}

void PushService::init(const std::string&, Handler handler) {
  handler_ = std::move(handler);
  // deliver() adds to held_ when the handler is empty, so the loop runs over a list moved out of
  // it.
  auto held = std::move(held_);
  held_.clear();
  for (const auto& n : held) deliver(n, false);
}

void PushService::sendTags(const std::string& deviceID, const std::map<std::string, nlohmann::json>& tags) {
  nlohmann::json body = {{"deviceID", deviceID}, {"tags", nlohmann::json::object()}};
  for (const auto& [tag, value] : tags) body["tags"][tag] = value;
  ++tagPosts_;
  post("pushTags", body);
}

void PushService::registerForNotifications(const std::string& deviceID, TokenListener onToken) {
  // The emulated service hands out a device token at once, as a device would after asking.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 64; ++i) token += kHex[engine_.random().random(0, 15)];
  deviceID_ = deviceID;
  token_ = token;
  // What waits on the server is asked for once the server knows the token.
  post("pushRegister", nlohmann::json{{"deviceID", deviceID}, {"token", token}}, [this] { poll(); });
  if (onToken) onToken(token);
  // A repeated registration would otherwise leave two timers polling.
  engine_.timers().cancel(pollTimer_);
  pollTimer_ = engine_.timers().performWithDelay(
      kPollMs, [this](eng::TimerEvent&) { poll(); }, 0);
}

void PushService::stopPolling() {
  engine_.timers().cancel(pollTimer_);
  pollTimer_ = {};
  engine_.http().cancel(pollId_);
  pollId_ = {};
  // Without a token, a poll() still due from the registration's reply does nothing.
  token_.clear();
}

void PushService::poll() {
  if (token_.empty() || pollId_) return;
  const std::string body = nlohmann::json{{"deviceID", deviceID_}, {"token", token_}}.dump();
  eng::HttpOptions options = engine_.http().defaults();
  options.maxBytes = 256 * 1024;
  pollId_ = engine_.http().post(
      address_ + "pushPoll", body, "application/json",
      [this](const eng::HttpResult& r) {
        // Cleared on failure too, or poll() would take this one as still running and send no more.
        pollId_ = {};
        if (!r.ok) return;
        for (const auto& n : parsePollReply(r.body)) deliver(n, true);
      },
      options);
}

// The id is known only once the HTTP call has returned, yet the callback needs it to take itself
// off requests_, so both share it through a pointer.
void PushService::post(const std::string& path, const nlohmann::json& body, std::function<void()> then) {
  // Each post forgets itself when answered, so what is left is what still runs.
  auto id = std::make_shared<eng::RequestId>();
  *id = engine_.http().post(address_ + path, body.dump(), "application/json",
                            [this, id, then = std::move(then)](const eng::HttpResult&) {
                              std::erase(requests_, *id);
                              if (then) then();
                            });
  requests_.push_back(*id);
}

void PushService::deliver(const PushNotification& notification, bool active) {
  if (!handler_) {
    held_.push_back(notification);
    return;
  }
  handler_(notification, active);
}

}  // namespace plumora
