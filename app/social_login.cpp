/*
 * Carries a login from the SDK's listener to the save record, the bonus and the friend list. A
 * login event stores the token, then starts up to two independent requests: the friend list over
 * HTTP and, when the record has no facebookID, the profile through the SDK. The profile reply may
 * end in the bonus celebration; the friends reply replaces the stored list. install() must have
 * run for SDK events to arrive here.
 */
#include "app/social_login.h"

#include <nlohmann/json.hpp>

#include "app/helpers.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/url_escape.h"
#include "dialogs/coin_shower.h"
#include "dialogs/dialog_queue.h"
#include "engine/alert.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/group.h"
#include "engine/http.h"
#include "engine/secret_box.h"
#include "model/player_model.h"
#include "platform/analytics.h"
#include "scenes/lobby.h"

namespace plumora {
namespace {

constexpr size_t kReplyBytes = 256 * 1024;

// A missing key, null or non-string gives nothing: an `id` sent as the number 42 is treated as
// absent.
std::optional<std::string> textField(const nlohmann::json& reply, const char* key) {
  auto it = reply.find(key);
  if (it == reply.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Too deep a text yields the same discarded value as invalid JSON, so callers need just one check.
nlohmann::json decode(const std::string& body) {
  if (eng::Files::jsonDepth(body) > eng::kMaxJsonDepth) return nlohmann::json::value_t::discarded;
  return nlohmann::json::parse(body, nullptr, false);
}

}  // namespace

SocialLogin::SocialLogin(SocialLoginServices services) : s_(std::move(services)) {}

// The pending HTTP callback and the SDK listener both capture `this`, so both are detached before
// the object goes.
SocialLogin::~SocialLogin() {
  s_.engine.http().cancel(friendsRequest_);
  s_.social.setListener({});
}

const std::vector<std::string>& SocialLogin::permissions() {
  static const std::vector<std::string> asked{"email", "user_friends"};
  return asked;
}

std::string SocialLogin::invitationMessage(int64_t base, const std::string& gameName) {
  return "Get " + Helpers::addThous(base) + " free coins when you download " + gameName + "!";
}

std::string SocialLogin::loginFailedMessage(const std::string& gameName) {
  return "Error logging in. Make sure you have allowed the game to use Facebook. Try going to Settings > Facebook "
         "and checking " +
         gameName + " is activated. \nIf you have other issues please use the 'Send us a message' button.";
}

void SocialLogin::install() {
  s_.social.setListener([this](const SocialEvent& e) { facebookListener(e); });
}

void SocialLogin::login() { s_.social.login(permissions()); }

void SocialLogin::relogin() {
  const GameSave& save = s_.model.record();
  if (save.fbLoggedIn.value_or("N") != "Y") return;
  // A token that does not open (another install's key, an altered record) asks again.
  std::string known;
  if (save.fbToken) known = s_.vault.unseal(*save.fbToken).value_or("");
  s_.social.login(permissions(), known);
}

void SocialLogin::facebookListener(const SocialEvent& event) {
  switch (event.kind) {
    case SocialEvent::Kind::session:
      if (event.phase == "login") {
        onLogin(event.token);
      } else if (event.phase == "logout") {
        s_.model.setSocialLogout();
        s_.engine.alerts().showAlert("Facebook", "You are now logged out.", {"OK"});
      } else if (event.phase == "loginFailed") {
        s_.engine.alerts().showAlert("Facebook", loginFailedMessage(s_.gameName), {"OK"});
      }
      break;
    case SocialEvent::Kind::request: onProfile(event); break;
    case SocialEvent::Kind::dialog: break;
  }
}

void SocialLogin::onLogin(const std::string& token) {
  // Comes first: getFbFriendList() puts this member in its address, and onProfile() seals it again
  // when the reply arrives.
  accessToken_ = token;
  s_.model.setSocialLogin(s_.vault.seal(token));
  s_.analytics.designEvent("Facebook:loggedIn");
  getFbFriendList();
  // A player whose record already has an ID skips the profile request, and with it the path to the
  // bonus.
  if (!s_.model.record().facebookID) s_.social.request("me", {{"fields", kProfileFields}});
}

void SocialLogin::onProfile(const SocialEvent& event) {
  if (event.isError || event.response.size() > kReplyBytes) return;
  const nlohmann::json reply = decode(event.response);
  if (reply.is_discarded() || !reply.is_object()) return;
  const auto id = textField(reply, "id");
  // The ID is required, while names and email may be absent and are passed on as nothing.
  if (!id || id->empty()) return;
  const bool first = s_.model.connectSocialProfile(*id, s_.vault.seal(accessToken_), textField(reply, "first_name"),
                                                   textField(reply, "last_name"), textField(reply, "email"));
  if (first) celebrateBonus();
}

void SocialLogin::celebrateBonus() {
  // The handle is weak and may by now refer to another kind of banner, so the type is checked and
  // only the connect banner is removed.
  if (auto banner = s_.menu.banner.lock(); banner && !banner->isRemoved() && banner->string("type") == "fbConnect")
    banner->removeSelf();
  s_.sound.playEffect("sfx/coin-drop");
  s_.sound.playEffect("sfx/coin-drop1");
  CoinShowerDef shower;
  shower.coins = kBonusCoins;
  coinShower(s_.engine, s_.registries, s_.screen, shower);
  s_.registries.timer(kBonusDialogsDelayMs, [this](eng::TimerEvent&) { s_.dialogs.processDialogs(); });
}

void SocialLogin::getFbFriendList() {
  // A second login would otherwise leave two requests running, with the older reply able to
  // overwrite the newer list.
  s_.engine.http().cancel(friendsRequest_);
  eng::HttpOptions options = s_.engine.http().defaults();
  options.maxBytes = kReplyBytes;
  friendsRequest_ = s_.engine.http().get(
      s_.apiBase + "v2.4/me/friends/?access_token=" + escapeURLComponent(accessToken_),
      [this](const eng::HttpResult& r) { onFriends(r); }, options);
}

void SocialLogin::onFriends(const eng::HttpResult& result) {
  friendsRequest_ = {};
  // An incomplete transfer keeps the stored list, whereas a complete reply without a `data` array
  // replaces it with an empty one.
  if (!result.complete) return;
  const nlohmann::json reply = decode(result.body);
  nlohmann::json friends = nlohmann::json::array();
  int count = 0;
  if (reply.is_object() && reply.contains("data") && reply["data"].is_array()) {
    for (const auto& entry : reply["data"]) {
      friends.push_back(entry);
      ++count;
    }
  }
  s_.model.setSocialFriends(std::move(friends));
  // One event per friend: three entries log three events.
  for (int i = 0; i < count; ++i) s_.analytics.designEvent("Facebook:hasFriends");
}

void SocialLogin::inviteFbFriends() {
  s_.social.showDialog("apprequests",
                       {{"app_id", s_.fbAppID}, {"message", invitationMessage(s_.model.base(), s_.gameName)}});
  // Logged once the dialog is requested; its outcome is ignored by facebookListener().
  s_.analytics.designEvent("Facebook:invitedFriends");
}

}  // namespace plumora
