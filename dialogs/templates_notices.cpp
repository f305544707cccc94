// The small notices: purchase successful, the social-login bonus, the rating
// request and the jackpot's minimum bet.
#include <memory>
#include <string>

#include "app/button_feedback.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/theme.h"
#include "dialogs/templates.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "engine/native.h"
#include "model/player_model.h"
#include "platform/analytics.h"
#include "platform/social.h"
#include "slots/jackpots.h"

namespace plumora {
namespace {

// Returns a copy of the entry, so a caller keeps nothing that points into the list. An id below 0
// or past the end gives nullopt, and callers treat that as having no jackpot.
std::optional<JackpotEntry> jackpotAt(const Jackpots& jackpots, int id) {
  const auto& list = jackpots.jackpotData;
  if (id < 0 || static_cast<size_t>(id) >= list.size()) return std::nullopt;
  return list[static_cast<size_t>(id)];
}

/// A group taking the taps of everything in it (the panel of a notice).
eng::GroupRef panel(const DialogServices& services, const eng::GroupRef& host, const std::string& name) {
  auto group = services.engine.display().newGroup(host);
  group->name = name;
  return group;
}

/// Icon and amount side by side, the pair centred on the line's position.
class AmountLine {
public:
  // Builds the pair but does not place it: icon and text both start at 0 inside the group, and
  // set() must run once before the line looks right. A missing width or gap counts as 0.
  AmountLine(const DialogServices& services, const eng::GroupRef& parent, const std::string& themePath,
             const std::string& name) {
    const Theme& theme = services.theme;
    width_ = theme.number(themePath + ".width", 0);
    gap_ = theme.number(themePath + ".gap", 0);
    group = services.engine.display().newGroup(parent);
    group->name = name;
    group->x = theme.number(themePath + ".x", 0);
    group->y = theme.number(themePath + ".y", 0);
    ThemePicture pic = theme.picture(themePath + ".icon");
    // The group already stands at the line's position and set() works out the icon's x, so an
    // offset from the icon's own theme entry would push the pair off centre.
    pic.x = pic.y = 0;
    icon_ = dialogParts::picture(services, group, pic);
    icon_->xScale = icon_->yScale = theme.number(themePath + ".icon.scale", 1);
    text_ = dialogParts::text(services, group, themePath, "");
    text_->name = name + ".text";
    // text() placed the text at the same theme position the group has; without this reset the
    // offset would count twice.
    text_->x = text_->y = 0;
    // With the anchor at the left edge, set() can give x as the point where the text begins.
    text_->anchorX = 0;
  }

  // Can be called again for each new amount. With width 360, gap 14 and a 70 wide icon, the text
  // may take 276. A text 200 wide makes a total of 284, so the icon's centre goes to -107 and the
  // text starts at -58 and ends at 142.
  void set(int64_t amount) {
    text_->setText(Helpers::addThous(amount));
    // Back to full size before fitting, so that a scale left from an earlier, longer amount does
    // not carry over to this one.
    text_->xScale = text_->yScale = 1;
    const double iconW = icon_->width() * icon_->xScale;
    // A width of 0 means no limit; the theme's bet line gives none and is shown unfitted.
    if (width_ > 0) Helpers::checkWidth(*text_, width_ - iconW - gap_, 0, true);
    const double total = iconW + gap_ + text_->width() * text_->xScale;
    icon_->x = -total / 2 + iconW / 2;
    text_->x = -total / 2 + iconW + gap_;
  }

