// The play module `play`: one visit to a slot machine. It owns the per-visit values
// the reel set and the evaluation read (`lines`, `bet`, `totalBet`, ...), builds the
// scene's layers, reel set, frame and both bars, answers the controls, keeps bet and
// lines fixed while free spins remain, and presents each spin's outcome.
//
// A fresh module is made each time a machine is opened (the reset scene throws the
// play scene away when the player leaves), so every visit starts from the setup's
// defaults while `gameSave.freeSpins` carries over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_names.h"
#include "engine/base_dir.h"
#include "engine/group.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"
#include "machines/theme.h"
#include "model/signal.h"
#include "scenes/play_services.h"
#include "slots/engine_random.h"
#include "slots/rules/grid.h"
#include "slots/rules/rng.h"
#include "slots/rules/scripted_tiles.h"
#include "slots/rules/setup.h"
#include "slots/slot_host.h"
#include "slots/slot_machine.h"

namespace plumora {

class Autoplay;
struct AutoplayChanged;
class WinOverlay;

/// The balance cannot cover a spin: the keep-playing offer's cue.
struct KeepPlayingWanted {};

/// A spin's result has been presented (its win, overlay or bonus game over): the next may start.
struct SpinPresented {};

/// A read-out of the bottom bar: the value, its spaced label and (lines, bet) the arrows.
struct PlayReadout {
  std::shared_ptr<eng::Text> text, label;
  std::shared_ptr<eng::Image> less, more;
};

/// `spinButton`: the button picture with "SPIN", or "FREE SPINS" and the count.
struct PlaySpinButton {
  eng::GroupRef group;  ///< carries `enabled`
  std::shared_ptr<eng::Text> text, freeTextTitle, freeTextNum;
};

/// The per-visit globals of the play scene.
struct SpinValues {
  int lines = 0;                                     ///< paylines played, 1..maxLines
  int maxLines = 0;                                  ///< paylines the machine has
  int64_t bet = 0;                                   ///< bet per line
  int64_t totalBet = 0;                              ///< lines × bet
  int64_t winnings = 0;                              ///< coins won by the current spin
  int64_t freespins = 0;                             ///< free spins won by the current spin
  eng::BaseDir directory = eng::BaseDir::resources;  ///< where the machine's pictures are
};

class Play final : public slots::SlotHost, public std::enable_shared_from_this<Play> {
public:
  static constexpr int kStartBetPosition = 2;
  static constexpr double kFadeInMs = 500;       ///< background
  static constexpr double kReelsDelayMs = 1000;  ///< reels slide in after this
  static constexpr double kReelsSlideMs = 500;
  static constexpr double kLabelAbove = 25;         ///< label above its value
  static constexpr double kBetFitMargin = 40;       ///< bet value: between its arrows less this
  static constexpr double kReadoutFit = 100;        ///< total and last win
  static constexpr double kLoseOfferDelayMs = 500;  ///< keep-playing offer after a loss
  static constexpr double kBonusFadeMs = 500;
  static constexpr double kJackpotOnLevelY = 236;  ///< when the theme lacks the lobby's key
  static constexpr double kLastWinStepMs = 1000.0 / 60;
  static constexpr int kLastWinSteps = 60;
  static constexpr double kLastWinEndMs = 1010;
  static constexpr const char* kPress = "sfx/slot-press";
  static constexpr const char* kBonusScene = sceneNames::hiddenItem;

  /// A module for the machine the game has selected (which must be set).
  explicit Play(const PlayServices& services);
  ~Play() override;
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;

  /// Builds the scene into its view: layers, background, reel set and frame, the bet list,
  /// the bars, the free-spin lock, the start transitions, and counts the visit.
  void build(const eng::GroupRef& view);
  /// Both bars and all their controls (`buildUI`).
  void buildUI(const rules::Setup& setup, const machines::MachineTheme& slotTheme);

  SpinValues values;
  /// The bets the player's level allows, in ladder order; `betPosition` is 1-based.
  std::vector<int64_t> availableBets;
  int betPosition = kStartBetPosition;

  // Layers, bottom to top, and the scene's objects.
  eng::GroupRef bg, content, ui;
  std::shared_ptr<eng::Image> background, slotFrame;
  eng::GroupRef topBar, bottomBar;
  eng::GroupRef coinGroup;
  std::shared_ptr<eng::Text> coinText;
  std::shared_ptr<eng::Image> piggy, menuBtn, payTableButton, maxLinesButton;
  PlayReadout linesCtrl, betCtrl, totalCtrl, winCtrl;
  PlaySpinButton spinButton;
  std::shared_ptr<slots::SlotMachine> slotM;

  // The controls.
  /// `slotM.refreshBets()`: the bet list again from the current level; position and bet stay.
  void refreshBets();
  /// `spinButton.toggle()`: "SPIN" without free spins, else "FREE SPINS" and the count.
  void toggleSpinButton();
  /// The lines arrows (−1 / +1, wrapping) and the bet arrows.
  void changeLines(int step);
  void changeBet(int step);
  /// The spin and max-lines buttons, the home button.
  void spinPressed();
  void maxLinesPressed();
  void homePressed();

