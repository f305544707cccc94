// The lobby's menu button: a pop-up menu under the button with the maker's other
// games, the store rating, the feedback mail, the restore of earlier purchases and the
// settings screen.
#include "app/button_feedback.h"
#include "app/colors.h"
#include "app/device.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/settings.h"
#include "app/sound.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/popup_menu.h"
#include "dialogs/settings_screen.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/native.h"
#include "model/player_model.h"
#include "platform/social.h"
#include "scenes/level_bar.h"
#include "scenes/lobby.h"
#include "scenes/lobby_services.h"
#include "scenes/machine_download.h"
#include "scenes/piggy_bank.h"
#include "scenes/play_selection.h"
#include "shop/purchases.h"
#include "slots/jackpots.h"

namespace plumora::lobby {
namespace {

constexpr double kMenuWidth = 320;
constexpr double kRowHeight = 65;
// Used twice: it is handed to the pop-up for its arrow and subtracted from the menu's x. Both must
// change together for the arrow to stay at the button.
constexpr double kArrowOffset = 35;
constexpr double kFontSize = 20;
constexpr double kDropBelow = 85;  // below the button's centre, at the bar's scale
// Design width that turns the button's coordinates into screen units.
constexpr double kBarWidth = 1365;
// Temporary: written just before the mail is composed and removed right after.
constexpr const char* kFeedbackCopy = "feedback/gameSave.json";

// Works through the text once, character by character, so the ampersands it adds are not escaped
// again: A<B & C becomes A&lt;B &amp; C.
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

// Does nothing, not even the press feedback, when the ui group is gone. The entries' actions run
// later and hold services by reference, so services must outlive the menu.
void openMenu(LobbyServices& services, const eng::ObjRef& menuBtn) {
  auto ui = services.menu.ui.lock();
  if (!ui || ui->isRemoved()) return;
  press(services);
  std::vector<PopupMenuEntry> entries;
  entries.push_back({"More free games", std::nullopt, [&services] {
                       const std::string& page = services.settings.text(
                           services.device.isApple ? "developerPageURLiOS" : "developerPageURLAndroid");
                       services.engine.native().openURL(page);
                     }});
  entries.push_back({"Rate the game", std::nullopt, [&services] {
                       eng::StoreRatingRequest rating;
                       rating.iOSAppId = services.appID;
                       rating.supportedAndroidStores = {"google"};
                       services.engine.native().requestStoreRating(rating);
                     }});
  entries.push_back({"Send feedback", std::nullopt, [&services] { sendFeedback(services); }});
  entries.push_back({"Restore purchases", std::nullopt, [&services] { services.purchases.restore(); }});
  entries.push_back({"Settings", std::nullopt, [&services] { openSettings(services.dialogs); }});

  // Taken before the entries are moved into the pop-up, after which their count could not be
  // relied on. Five entries of 65 give 325.
  const double height = static_cast<double>(entries.size()) * kRowHeight;
  auto menu = services.dialog2.newPopupMenu(ui, kMenuWidth, height, ArrowSide::top, kArrowOffset, {1, 1, 1, 1},
                                            std::move(entries), kRowHeight, kFontSize, true);
  auto group = menu->group();
  ui->insert(group);
  const double scale = services.screen.w / kBarWidth;
  // The button's x is counted from the screen's centre in design units. On a screen 2730 wide the
  // scale is 2, so with centerX 1365 a button at 600 gives 1200 + 1365 - 35 = 2530.
  group->x = menuBtn->x * scale + services.screen.centerX - kArrowOffset;
  // At the same scale, a button at y 0 puts the menu at 170.
  group->y = menuBtn->y * scale + kDropBelow * scale;
  services.menu.popupMenu = menu;
}

// The order matters: the copy must be on disk before the composer is opened and may be removed
// only afterwards.
void sendFeedback(LobbyServices& services) {
  eng::Files& files = services.engine.files();
  // The player's record goes along, but never the social network's access token.
  nlohmann::json record = services.gameSave.toJson();
  // Erased from the JSON copy only; the running game's save keeps its token.
  record.erase("fbToken");
  // The copy lies in a folder of its own, which has to exist before the write.
  files.makeDirs("feedback");
  // A failed write does not stop the mail; it goes out without the record but with the two stats
  // files.
  const bool copied = files.writeJsonAtomic(kFeedbackCopy, record);

  eng::MailDef mail;
  mail.to = {services.settings.text("supportEmail")};
  mail.subject = services.gameName + " Feedback";
  mail.isBodyHtml = true;
  // The body is sent as HTML, so the version and phone model are escaped to appear as plain text.
  // The save's group follows the version directly, with no separator.
  mail.body = "<i>Version: " + escapeHtml(services.gameVersion + services.gameSave.group) + "</i><br/>" +
              "<i>Device: " + escapeHtml(services.gameSave.phoneModel) + "</i><br/>" +
              "<br/><br/><b>Please provide your feedback:</b>";
  if (copied) mail.attachments.push_back({kFeedbackCopy, eng::BaseDir::documents, "application/json"});
  mail.attachments.push_back({"gameStats.json", eng::BaseDir::documents, "application/json"});
  mail.attachments.push_back({"gameStatsPrivate.json", eng::BaseDir::documents, "application/json"});
  services.engine.native().composeMail(mail);
  // The composer keeps its own copies of the attachments.
  files.remove(kFeedbackCopy);
}

}  // namespace plumora::lobby
