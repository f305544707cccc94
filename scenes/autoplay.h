// Autoplay: a run of spins the player chose, each started by this module through the
// play scene's own spin once the one before has been presented, until the run is used
// up or one of its stop conditions holds. It never buys and never answers a dialog:
// a dialog coming on screen, a spin the balance cannot pay, or a tap ends the run.
#pragma once

#include <cstdint>

#include "model/signal.h"
#include "model/spin_outcome.h"

namespace plumora {

class DialogQueue;
class Play;
class PlayerModel;
class Registries;

/// What the player chose in the chooser.
struct AutoplayPlan {
  static constexpr int kSpinChoices[] = {10, 25, 50, 100};
  /// Stop at a single win above this many total bets (0: never).
  static constexpr int kWinChoices[] = {0, 10, 25, 50};
  /// Stop once the balance falls below this share (in percent) of the balance at the start (0: never).
  static constexpr int kBalanceChoices[] = {0, 90, 75, 50};

  int spins = 25;
  bool stopOnBonus = true;
  bool stopOnFreeSpins = true;
  int winAboveTimesBet = 0;
  int64_t balanceBelow = 0;  ///< coins; 0: never

  /// The balance limit for a share of `balance` (0 stays 0).
  static int64_t balanceLimit(int64_t balance, int percent) {
    return balance / 100 * percent + balance % 100 * percent / 100;
  }
};

enum class AutoplayStop {
  none,
  spinsDone,   ///< every chosen spin was played
  bonusGame,   ///< a spin opened the pick game
  freeSpins,   ///< a spin won free spins
  bigWin,      ///< a win above the chosen multiple of the total bet
  balance,     ///< the balance fell below the chosen amount
  outOfReach,  ///< the next spin could not be paid (or started)
  dialog,      ///< a dialog came on screen
  tap,         ///< the player stopped it
};

/// The stop a spin's outcome calls for under `plan`, or none.
AutoplayStop stopAfterSpin(const AutoplayPlan& plan, const SpinOutcome& outcome, int64_t totalBet);
/// "bonus game", "balance", ... (logs and tests).
const char* autoplayStopName(AutoplayStop stop);

/// The run as the spin button shows it.
struct AutoplayChanged {
  bool running = false;
  int spinsLeft = 0;                       ///< spins still to start
  AutoplayStop stop = AutoplayStop::none;  ///< why it ended (when not running)
};

/// One play scene's autoplay. The scene owns it; everything it uses outlives the scene.
class Autoplay {
public:
  /// A short look at each result before the next spin starts (a third with turbo spins).
  static constexpr double kPauseMs = 400;

  Autoplay(Play& play, PlayerModel& model, DialogQueue& dialogs, Registries& registries);
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  /// Starts a run (ignored while one runs or with no spins chosen); the first spin starts now.
  void start(const AutoplayPlan& plan);
  /// Ends the run (nothing when none runs).
  void stop(AutoplayStop why);

  bool running() const { return running_; }
  int spinsLeft() const { return left_; }
  AutoplayStop lastStop() const { return lastStop_; }

  Signal<AutoplayChanged, Autoplay> changed;

private:
  void spinNext();
  void settled(const SpinOutcome& outcome, int64_t totalBet);
  void presented();
  void report();

  Play& play_;
  PlayerModel& model_;
  Registries& registries_;
  AutoplayPlan plan_;
  bool running_ = false;
  bool ours_ = false;  // the spin on the reels was started by the run
  int left_ = 0;
  AutoplayStop lastStop_ = AutoplayStop::none;
  uint64_t run_ = 0;  // counts the runs ended, so a pause of an ended run does nothing
  Subscription settled_, presented_, dialogOpened_;
  Lifetime lifetime_;
};

}  // namespace plumora
