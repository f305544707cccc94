// The lobby's menu button: a pop-up menu under the button with the maker's other
// games, the store rating, the feedback mail and the restore of earlier purchases.
#include "app/game.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/native.h"
#include "scenes/lobby.h"

namespace plumora::lobby {
namespace {

constexpr double kMenuWidth = 320;
constexpr double kRowHeight = 65;
constexpr double kArrowOffset = 35;
constexpr double kFontSize = 20;
constexpr double kDropBelow = 85;  // below the button's centre, at the bar's scale
constexpr double kBarWidth = 1365;
constexpr const char* kFeedbackCopy = "feedback/gameSave.json";

std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

void openMenu(Game& game, const eng::ObjRef& menuBtn) {
  auto ui = game.menu.ui.lock();
  if (!ui || ui->isRemoved()) return;
  press(game);
  std::vector<PopupMenuEntry> entries;
  entries.push_back({"More free games", std::nullopt, [&game] {
                       const std::string& page =
                           game.settings.text(game.device.isApple ? "developerPageURLiOS" : "developerPageURLAndroid");
                       game.engine.native().openURL(page);
                     }});
  entries.push_back({"Rate the game", std::nullopt, [&game] {
                       eng::StoreRatingRequest rating;
                       rating.iOSAppId = game.appID;
                       rating.supportedAndroidStores = {"google"};
                       game.engine.native().requestStoreRating(rating);
                     }});
  entries.push_back({"Send feedback", std::nullopt, [&game] { sendFeedback(game); }});
  // Restoring asks the store layer, which is not part of the game yet: until it is, the entry
  // only closes the menu.
  entries.push_back({"Restore purchases", std::nullopt, [] {}});

  const double height = static_cast<double>(entries.size()) * kRowHeight;
  auto menu = game.dialog2.newPopupMenu(ui, kMenuWidth, height, ArrowSide::top, kArrowOffset, {1, 1, 1, 1},
                                        std::move(entries), kRowHeight, kFontSize, true);
  auto group = menu->group();
  ui->insert(group);
  const double scale = game.screen.w / kBarWidth;
  group->x = menuBtn->x * scale + game.screen.centerX - kArrowOffset;
  group->y = menuBtn->y * scale + kDropBelow * scale;
  game.menu.popupMenu = menu;
}

void sendFeedback(Game& game) {
  eng::Files& files = game.engine.files();
  // The player's record goes along, but never the social network's access token.
  nlohmann::json record = game.gameSave.toJson();
  record.erase("fbToken");
  files.makeDirs("feedback");
  const bool copied = files.writeJsonAtomic(kFeedbackCopy, record);

  eng::MailDef mail;
  mail.to = {game.settings.text("supportEmail")};
  mail.subject = game.gameName + " Feedback";
  mail.isBodyHtml = true;
  mail.body = "<i>Version: " + escapeHtml(game.gameVersion + game.gameSave.group) + "</i><br/>" +
              "<i>Device: " + escapeHtml(game.gameSave.phoneModel) + "</i><br/>" +
              "<br/><br/><b>Please provide your feedback:</b>";
  if (copied) mail.attachments.push_back({kFeedbackCopy, eng::BaseDir::documents, "application/json"});
  mail.attachments.push_back({"gameStats.json", eng::BaseDir::documents, "application/json"});
  mail.attachments.push_back({"gameStatsPrivate.json", eng::BaseDir::documents, "application/json"});
  game.engine.native().composeMail(mail);
  // The composer keeps its own copies of the attachments.
  files.remove(kFeedbackCopy);
}

}  // namespace plumora::lobby
