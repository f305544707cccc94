// The play scene's side of a spin as the reel set sees it: the per-visit values
// it reads, the stake it has taken, the outcome calls it hands the result to, the
// controls it enables and disables, and the analytics a spin feeds.
//
// The play scene owns `lines`, `bet`, `totalBet`, `maxLines`, `directory` and the
// spin's prize `winnings` / `freespins` (the bonus game adds to them too); the
// reel set only reads them and adds the line totals through addWinnings.
// A module that does not exist yet is a no-op in the host, never skipped here.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base_dir.h"
#include "model/spin_outcome.h"
#include "slots/rules/evaluation.h"

namespace eng {
class DisplayObject;
}

namespace plumora::slots {

/// The controls the reel set disables at a spin's start and enables again after it.
enum class Control {
  spinButton,
  menuBtn,
  maxLinesButton,
  payTableButton,
  linesLess,  ///< `linesCtrl.less`
  linesMore,  ///< `linesCtrl.more`
  betLess,    ///< `betCtrl.less`
  betMore,    ///< `betCtrl.more`
};

/// The control's name in the play scene: "spinButton", "linesCtrl.less", ...
const char* controlName(Control control);

/// Disabled means `enabled` false and alpha 0.5; enabled means `enabled` true and alpha 1.
void applyEnabled(eng::DisplayObject& control, bool enabled);

/// Implemented by the play scene (and by test hosts).
class SlotHost {
public:
  virtual ~SlotHost() = default;

  // Per-visit values.
  /// Paylines played: lines 1 to this are scored.
  virtual int lines() const = 0;
  /// Bet per line in coins.
  virtual std::int64_t bet() const = 0;
  /// Coins one paid spin costs (`lines` × `bet`).
  virtual std::int64_t totalBet() const = 0;
  /// Paylines the machine offers; line graphics above it are never shown.
  virtual int maxLines() const = 0;
  /// Where the machine's pictures are loaded from.
  virtual eng::BaseDir directory() const = 0;
  /// The player's level (which bets are open).
  virtual std::int64_t level() const = 0;

  // The spin's prize.
  /// Coins won by the current spin.
  virtual std::int64_t winnings() const = 0;
  /// Free spins won by the current spin.
  virtual std::int64_t freespins() const = 0;
  /// Adds the evaluation's totals to `winnings` and `freespins`.
  virtual void addWinnings(std::int64_t coins, std::int64_t freeSpins) = 0;

  // Outcome.
  /// Takes the spin's stake (a free spin or `totalBet` coins, with the XP and the piggy share)
  /// together with what the spin has already decided.
  virtual void stake(std::int64_t totalBet, const SpinOutcome& decided) = 0;
  /// `winnings` and `freespins` to 0, the last-win read-out to "0".
  virtual void resetWinnings() = 0;
  /// Pays and celebrates: coins, or free spins won (coins may come too).
  virtual void win(rules::WinKind kind) = 0;
  /// No line paid.
  virtual void lose() = 0;
  /// Opens the hidden-item bonus game over the play scene.
  virtual void showBonusRound() = 0;
  /// Pays the spin's winnings, the bonus game's total added in, as a bonus-game win.
  virtual void payBonus() { win(rules::WinKind::coins); }
  /// The bonus game has ended, paid or not: its controls may answer again.
  virtual void bonusEnded() {}

  /// The share of the usual time a spin's motion takes (turbo spins: a third), read as it starts.
  virtual double spinTimeScale() const { return 1; }

  // Controls.
  /// Enables or disables one control (see applyEnabled).
  virtual void setControlEnabled(Control control, bool enabled) = 0;

  // Analytics.
  /// An analytics design event ("slots:bet", "Machines:{name}:spins", ...).
  virtual void designEvent(const std::string& id, double value) = 0;
};

}  // namespace plumora::slots
