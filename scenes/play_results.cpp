// A spin's outcome on the play scene: moving coins between the spin and the balance,
// the last-win count-up, the big-win and free-spin overlays, the keep-playing offer
// after a loss, and the hand-over to the bonus game. The dialog queue gets its turn
// once the outcome has been presented.
#include <cmath>

#include "app/button_feedback.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "platform/analytics.h"
#include "scenes/play.h"
#include "scenes/play_overlay.h"
#include "scenes/play_selection.h"
#include "slots/jackpots.h"

namespace plumora {
namespace {

constexpr double kBigWinSeconds = 6;
constexpr double kFreeSpinsSeconds = 1;

double round2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

void Play::stake(int64_t totalBet, const SpinOutcome& decided) {
  services_.model.settleSpin({services_.selection.selectedSlots, values.bet, totalBet}, decided);
  // The pick game's pictures, decoded while the reels spin, not on the frame it opens.
  if (decided.bonusGame) {
    const machines::HiddenItemLayout& pick = slotTheme_.hiddenItem;
    services_.engine.display().preload({pick.bg, pick.item, pick.ends, pick.all}, values.directory);
  }
}

void Play::bonusEnded() {
  if (slotM) slotM->bonusEnded();
  // A pick game that paid nothing has no win to present after it.
  if (values.winnings <= 0) presentedSpin();
}

void Play::payBonus() { win(rules::WinKind::coins); }

void Play::resetWinnings() {
  // A count-up still running from the last spin would write its figure over the new "0".
  for (auto h : lastWinTimers_) services_.engine.timers().cancel(h);
  lastWinTimers_.clear();
  values.winnings = 0;
  setText(winCtrl.text, "0", kReadoutFit);
  values.freespins = 0;
}

void Play::startLastWinCount() {
  for (auto h : lastWinTimers_) services_.engine.timers().cancel(h);
  lastWinTimers_.clear();
  const double target = static_cast<double>(values.winnings);
  const double step = round2(target / kLastWinSteps);
  std::weak_ptr<Play> weak = weak_from_this();
  auto shown = std::make_shared<double>(0);
  setText(winCtrl.text, "0", kReadoutFit);
  lastWinTimers_.push_back(services_.registries.timer(
      kLastWinStepMs,
      [weak, step, shown](eng::TimerEvent&) {
        auto self = weak.lock();
        if (!self) return;
        *shown += step;
        self->setText(self->winCtrl.text, Helpers::addThous(std::round(*shown)), kReadoutFit);
      },
      kLastWinSteps));
  lastWinTimers_.push_back(services_.registries.timer(kLastWinEndMs, [weak, target](eng::TimerEvent&) {
    if (auto self = weak.lock()) self->setText(self->winCtrl.text, Helpers::addThous(target), kReadoutFit);
  }));
}

void Play::sendWinEvents() {
  const double won = static_cast<double>(values.winnings);
  StatOptions stat;
  stat.suffix = " coins";
  stat.order = 51;
  services_.publicStats.add("Total Won on Slots", won, "dynamic", stat);
  services_.analytics.designEvent("slots:won", won);
  services_.analytics.designEvent("Machines:" + services_.selection.selectedSlots + ":won", won);
}

void Play::win(rules::WinKind kind) {
  services_.sound.playEffect("sfx/slot1");
  std::weak_ptr<Play> weak = weak_from_this();
  WinOverlay::Def def;
  if (kind == rules::WinKind::freeSpins) {
    const int64_t won = values.freespins;
    def.kind = WinOverlayKind::freeSpins;
    def.target = static_cast<double>(won);
    def.seconds = kFreeSpinsSeconds;
    def.onGone = [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->services_.model.revealWin();
      self->services_.dialogs.processDialogs();
      self->presentedSpin();
    };
  } else {
    startLastWinCount();
    // The threshold in whole numbers: winnings ≥ 1.5 × totalBet.
    // Paid with the stake (or at the pick game's end); shown from here.
    if (!isBigWin(values.winnings, values.totalBet)) {
      sendWinEvents();
      services_.model.revealWin();
      services_.dialogs.processDialogs();
      presentedSpin();
      return;
    }
    services_.sound.playEffect("sfx/slot-jackpot");
    const int64_t won = values.winnings;
    def.kind = WinOverlayKind::bigWin;
    def.target = static_cast<double>(won);
    def.seconds = kBigWinSeconds;
    def.shower = true;
    def.onCount = [weak] {
      if (auto self = weak.lock()) self->sendWinEvents();
    };
    def.onGone = [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->services_.model.revealWin();
      self->services_.dialogs.processDialogs();
      self->presentedSpin();
    };
  }
  overlay_ = WinOverlay::show(services_, ui, std::move(def));
}

void Play::lose() {
  setText(winCtrl.text, "0", kReadoutFit);
  if (!services_.model.covers(values.totalBet)) {
    offerCoins(kLoseOfferDelayMs);
    presentedSpin();
    return;
  }
  services_.dialogs.processDialogs();
  presentedSpin();
}

void Play::showBonusRound() {
  eng::OverlayOptions options;
  options.effect = eng::SceneEffect::fade;
  options.time = kBonusFadeMs;
  services_.engine.scenes().showOverlay(kBonusScene, options);
}

}  // namespace plumora
