// The game network (Game Center on Apple devices) as this machine offers it: an
// emulated service that signs the local player in shortly after it is initialised
// and answers "loadLocalPlayer" with the player's alias. Replies come on later
// frames, as the platform's do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/handle.h"

namespace eng {
class Timers;
}

namespace plumora {

struct GameNetworkEvent {
  std::string type;     ///< "showSignIn", "init" (the sign-in result), "loadLocalPlayer"
  nlohmann::json data;  ///< null when the event carries none
};

class GameNetwork {
public:
  using Callback = std::function<void(const GameNetworkEvent&)>;
  virtual ~GameNetwork() = default;
  virtual void init(const std::string& provider, Callback callback) = 0;
  virtual void request(const std::string& command, Callback callback) = 0;
};

class EmulatedGameCenter final : public GameNetwork {
public:
  static constexpr const char* kAlias = "Local Player";

  explicit EmulatedGameCenter(eng::Timers& timers) : timers_(timers) {}
  ~EmulatedGameCenter() override;
  EmulatedGameCenter(const EmulatedGameCenter&) = delete;
  EmulatedGameCenter& operator=(const EmulatedGameCenter&) = delete;

  void init(const std::string& provider, Callback callback) override;
  void request(const std::string& command, Callback callback) override;
  /// Providers initialised in this run.
  std::vector<std::string> initialised;

private:
  void later(Callback callback, GameNetworkEvent event);
  eng::Timers& timers_;
  std::vector<eng::TimerHandle> pending_;
};

}  // namespace plumora
