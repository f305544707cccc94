// The game's answers to the platform: the lifecycle events, the update notice
// that completes the start, and the screenshot key.
#include <cctype>

#include "app/game.h"
#include "app/update_notice.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/native.h"

namespace plumora {
namespace {

constexpr const char* kUpdateFile = "updates.txt";

// The model name comes from the system or the save file: keep it a plain file name.
std::string fileNamePart(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += (std::isalnum(c) || c == '%' || c == '-' || c == '_') ? static_cast<char>(c) : '_';
  return out;
}

}  // namespace

void Game::onSystemEvent(const eng::SystemEvent& event) {
  switch (event.type) {
    case eng::SystemEventType::applicationStart:
      privateStats.add("Visits", 1, "dynamic");
      if (options.launchNotification) push.deliver(*options.launchNotification, false);
      registries.removeNotificationObjects();
      updateStreak();
      if (!gameSave.facebookID) {
        dialogs.append({FacebookLoginDialog{}, 1});
      }
      if (!privateStats.get("Purchases")) {
        model.startFirstPurchaseOffer();
        // The offer is queued once its dialog is part of the game; its time runs from here anyway.
        if (dialogs.hasTemplate(DialogType::firstPurchase)) dialogs.append({FirstPurchaseDialog{}, 10});
      }
      break;
    case eng::SystemEventType::applicationResume:
      coldStart = false;
      privateStats.add("Visits", 0.25, "dynamic");
      registries.removeNotificationObjects();
      break;
    case eng::SystemEventType::applicationSuspend:
    case eng::SystemEventType::applicationExit:
      pushNotifications.reportBalance();
      analytics.flush();
      // A suspended game may be ended without another word: what it saved goes to disk now.
      engine.files().flush();
      break;
  }
}

void Game::checkUpdateFile() {
  const std::string url = gameURL + updateNoticePath(gamePlatform, gameVersion, gameSave.group, engine.now());
  eng::HttpOptions options = engine.http().defaults();
  options.maxBytes = NoticeLimits::kFileBytes;
  noticeRequest_ = engine.http().download(
      url, engine.files().path(kUpdateFile), [this](const eng::HttpResult& result) { onUpdateNotice(result.ok); },
      options);
}

void Game::onUpdateNotice(bool downloaded) {
  // A file left from an earlier launch is not read when this launch's download failed.
  if (downloaded) {
    if (auto text = engine.files().readText(kUpdateFile, eng::BaseDir::documents, NoticeLimits::kFileBytes)) {
      UpdateNotice notice = parseUpdateNotice(*text);
      updateData = std::move(notice.updateData);
      updateTitle = std::move(notice.updateTitle);
      updateContent = std::move(notice.updateContent);
      updateLink = std::move(notice.updateLink);
    }
  }
  if (updateTitle && coldStart) {
    noticeAlert_ = engine.alerts().showAlert(*updateTitle, updateContent.value_or(""), {"No thanks", "OK"},
                                             [this](const eng::AlertEvent& e) {
                                               if (e.label == "OK" && updateLink) engine.native().openURL(*updateLink);
                                             });
  }
  firstVisitRebasing();
}

void Game::addScreenshotKey() {
  keyListener_ = engine.runtime().addKeyListener([this](const eng::KeyEvent& e) {
    if (e.keyName == "s" && e.phase == eng::KeyPhase::up) saveScreenshot();
    return false;
  });
}

void Game::saveScreenshot() {
  auto group = captureGroup.lock();
  if (!group || group->isRemoved()) return;
  const std::string name = fileNamePart(gameSave.phoneModel) + std::to_string(engine.now()) + ".jpg";
  engine.display().captureJpeg(engine.files().path(name).string(), group);
}

}  // namespace plumora
