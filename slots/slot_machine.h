// The reel set `slotM` and its module `slotMachine`: the reels on screen, the
// payline graphics, the spin motion with staggered stops, and the end-of-spin
// evaluation with its hand-over to the play scene and the win presentation.
//
// Scoring is the pure rules' (slots/rules/evaluation.h); this object only moves
// tiles, reads the visible grid off them and presents what the rules found.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/group.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/tween.h"
#include "machines/theme.h"
#include "slots/reel.h"
#include "slots/rules/bets.h"
#include "slots/rules/bonuses.h"
#include "slots/rules/evaluation.h"
#include "slots/rules/grid.h"
#include "slots/rules/pay_rules.h"
#include "slots/rules/paylines.h"
#include "slots/rules/rng.h"
#include "slots/rules/setup.h"
#include "slots/slot_host.h"

namespace eng {
class Engine;
}

namespace plumora {
class Registries;
class Sound;
class Stats;
}  // namespace plumora

namespace plumora::slots {

/// What the module `slotMachine` is bound to when a machine is opened. All must outlive the
/// reel sets built from it.
struct SlotBinding {
  eng::Engine& engine;
  Registries& registries;  ///< tweens and timers that the reset scene cancels
  Sound& sound;
  Stats& publicStats;                      ///< "Slot Machine Spins"
  SlotHost& host;                          ///< the play scene
  const rules::SymbolDraw& rng;            ///< the `rng` current when the module was loaded (table built)
  rules::RandomSource& source;             ///< numbers for the draws: EngineRandom, or a scripted source in tests
  std::string machine = "cupcakeCarnage";  ///< `selectedSlots`; names the machine's files
};

/// A line win with the tiles that form it (the rules' LineWin holds cells).
struct TileLineWin {
  int line = 0;                                       ///< line number
  rules::WinKind type = rules::WinKind::coins;        ///< "coins" or "free spins"
  std::int64_t amount = 0;                            ///< coins, or free spins
  std::vector<std::shared_ptr<Tile>> matchLocations;  ///< in reel order from reel 1
};

/// One reel set. Built by create (the module's `new`); owned by the play scene as `slotM`.
class SlotMachine : public std::enable_shared_from_this<SlotMachine> {
public:
  /// Reels and visible rows a reel set supports (every machine's geometry).
  static constexpr int kReels = rules::kReels;
  static constexpr int kRows = rules::kRows;
  /// Delay from a bonus trigger to `showBonusRound` (ms).
  static constexpr double kBonusDelayMs = 2000;

  // The module's tables, the same for every machine.
  /// `bets`: the thirteen-row bet ladder.
  static const std::array<rules::BetStep, 13>& bets() { return rules::bets; }
  /// `lines`: the fifty payline shapes.
  static const std::array<rules::LineShape, rules::kLineCount>& lineShapes() { return rules::lines; }
  /// `bonuses`: the hidden-item prize list.
  static const rules::Bonuses& bonuses() { return rules::bonuses; }

  /// `new`: builds a reel set of `reels` × `rows` (5 × 3; anything else throws
  /// std::invalid_argument) in `parent` from the setup and theme records. The display group is
  /// `group`; the play scene re-inserts it where it wants it.
  static std::shared_ptr<SlotMachine> create(const SlotBinding& binding, const eng::GroupRef& parent, int reels,
                                             int rows, const rules::Setup& setup, const machines::MachineTheme& theme);
  ~SlotMachine();
  SlotMachine(const SlotMachine&) = delete;
  SlotMachine& operator=(const SlotMachine&) = delete;

  /// Starts a spin: has the host take the stake, feeds statistics and analytics, and starts
  /// the reels. Does nothing while spinning.
  void spin();
  /// Brings a spin in motion to rest at once on the grid it drew at its tap, then evaluates as
  /// a full spin's end does. False when no spin is in motion.
  bool quickStop();
  /// With hideAll: every line graphic 1..maxLines to alpha 0 at once. Otherwise stops a running
  /// win presentation and fades lines 1..amount in and amount + 1..maxLines out over 200 ms.
  void toggleLines(int amount, bool hideAll);
  /// Each line graphic numbered at both ends (drawn at the first call that turns them on).
  void showLineNumbers(bool on, const std::string& font);
  /// `amount` of the last bet row whose level equals the host's level; nothing when none has.
  std::optional<std::int64_t> getMaxBet() const;
  /// The bets a player of the host's level may choose, in ladder order, amounts below 1
  /// skipped (what `refreshBets` rebuilds the play scene's list from).
  std::vector<std::int64_t> availableBets() const;