  eng::GroupRef group;

private:
  std::shared_ptr<eng::Image> icon_;
  std::shared_ptr<eng::Text> text_;
  double width_ = 0, gap_ = 0;
};

}  // namespace

void DialogTemplates::purchaseSuccessful(const HostRef& host, const DialogEntry& entry) {
  const DialogServices& services = services_;
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.purchase";
  auto box = panel(services, g, "purchase.panel");
  dialogParts::picture(services, box, t);
  auto amount =
      dialogParts::text(services, box, t + ".text", Helpers::addThous(entry.as<PurchaseSuccessfulDialog>().amount));
  amount->name = "purchase.amount";
  // The amount grows to the right from its x: with the theme's x of -120 and width of 300 it has
  // the room up to 180.
  amount->anchorX = 0;
  Helpers::checkWidth(*amount, services.theme.number(t + ".text.width"), 0, true);
  // Held weakly, so that the panel's listener does not keep the host alive; a tap after the host
  // is gone does nothing.
  std::weak_ptr<DialogHost> weak = host;
  box->addTapListener([weak](eng::TapEvent&) {
    if (auto h = weak.lock()) h->closeDialog(false);
    return true;
  });
}

// The whole panel is the login button, and the close picture on it is the only way to decline.
// Both handlers check closing(), so a second tap during the closing neither logs another event nor
// starts another login.
void DialogTemplates::fbLogin(const HostRef& host, const DialogEntry&) {
  const DialogServices& services = services_;
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.fbLogin";
  auto box = panel(services, g, "fbLogin.panel");
  dialogParts::picture(services, box, t);
  auto amount = dialogParts::text(services, box, t + ".text", Helpers::addThous(services.model.facebookBonus()));
  amount->name = "fbLogin.amount";
  Helpers::checkWidth(*amount, services.theme.number(t + ".text.width"), 0, true);
  std::weak_ptr<DialogHost> weak = host;
  // The services are captured by reference here and in the other notices, so they must outlive the
  // dialog's listeners.
  box->addTapListener([&services, weak](eng::TapEvent&) {
    auto h = weak.lock();
    if (!h || h->closing()) return true;
    services.analytics.designEvent("Dialogs:facebook login:ok");
    services.sound.playEffect("sfx/slot-press");
    // What is queued behind waits: the login flow shows it once the bonus is credited.
    h->closeDialog();
    services.social.login({"email", "user_friends"});
    return true;
  });
  auto close = dialogParts::picture(services, box, t + ".close");
  close->name = "fbLogin.close";
  services.buttonFeedback.attach(close);
  services.engine.input().keys().add(close, eng::KeyRole::cancel);
  // The close picture lies inside the panel, so its tap has to be swallowed; passed on, it would
  // reach the panel's listener and count as a wish to log in.
  close->addTapListener([&services, weak](eng::TapEvent&) {
    auto h = weak.lock();
    if (!h || h->closing()) return true;
    services.analytics.designEvent("Dialogs:facebook login:closed");
    services.sound.playEffect("sfx/slot-press");
    h->closeDialog(true);
    return true;
  });
}

// Only the two buttons react, as the background gets no listener. The press effect comes from
// dialogParts::button, which is why these handlers play none themselves.
void DialogTemplates::rate(const HostRef& host, const DialogEntry&) {
  const DialogServices& services = services_;
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.rate";
  dialogParts::picture(services, g, t)->name = "rate.bg";
  std::weak_ptr<DialogHost> weak = host;
  auto ok = dialogParts::picture(services, g, t + ".ok");
  ok->name = "rate.ok";
  dialogParts::button(services, ok, [&services, weak] {
    auto h = weak.lock();
    if (!h || h->closing()) return;
    services.analytics.designEvent("Dialogs:rate:ok");
    h->closeDialog(true);
    services.engine.native().requestStoreRating({services.appID, services.bundleID, {"google"}});
    // Set as soon as the store request has been made, without reading a result from it. The later
    // button leaves the model untouched.
    services.model.setRated();
  });
  auto later = dialogParts::picture(services, g, t + ".later");
  later->name = "rate.later";
  services.engine.input().keys().add(later, eng::KeyRole::cancel);
  dialogParts::button(services, later, [&services, weak] {
    auto h = weak.lock();
    if (!h || h->closing()) return;
    services.analytics.designEvent("Dialogs:rate:later");
    h->closeDialog(true);
  });
}

// The two lines are independent of each other: the jackpot line needs an amount above 0, the bet
// line a machine with a minimum bet. An id outside the list leaves just the picture.
void DialogTemplates::minimumBet(const HostRef& host, const DialogEntry& entry) {
  const DialogServices& services = services_;
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.minimumBet";
  auto box = panel(services, g, "minimumBet.panel");
  dialogParts::picture(services, box, t);

  const int id = entry.as<MinimumBetDialog>().jackpotID;
  const std::optional<JackpotEntry> jackpot = jackpotAt(services.jackpots, id);
  if (jackpot && jackpot->jackpot > 0) {
    // Shared with the frame listener below, which needs the line long after this method has
    // returned.
    auto line = std::make_shared<AmountLine>(services, box, t + ".jackpot", "minimumBet.jackpot");
    line->set(jackpot->jackpot);
    // Follows the growing amount; an expired jackpot takes its line away.
    std::weak_ptr<eng::Group> owner = line->group;
    auto handle = services.engine.runtime().addEnterFrame(
        [&services, line, id, owner] {
          auto group = owner.lock();
          // Once the line has been taken away, later frames stop here.
          if (!group || group->isRemoved()) return;
          // Looked up afresh by id on each frame, because the entry read at opening is a copy and
          // does not grow.
          const auto now = jackpotAt(services.jackpots, id);
          if (now && now->jackpot > 0)
            line->set(now->jackpot);
          else
            group->removeSelf();
        },
        line->group);
    services.registries.frameListener(handle);
  }
  const auto* machine = jackpot ? machines::findById(services.machines, jackpot->machine) : nullptr;
  // The object itself can be dropped right after set(): the bet does not change, and the panel
  // keeps the group on screen.
  if (machine && machine->minimumJackpotBet)
    AmountLine(services, box, t + ".bet", "minimumBet.bet").set(*machine->minimumJackpotBet);

  std::weak_ptr<DialogHost> weak = host;
  services.engine.input().keys().add(box, eng::KeyRole::dismiss);
  box->addTapListener([&services, weak](eng::TapEvent&) {
    auto h = weak.lock();
    if (!h || h->closing()) return true;
    services.sound.playEffect("sfx/slot-press");
    h->closeDialog();
    return true;
  });
}

}  // namespace plumora
