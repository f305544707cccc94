// The small notices: purchase successful, the social-login bonus, the rating
// request and the jackpot's minimum bet.
#include <memory>
#include <string>

#include "app/game.h"
#include "app/theme.h"
#include "dialogs/templates.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "engine/native.h"

namespace plumora::dialogTemplates {
namespace {

/// A group taking the taps of everything in it (the panel of a notice).
eng::GroupRef panel(Game& game, const eng::GroupRef& host, const std::string& name) {
  auto group = game.engine.display().newGroup(host);
  group->name = name;
  return group;
}

/// Icon and amount side by side, the pair centred on the line's position.
class AmountLine {
public:
  AmountLine(Game& game, const eng::GroupRef& parent, const std::string& themePath, const std::string& name) {
    const Theme& theme = game.theme;
    width_ = theme.number(themePath + ".width", 0);
    gap_ = theme.number(themePath + ".gap", 0);
    group = game.engine.display().newGroup(parent);
    group->name = name;
    group->x = theme.number(themePath + ".x", 0);
    group->y = theme.number(themePath + ".y", 0);
    ThemePicture pic = theme.picture(themePath + ".icon");
    pic.x = pic.y = 0;
    icon_ = dialogParts::picture(game, group, pic);
    icon_->xScale = icon_->yScale = theme.number(themePath + ".icon.scale", 1);
    text_ = dialogParts::text(game, group, themePath, "");
    text_->name = name + ".text";
    text_->x = text_->y = 0;
    text_->anchorX = 0;
  }

  void set(int64_t amount) {
    text_->setText(Helpers::addThous(amount));
    text_->xScale = text_->yScale = 1;
    const double iconW = icon_->width() * icon_->xScale;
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

void purchaseSuccessful(Game& game, const HostRef& host, const DialogEntry& entry) {
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.purchase";
  auto box = panel(game, g, "purchase.panel");
  dialogParts::picture(game, box, t);
  auto amount = dialogParts::text(game, box, t + ".text", Helpers::addThous(entry.amount.value_or(0)));
  amount->name = "purchase.amount";
  amount->anchorX = 0;
  Helpers::checkWidth(*amount, game.theme.number(t + ".text.width"), 0, true);
  std::weak_ptr<DialogHost> weak = host;
  box->addTapListener([weak](eng::TapEvent&) {
    if (auto h = weak.lock()) h->closeDialog(false);
    return true;
  });
}

void fbLogin(Game& game, const HostRef& host, const DialogEntry&) {
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.fbLogin";
  auto box = panel(game, g, "fbLogin.panel");
  dialogParts::picture(game, box, t);
  auto amount = dialogParts::text(game, box, t + ".text", Helpers::addThous(game.model.facebookBonus()));
  amount->name = "fbLogin.amount";
  Helpers::checkWidth(*amount, game.theme.number(t + ".text.width"), 0, true);
  std::weak_ptr<DialogHost> weak = host;
  box->addTapListener([&game, weak](eng::TapEvent&) {
    auto h = weak.lock();
    if (!h || h->closing()) return true;
    game.analytics.designEvent("Dialogs:facebook login:ok");
    game.sound.playEffect("sfx/slot-press");
    // What is queued behind waits: the login flow shows it once the bonus is credited.
    h->closeDialog();
    if (game.dialogLinks.socialLogin) game.dialogLinks.socialLogin({"email", "user_friends"});
    return true;
  });
  auto close = dialogParts::picture(game, box, t + ".close");
  close->name = "fbLogin.close";
  game.buttonFeedback.attach(close);
  close->addTapListener([&game, weak](eng::TapEvent&) {
    auto h = weak.lock();
    if (!h || h->closing()) return true;
    game.analytics.designEvent("Dialogs:facebook login:closed");
    game.sound.playEffect("sfx/slot-press");
    h->closeDialog(true);
    return true;
  });
}

void rate(Game& game, const HostRef& host, const DialogEntry&) {
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.rate";
  dialogParts::picture(game, g, t)->name = "rate.bg";
  std::weak_ptr<DialogHost> weak = host;
  auto ok = dialogParts::picture(game, g, t + ".ok");
  ok->name = "rate.ok";
  dialogParts::button(game, ok, [&game, weak] {
    auto h = weak.lock();
    if (!h || h->closing()) return;
    game.analytics.designEvent("Dialogs:rate:ok");
    h->closeDialog(true);
    game.engine.native().requestStoreRating({game.appID, game.bundleID, {"google"}});
    game.model.setRated();
  });
  auto later = dialogParts::picture(game, g, t + ".later");
  later->name = "rate.later";
  dialogParts::button(game, later, [&game, weak] {
    auto h = weak.lock();
    if (!h || h->closing()) return;
    game.analytics.designEvent("Dialogs:rate:later");
    h->closeDialog(true);
  });
}

void minimumBet(Game& game, const HostRef& host, const DialogEntry& entry) {
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.minimumBet";
  auto box = panel(game, g, "minimumBet.panel");
  dialogParts::picture(game, box, t);

  std::optional<DialogLinks::Jackpot> jackpot;
  if (entry.jackpotID && game.dialogLinks.jackpot) jackpot = game.dialogLinks.jackpot(*entry.jackpotID);
  if (jackpot && jackpot->jackpot > 0) {
    auto line = std::make_shared<AmountLine>(game, box, t + ".jackpot", "minimumBet.jackpot");
    line->set(jackpot->jackpot);
    // Follows the growing amount; an expired jackpot takes its line away.
    const int id = *entry.jackpotID;
    std::weak_ptr<eng::Group> owner = line->group;
    auto handle = game.engine.runtime().addEnterFrame(
        [&game, line, id, owner] {
          auto group = owner.lock();
          if (!group || group->isRemoved()) return;
          auto now = game.dialogLinks.jackpot ? game.dialogLinks.jackpot(id) : std::nullopt;
          if (now && now->jackpot > 0)
            line->set(now->jackpot);
          else
            group->removeSelf();
        },
        line->group);
    game.registries.rtS.push_back(handle);
  }
  const auto* machine = jackpot ? machines::findById(game.machines, jackpot->machine) : nullptr;
  if (machine && machine->minimumJackpotBet)
    AmountLine(game, box, t + ".bet", "minimumBet.bet").set(*machine->minimumJackpotBet);

  std::weak_ptr<DialogHost> weak = host;
  box->addTapListener([&game, weak](eng::TapEvent&) {
    auto h = weak.lock();
    if (!h || h->closing()) return true;
    game.sound.playEffect("sfx/slot-press");
    h->closeDialog();
    return true;
  });
}

}  // namespace plumora::dialogTemplates