  /// Test and demo seam: the next spin lands on `grid`. False when the game was not started
  /// with scripted draws or the reels are moving.
  bool scriptNextSpin(const rules::Grid& grid);
  /// True while a win overlay is on screen.
  bool overlayShown() const;

  /// Sent when a spin or a loss finds the balance short (the keep-playing offer listens).
  Signal<KeepPlayingWanted, Play> keepPlayingWanted;
  /// Sent when a spin's result has been presented (the model reports it settled at the stake).
  Signal<SpinPresented, Play> spinPresented;

  // Autoplay, quick stop and turbo (play_autoplay.cpp).
  /// A spin as a tap on the spin button starts one, without an offer when the balance is short.
  /// False when none started.
  bool autoSpin();
  /// Opens the autoplay chooser (from the autoplay button or a long press on the spin button).
  void openAutoplayChooser();
  bool turbo() const;
  double spinTimeScale() const override;
  std::unique_ptr<Autoplay> autoplay;
  eng::GroupRef autoplayButton;

  // The reel set's view of the scene.
  int lines() const override { return values.lines; }
  int64_t bet() const override { return values.bet; }
  int64_t totalBet() const override { return values.totalBet; }
  int maxLines() const override { return values.maxLines; }
  eng::BaseDir directory() const override { return values.directory; }
  int64_t level() const override;
  int64_t winnings() const override { return values.winnings; }
  int64_t freespins() const override { return values.freespins; }
  void addWinnings(int64_t coins, int64_t freeSpins) override;
  void setControlEnabled(slots::Control control, bool enabled) override;
  void designEvent(const std::string& id, double value) override;
  /// The spin button's free-spin count shows `remaining`.
  void freeSpinsShown(int64_t remaining);

  // Outcomes of a spin.
  void stake(int64_t totalBet, const SpinOutcome& decided) override;
  void resetWinnings() override;
  void win(rules::WinKind kind) override;
  /// Pays this spin's winnings, the pick game's total added in, as a bonus-game win.
  void payBonus() override;
  void bonusEnded() override;
  void lose() override;
  void showBonusRound() override;

private:
  void buildTopBar(const machines::MachineTheme& slotTheme);
  /// The keys of the scene's controls (play_keys.cpp).
  void bindKeys();
  void buildBottomBar(const machines::MachineTheme& slotTheme);
  /// The gear in the top bar that opens the settings screen.
  void buildSettingsButton();
  /// Puts the bottom bar's controls where the player's hand wants them: as built, or each
  /// mirrored across the bar's middle (the spin button on the left). Follows the setting.
  void layoutControls();
  /// A bar across the screen on `ui`, at the top (side +1) or the bottom (side -1).
  eng::GroupRef buildBar(const std::string& name, const machines::Picture& picture, double side);
  /// Each jackpot of this machine: its badge above the bottom bar and its minimum-bet notice.
  void buildJackpots();
  void buildReadout(PlayReadout& readout, const char* key, const std::string& label, bool arrows,
                    const eng::GroupRef& panel);
  std::shared_ptr<eng::Image> button(const eng::GroupRef& parent, const std::string& name, const std::string& img,
                                     double width, double height);
  void onTap(const eng::ObjRef& obj, std::function<void()> action);
  void playPress();
  void setText(const std::shared_ptr<eng::Text>& text, const std::string& value, double fitWidth);
  void showTotal();
  void showBet();
  void leave();
  void freeSpinLock();
  /// The balance cannot pay a spin: the queued dialogs at once, else the offer of coins after
  /// `delayMs`.
  void offerCoins(double delayMs);
  void startLastWinCount();
  void sendWinEvents();
  static bool enabled(const eng::ObjRef& control);
  void buildAutoplay();
  /// A tap on the spin button that stops autoplay or the reels (or ends a long press): true when taken.
  bool spinTapTaken();
  void showAutoplay(const AutoplayChanged& run);
  void presentedSpin() { spinPresented.emit({}); }

  PlayServices services_;
  const rules::Setup& setup_;
  const machines::MachineTheme& slotTheme_;
  rules::SymbolDraw draw_;
  slots::EngineRandom random_;
  std::unique_ptr<rules::ScriptedTiles> script_;
  std::shared_ptr<WinOverlay> overlay_;
  std::vector<eng::TimerHandle> lastWinTimers_;
  Subscription freeSpinsChanged_, levelUp_;
  Subscription autoplayChosen_, autoplayChanged_;
  std::shared_ptr<eng::Text> autoplayTitle_, autoplayCount_;
  eng::TimerHandle longPress_;
  bool longPressed_ = false;  // the touch in progress opened the chooser: its tap is spent
  Subscription lineNumbers_;
  Subscription handChanged_;
};

}  // namespace plumora
