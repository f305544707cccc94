// The game's side of the social network (`facebookListener`): login, logout and a
// failed login, the profile that pays the one-time connection bonus, the friend
// list that raises the daily wheel, the invitation, and the relogin at launch.
// The access token lives in memory for the run and in the save record only sealed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/http.h"
#include "platform/social.h"

namespace eng {
class Engine;
class SecretBox;
}  // namespace eng

namespace plumora {

class Analytics;
class DialogQueue;
class PlayerModel;
class Registries;
class Sound;
struct LobbyState;
struct ScreenMetrics;

struct SocialLoginServices {
  eng::Engine& engine;
  Registries& registries;
  const ScreenMetrics& screen;
  Sound& sound;
  PlayerModel& model;
  Analytics& analytics;
  SocialNetwork& social;
  DialogQueue& dialogs;
  LobbyState& menu;
  const eng::SecretBox& vault;
  std::string apiBase;  ///< the social API, ending in "/"
  std::string fbAppID;
  std::string gameName;
};

class SocialLogin {
public:
  static constexpr double kBonusDialogsDelayMs = 3000;
  static constexpr int kBonusCoins = 120;
  static constexpr const char* kProfileFields = "id,name,first_name,last_name,email";

  explicit SocialLogin(SocialLoginServices services);
  ~SocialLogin();
  SocialLogin(const SocialLogin&) = delete;
  SocialLogin& operator=(const SocialLogin&) = delete;

  /// The permissions every login asks for.
  static const std::vector<std::string>& permissions();
  /// "Get 1,000,000 free coins when you download {game}!"
  static std::string invitationMessage(int64_t base, const std::string& gameName);
  /// The alert of a failed login, naming the game.
  static std::string loginFailedMessage(const std::string& gameName);

  /// Listens to the SDK; call once.
  void install();
  /// A login from a banner or the login dialog.
  void login();
  /// At launch: logs in again when the record says the player is logged in.
  void relogin();
  void facebookListener(const SocialEvent& event);
  void getFbFriendList();
  void inviteFbFriends();

  /// `access_token`: the token of this run's login (empty until one).
  const std::string& accessToken() const { return accessToken_; }

private:
  void onLogin(const std::string& token);
  void onProfile(const SocialEvent& event);
  void onFriends(const eng::HttpResult& result);
  void celebrateBonus();

  SocialLoginServices s_;
  std::string accessToken_;
  eng::RequestId friendsRequest_{};
};

}  // namespace plumora
