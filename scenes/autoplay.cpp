/*
 * Chains spins through the play scene's signals: spinNext() starts one, settled() judges its
 * outcome, and presented() checks the balance and the spins left, then sets a pause that leads
 * back to spinNext(). ours_ marks a spin the run started, so other spins are ignored. Each way out
 * goes through stop(), which also makes a pending pause void.
 */
#include "scenes/autoplay.h"

#include "app/registries.h"
#include "dialogs/dialog_queue.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "scenes/play.h"

namespace plumora {

// The order decides which reason is given when several hold: bonus game, then free spins, then big
// win. A win must be strictly above the multiple: with 10 times a bet of 30, 300 coins play on and
// 301 stop. The division passes only when the product is no larger than coins, so the
// multiplication after it can't overflow.
AutoplayStop stopAfterSpin(const AutoplayPlan& plan, const SpinOutcome& outcome, int64_t totalBet) {
  if (plan.stopOnBonus && outcome.bonusGame) return AutoplayStop::bonusGame;
  if (plan.stopOnFreeSpins && outcome.freeSpins > 0) return AutoplayStop::freeSpins;
  // Compared as coins > N × bet without the product, which a huge bet could overflow.
  if (plan.winAboveTimesBet > 0 && totalBet > 0 && outcome.coins / plan.winAboveTimesBet >= totalBet &&
      outcome.coins > totalBet * static_cast<int64_t>(plan.winAboveTimesBet))
    return AutoplayStop::bigWin;
  return AutoplayStop::none;
}

const char* autoplayStopName(AutoplayStop stop) {
  switch (stop) {
    case AutoplayStop::none: return "none";
    case AutoplayStop::spinsDone: return "spins done";
    case AutoplayStop::bonusGame: return "bonus game";
    case AutoplayStop::freeSpins: return "free spins";
    case AutoplayStop::bigWin: return "big win";
    case AutoplayStop::balance: return "balance";
    case AutoplayStop::outOfReach: return "out of reach";
    case AutoplayStop::dialog: return "dialog";
    case AutoplayStop::tap: return "tap";
  }
  return "unknown";
}

Autoplay::Autoplay(Play& play, PlayerModel& model, DialogQueue& dialogs, Registries& registries)
    : play_(play), model_(model), registries_(registries) {
  settled_ = model.spinSettled.subscribe([this](const SpinSettled& s) { settled(s.outcome, s.stake.totalBet); });
  presented_ = play.spinPresented.subscribe([this](const SpinPresented&) { presented(); });
  // Whatever asks the player something (a level reward, an offer, a notice) ends the run.
  dialogOpened_ = dialogs.opened.subscribe([this](const DialogOpened&) { stop(AutoplayStop::dialog); });
}

void Autoplay::start(const AutoplayPlan& plan) {
  if (running_ || plan.spins <= 0) return;
  plan_ = plan;
  running_ = true;
  left_ = plan.spins;
  lastStop_ = AutoplayStop::none;
  report();
  spinNext();
}

void Autoplay::stop(AutoplayStop why) {
  if (!running_) return;
  running_ = false;
  ours_ = false;
  lastStop_ = why;
  ++run_;  // a pause still running belongs to the run that ended
  report();
}

void Autoplay::spinNext() {
  if (!running_) return;
  if (left_ <= 0) return stop(AutoplayStop::spinsDone);
  if (model_.payment(play_.totalBet()) == SpinPayment::shortOfCoins) return stop(AutoplayStop::outOfReach);
  // Counted and marked before autoSpin(), so a signal sent during that call already finds the
  // run's state up to date.
  --left_;
  ours_ = true;
  report();
  // The scene's own spin: the same stake, draw and outcome as a tap on the button.
  if (!play_.autoSpin()) {
    // No spin started, so it is given back: with 5 left, listeners see 4 and then 5 with
    // outOfReach.
    ++left_;
    stop(AutoplayStop::outOfReach);
  }
}

void Autoplay::settled(const SpinOutcome& outcome, int64_t totalBet) {
  if (!running_ || !ours_) return;
  // Stopping here clears ours_, so presented() returns early for this spin and sets no new pause.
  if (const AutoplayStop why = stopAfterSpin(plan_, outcome, totalBet); why != AutoplayStop::none) stop(why);
}

void Autoplay::presented() {
  if (!running_ || !ours_) return;
  // Cleared for the pause, so a spin started by other means meanwhile isn't judged by the plan.
  ours_ = false;
  if (plan_.balanceBelow > 0 && model_.coins() < plan_.balanceBelow) return stop(AutoplayStop::balance);
  if (left_ <= 0) return stop(AutoplayStop::spinsDone);
  const double pause = play_.turbo() ? kPauseMs / 3 : kPauseMs;
  // The pause carries the number of its run. If the run is stopped and a new one started within
  // the pause, run_ has moved on from, say, 0 to 1, and the old timer does nothing instead of
  // starting a second chain of spins.
  registries_.timer(pause, lifetime_.guard([this, run = run_](eng::TimerEvent&) {
    if (run == run_) spinNext();
  }));
}

void Autoplay::report() { changed.emit({running_, left_, lastStop_}); }

}  // namespace plumora
