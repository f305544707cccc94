// The social network as the game asks things of it, and the emulated SDK that
// answers on this machine: a login sheet the player (or a test) answers, an access
// token issued by the maker's server, and requests to the configured social API.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/alert.h"
#include "engine/handle.h"
#include "engine/http.h"

namespace plumora {

/// What the SDK reports to its listener, as the game's listener reads it.
struct SocialEvent {
  enum class Kind { session, request, dialog };
  Kind kind = Kind::session;
  std::string phase;     ///< session: "login", "logout", "loginFailed", "loginCancelled"
  std::string token;     ///< session "login": the access token
  bool isError = false;  ///< request: no usable reply
  std::string response;  ///< request: the reply's body
};

class SocialNetwork {
public:
  using Listener = std::function<void(const SocialEvent&)>;
  virtual ~SocialNetwork() = default;
  virtual void setListener(Listener listener) = 0;
  /// Starts a login asking for these permissions. With a token from an earlier login the
  /// session is taken up again without asking.
  virtual void login(const std::vector<std::string>& permissions, const std::string& knownToken = {}) = 0;
  virtual void logout() = 0;
  /// A Graph request ("me") with GET and these parameters; the reply comes as a request event.
  virtual void request(const std::string& path, const std::map<std::string, std::string>& params) = 0;
  /// Opens an SDK dialog ("apprequests") with these parameters; its closing is a dialog event.
  virtual void showDialog(const std::string& action, const std::map<std::string, std::string>& params) = 0;
};

struct EmulatedSocialConfig {
  std::string apiBase;  ///< ends in "/", e.g. "http://127.0.0.1:8765/social/"
  std::string account;  ///< the account the sheet logs in as
  std::string gameName;
};

/// The SDK as it behaves on a device, drawn with the engine's alerts so a headless run and
/// a test can answer it: the sheet's "Allow" asks the server for a token, "Cancel" ends
/// the login as cancelled.
class EmulatedSocial final : public SocialNetwork {
public:
  static constexpr const char* kSheetTitle = "Log in with Facebook";
  static constexpr const char* kAllow = "Allow";
  static constexpr const char* kCancel = "Cancel";
  static constexpr const char* kInviteTitle = "Invite Friends";
  static constexpr const char* kSend = "Send";

  EmulatedSocial(eng::Alerts& alerts, eng::Http& http, EmulatedSocialConfig config);
  ~EmulatedSocial() override;
  EmulatedSocial(const EmulatedSocial&) = delete;
  EmulatedSocial& operator=(const EmulatedSocial&) = delete;

  void setListener(Listener listener) override { listener_ = std::move(listener); }
  void login(const std::vector<std::string>& permissions, const std::string& knownToken = {}) override;
  void logout() override;
  void request(const std::string& path, const std::map<std::string, std::string>& params) override;
  void showDialog(const std::string& action, const std::map<std::string, std::string>& params) override;

  /// Answers the open login sheet as the player would; false when none is open.
  bool answerSheet(bool allow);
  /// The permissions of every login asked for in this run.
  std::vector<std::vector<std::string>> loginRequests;
  /// The parameters of every dialog opened in this run.
  std::vector<std::map<std::string, std::string>> dialogs;

private:
  void report(SocialEvent event);
  void onSheet(bool allow);

  eng::Alerts& alerts_;
  eng::Http& http_;
  EmulatedSocialConfig config_;
  Listener listener_;
  std::string token_;  ///< the session's
  eng::AlertHandle sheet_{}, dialog_{};
  std::vector<eng::RequestId> requests_;
};

}  // namespace plumora
