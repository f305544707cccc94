/*
 * Answers game network calls from zero-delay timers, not inside the call itself, and cancels what
 * is still waiting when it is destroyed.
 */
#include "platform/game_network.h"

#include "engine/timer.h"

namespace plumora {

EmulatedGameCenter::~EmulatedGameCenter() {
  for (auto h : pending_) timers_.cancel(h);
}

void EmulatedGameCenter::later(Callback callback, GameNetworkEvent event) {
  if (!callback) return;
  pending_.push_back(timers_.performWithDelay(
      0, [callback = std::move(callback), event = std::move(event)](eng::TimerEvent&) { callback(event); }));
}

void EmulatedGameCenter::init(const std::string& provider, Callback callback) {
  initialised.push_back(provider);
  later(callback, {"showSignIn", nullptr});
  later(callback, {"init", true});
}

void EmulatedGameCenter::request(const std::string& command, Callback callback) {
  // Other commands get no reply, so a caller must not wait for one.
  if (command == "loadLocalPlayer") later(callback, {"loadLocalPlayer", {{"alias", kAlias}}});
}

}  // namespace plumora
