// A spin's outcome on the play scene: moving coins between the spin and the balance,
// the last-win count-up, the big-win and free-spin overlays, the keep-playing offer
// after a loss, and the hand-over to the bonus game. The dialog queue gets its turn
// once the outcome has been presented.
#include <cmath>

#include "app/game.h"
#include "engine/engine.h"
#include "scenes/play.h"
#include "scenes/play_overlay.h"

namespace plumora {
namespace {

constexpr double kBigWinSeconds = 6;
constexpr double kFreeSpinsSeconds = 1;

double round2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

void Play::stake(int64_t totalBet) {
  bonusWin_ = false;
  game_.model.stake(totalBet);
}

void Play::payBonus() {
  bonusWin_ = true;
  win(rules::WinKind::coins);
}

void Play::resetWinnings() {
  // A count-up still running from the last spin would write its figure over the new "0".
  for (auto h : lastWinTimers_) game_.engine.timers().cancel(h);
  lastWinTimers_.clear();
  values.winnings = 0;
  setText(winCtrl.text, "0", kReadoutFit);
  values.freespins = 0;
}

void Play::startLastWinCount() {
  for (auto h : lastWinTimers_) game_.engine.timers().cancel(h);
  lastWinTimers_.clear();
  const double target = static_cast<double>(values.winnings);
  const double step = round2(target / kLastWinSteps);
  std::weak_ptr<Play> weak = weak_from_this();
  auto shown = std::make_shared<double>(0);
  setText(winCtrl.text, "0", kReadoutFit);
  lastWinTimers_.push_back(game_.registries.timer(
      kLastWinStepMs,
      [weak, step, shown](eng::TimerEvent&) {
        auto self = weak.lock();
        if (!self) return;
        *shown += step;
        self->setText(self->winCtrl.text, Helpers::addThous(std::round(*shown)), kReadoutFit);
      },
      kLastWinSteps));
  lastWinTimers_.push_back(game_.registries.timer(kLastWinEndMs, [weak, target](eng::TimerEvent&) {
    if (auto self = weak.lock()) self->setText(self->winCtrl.text, Helpers::addThous(target), kReadoutFit);
  }));
}

void Play::sendWinEvents() {
  const double won = static_cast<double>(values.winnings);
  StatOptions stat;
  stat.suffix = " coins";
  stat.order = 51;
  game_.publicStats.add("Total Won on Slots", won, "dynamic", stat);
  game_.analytics.designEvent("slots:won", won);
  game_.analytics.designEvent("Machines:" + game_.selection.selectedSlots + ":won", won);
}

void Play::win(rules::WinKind kind) {
  game_.sound.playEffect("sfx/slot1");
  std::weak_ptr<Play> weak = weak_from_this();
  WinOverlay::Def def;
  if (kind == rules::WinKind::freeSpins) {
    const int64_t won = values.freespins;
    def.kind = "freeSpins";
    def.target = static_cast<double>(won);
    def.seconds = kFreeSpinsSeconds;
    def.onGone = [weak, won] {
      auto self = weak.lock();
      if (!self) return;
      self->game_.model.awardFreeSpins(won);
      self->game_.dialogs.processDialogs();
    };
  } else {
    startLastWinCount();
    // The threshold in whole numbers: winnings ≥ 1.5 × totalBet.
    if (values.winnings * 2 < values.totalBet * 3) {
      sendWinEvents();
      game_.model.credit(values.winnings, bonusWin_ ? Reason::bonusGame : Reason::lineWin);
      game_.dialogs.processDialogs();
      return;
    }
    game_.sound.playEffect("sfx/slot-jackpot");
    const int64_t won = values.winnings;
    def.kind = "bigWin";
    def.target = static_cast<double>(won);
    def.seconds = kBigWinSeconds;
    def.shower = true;
    def.onCount = [weak] {
      if (auto self = weak.lock()) self->sendWinEvents();
    };
    const Reason reason = bonusWin_ ? Reason::bonusGame : Reason::bigWin;
    def.onGone = [weak, won, reason] {
      auto self = weak.lock();
      if (!self) return;
      self->game_.model.credit(won, reason);
      self->game_.dialogs.processDialogs();
    };
  }
  overlay_ = WinOverlay::show(game_, ui, std::move(def));
}

void Play::lose() {
  setText(winCtrl.text, "0", kReadoutFit);
  if (!game_.model.covers(values.totalBet)) {
    // The queue waits for the next outcome: the offer comes first.
    std::weak_ptr<Play> weak = weak_from_this();
    game_.registries.timer(kLoseOfferDelayMs, [weak](eng::TimerEvent&) {
      auto self = weak.lock();
      if (self) self->keepPlayingWanted.emit({});
    });
    return;
  }
  game_.dialogs.processDialogs();
}

void Play::showBonusRound() {
  eng::OverlayOptions options;
  options.effect = eng::SceneEffect::fade;
  options.time = kBonusFadeMs;
  game_.engine.scenes().showOverlay(kBonusScene, options);
}

}  // namespace plumora