  /// The end-of-spin evaluation: the bonus trigger first, else checkLines. A trigger keeps
  /// every control locked until bonusEnded.
  void checkBonus();
  /// The pick game of the last spin has ended (paid or not): the controls answer again.
  void bonusEnded();
  /// Opens a pick game owed from before (a relaunch), with every control locked as after a
  /// trigger.
  void resumeBonus();
  /// Scores lines 1..`lines`, adds the totals to the host's prize, hands over, and presents.
  void checkLines();
  /// Starts the cycling presentation of `wins` (runs until a spin, toggleLines or the end).
  void winningLines(std::vector<TileLineWin> wins);
  /// Wiggles the tiles of `bonusMatches`, repeating until the next spin.
  void highlightBonuses();

  /// The visible symbol ids, from `resultGrid` once trimmed (0 where a cell is empty).
  rules::Grid visibleGrid() const;
  /// The grid the last spin drew at its tap (what the reels come to rest on).
  const rules::Grid& decidedGrid() const { return decidedGrid_; }
  /// What a spin landing on `grid` pays at the host's lines and bet: a bonus trigger owes a
  /// pick game and pays no lines; an award of free spins pays none of the coin lines.
  SpinOutcome decide(const rules::Grid& grid) const;
  /// The bound machine's name.
  const std::string& machine() const { return machine_; }
  /// The symbol draw the tiles take their symbols from.
  const rules::SymbolDraw& rng() const { return rng_; }
  /// The theme record the reel set was built with.
  const machines::MachineTheme& theme() const { return theme_; }
  /// Wraps reel `reel` (1-based) makes in one spin (one per move).
  int wrapsPerSpin(int reel) const;
  /// True while the win or bonus presentation runs (its watcher is installed).
  bool presenting() const { return static_cast<bool>(watcher_); }

  eng::GroupRef group;              ///< the reel set's display group
  std::vector<Reel> reels;          ///< left to right
  bool isSpinning = false;          ///< from spin() until the last tile rests
  bool cancelWinningLines = false;  ///< stops a running win presentation
  std::shared_ptr<eng::Image> bg;   ///< the reel window's background
  eng::GroupRef lines;              ///< the payline graphics, above the reels
  std::vector<eng::GroupRef> line;  ///< line[i - 1]: the graphic of line i (50)
  int spinCount = 0;                ///< spins started on this reel set
  int stoppedCount = 0;             ///< tiles at rest in the current spin
  /// Per reel (index reel − 1), the tiles at rest keyed by position; after trimming by row.
  std::vector<std::map<int, std::shared_ptr<Tile>>> resultGrid;
  /// Per line (index line − 1), its cells in reel order.
  std::vector<std::vector<rules::LinePosition>> linePositions;
  /// The tiles showing the bonus symbol, as found by the last bonus check (empty below 3).
  std::vector<std::shared_ptr<Tile>> bonusMatches;
  /// Handles of the win and bonus presentations' tweens and timers.
  std::vector<eng::TweenHandle> presentationTweens;
  std::vector<eng::TimerHandle> presentationTimers;

private:
  SlotMachine(const SlotBinding& binding, const rules::Setup& setup, const machines::MachineTheme& theme);
  void build(const eng::GroupRef& parent, int reels, int rows);
  void buildLines();
  void createLines();
  rules::Grid drawSpin();
  void openBonusLater();
  void startReel(int reel);
  double scaled(double ms) const;
  void step(const std::shared_ptr<Tile>& tile);
  void rest(const std::shared_ptr<Tile>& tile);
  void endSpin();
  void trimResultGrid();
  void setSymbol(Tile& tile, const rules::Symbol& symbol);
  void setControls(bool enabled, bool withSpinButton);
  void showLineWin(std::size_t index);
  void wiggle(const std::shared_ptr<eng::Image>& img, int index);
  void watch();
  void stopPresentation();
  eng::TweenHandle presentationTween(const eng::ObjRef& obj, eng::TweenDef def);
  eng::TimerHandle presentationTimer(double ms, std::function<void()> fn);

  eng::Engine& engine_;
  Registries& registries_;
  Sound& sound_;
  Stats& publicStats_;
  SlotHost& host_;
  const rules::SymbolDraw& rng_;
  rules::RandomSource& source_;
  std::string machine_;
  const rules::Setup& setup_;
  const machines::MachineTheme& theme_;
  rules::PayRules payRules_;
  int rows_ = kRows;
  std::vector<TileLineWin> lineWins_;
  std::vector<std::weak_ptr<eng::Group>> lineNumbers_;
  std::vector<std::shared_ptr<eng::Image>> wiggled_;
  std::vector<std::shared_ptr<eng::DisplayObject>> selectors_;
  eng::ListenerHandle watcher_;
  bool bonusShowing_ = false;  // the presentation running is the bonus one
  double timeScale_ = 1;       // of the spin in motion (the host's, read at its start)
  std::vector<eng::TimerHandle> reelStarts_;
  rules::Grid decidedGrid_;
};

}  // namespace plumora::slots
