/*
 * Plays the part of a social SDK, with alerts for its login sheet and dialogs and HTTP calls for
 * its tokens and replies, and reports outcomes to one listener. Allowing the sheet posts the
 * account to the server, and the token in the reply stays in token_, which later requests carry
 * until logout() clears it. The alert and HTTP callbacks capture this, so their handles and ids
 * are kept for the destructor to cancel.
 */
#include "platform/social.h"

#include <nlohmann/json.hpp>

#include "app/url_escape.h"
#include "engine/alert.h"
#include "engine/http.h"

namespace plumora {

// The alerts and HTTP client are held by reference and used again in the destructor, so both must
// outlive this object.
EmulatedSocial::EmulatedSocial(eng::Alerts& alerts, eng::Http& http, EmulatedSocialConfig config)
    : alerts_(alerts), http_(http), config_(std::move(config)) {}

EmulatedSocial::~EmulatedSocial() {
  // Closing the sheets below reports nothing to a listener that may be gone.
  listener_ = {};
  for (auto id : requests_) http_.cancel(id);
  alerts_.cancelAlert(sheet_);
  alerts_.cancelAlert(dialog_);
}

void EmulatedSocial::report(SocialEvent event) {
  if (listener_) listener_(event);
}

void EmulatedSocial::login(const std::vector<std::string>& permissions, const std::string& knownToken) {
  loginRequests.push_back(permissions);
  if (!knownToken.empty()) {
    // A session from an earlier launch: the SDK hands it back without a sheet.
    token_ = knownToken;
    report({SocialEvent::Kind::session, "login", knownToken});
    return;
  }
  // A login asked for while the sheet is up is recorded in loginRequests but opens no second sheet
  // and reports nothing itself.
  if (alerts_.activeAlert().title == kSheetTitle) return;
  std::string asked;
  for (const auto& p : permissions) asked += (asked.empty() ? "" : ", ") + p;
  sheet_ = alerts_.showAlert(kSheetTitle, config_.gameName + " would like to receive: " + asked + ".",
                             {kCancel, kAllow}, [this](const eng::AlertEvent& e) { onSheet(e.label == kAllow); });
}

bool EmulatedSocial::answerSheet(bool allow) {
  // The invite dialog has a "Cancel" button too, so the title is checked before pressing anything.
  if (alerts_.activeAlert().title != kSheetTitle) return false;
  return alerts_.pressAlertButton(allow ? kAllow : kCancel);
}

void EmulatedSocial::onSheet(bool allow) {
  sheet_ = {};
  if (!allow) return report({SocialEvent::Kind::session, "loginCancelled"});
  const std::string body = nlohmann::json{{"account", config_.account}}.dump();
  requests_.push_back(
      http_.post(config_.apiBase + "oauth/access_token", body, "application/json", [this](const eng::HttpResult& r) {
        // Parsing is told not to throw: a malformed body gives a discarded value, which is no
        // object, and so ends as "loginFailed" like a failed request.
        const auto reply = r.ok ? nlohmann::json::parse(r.body, nullptr, false) : nlohmann::json{};
        if (reply.is_object() && reply.contains("access_token") && reply["access_token"].is_string()) {
          token_ = reply["access_token"].get<std::string>();
          return report({SocialEvent::Kind::session, "login", token_});
        }
        report({SocialEvent::Kind::session, "loginFailed"});
      }));
}

void EmulatedSocial::logout() {
  token_.clear();
  report({SocialEvent::Kind::session, "logout"});
}

void EmulatedSocial::request(const std::string& path, const std::map<std::string, std::string>& params) {
  std::string query;
  // A copy, because params is const; the session's token replaces an access_token the caller
  // passed. The map keeps keys sorted, so fields=name with token T gives
  // "?access_token=T&fields=name".
  auto withToken = params;
  // The SDK signs its requests with the session's token.
  if (!token_.empty()) withToken["access_token"] = token_;
  for (const auto& [key, value] : withToken)
    query += (query.empty() ? "?" : "&") + escapeURLComponent(key) + "=" + escapeURLComponent(value);
  requests_.push_back(http_.get(config_.apiBase + "v2.4/" + path + query, [this](const eng::HttpResult& r) {
    SocialEvent event{SocialEvent::Kind::request};
    event.isError = !r.ok;
    event.response = r.body;
    report(event);
  }));
}

void EmulatedSocial::showDialog(const std::string& action, const std::map<std::string, std::string>& params) {
  dialogs.push_back(params);
  dialogs.back()["action"] = action;
  auto message = params.find("message");
  // Either button gives the same dialog event, so the listener can't tell "Send" from "Cancel".
  dialog_ = alerts_.showAlert(kInviteTitle, message == params.end() ? "" : message->second, {kCancel, kSend},
                              [this](const eng::AlertEvent&) {
                                dialog_ = {};
                                report({SocialEvent::Kind::dialog});
                              });
}

}  // namespace plumora
