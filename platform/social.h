// The social network as the game asks things of it. Until the emulated SDK is part
// of the game, a stand-in takes the requests and remembers them.
#pragma once

#include <string>
#include <vector>

namespace plumora {

class SocialNetwork {
public:
  virtual ~SocialNetwork() = default;
  /// Starts a login asking for these permissions.
  virtual void login(const std::vector<std::string>& permissions) = 0;
};

/// Takes login requests and does nothing with them but keep them.
class SocialStandIn final : public SocialNetwork {
public:
  void login(const std::vector<std::string>& permissions) override { loginRequests.push_back(permissions); }
  std::vector<std::vector<std::string>> loginRequests;
};

}  // namespace plumora
