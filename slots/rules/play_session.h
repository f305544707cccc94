// Bulk play of one machine without pictures, for the simulator and benchmarks:
// every paid spin draws its grid the way the reels do, scores the active lines
// or plays the pick game, and plays the free spins it wins to the end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "slots/rules/bonuses.h"
#include "slots/rules/grid.h"
#include "slots/rules/grid_lanes.h"
#include "slots/rules/line_scorer.h"
#include "slots/rules/pay_rules.h"
#include "slots/rules/random_source.h"
#include "slots/rules/reel_feed.h"
#include "slots/rules/reel_windows.h"
#include "slots/rules/rng.h"
#include "slots/rules/round_histogram.h"
#include "slots/rules/vector_scorer.h"
#include "slots/rules/window_tables.h"

namespace plumora::rules {

/// How the grids are drawn.
enum class DrawMode : std::uint8_t {
  reels,      ///< as the reels draw: tiles wrap one at a time, each reel's lastTiles carried on
              ///< (through WindowTables where they apply, which is every theme's case)
  everyTile,  ///< the same, drawing every wrapping tile (slower; for checking Reels)
  plain,      ///< every cell an independent plain draw (what the exact figures assume)
};

/// Settings of a play session.
struct PlayOptions {
  int lines = 0;                      ///< active lines 1..lines
  std::int64_t bet = 1000;            ///< line bet in coins
  int spinTime = 20;                  ///< theme's base number of steps
  int reelDelay = 2;                  ///< theme's per-reel extra steps
  DrawMode draw = DrawMode::reels;    ///< grid draw
  std::optional<ScoreKernel> kernel;  ///< line scoring; the fastest this processor runs when absent
};

/// Sums over paid spins; a paid spin's "round" includes the free spins it leads to.
/// Amounts are in line bets (every pay is a multiple of the line bet).
struct PlayStats {
  std::uint64_t paidSpins = 0;         ///< spins that took the total bet
  std::uint64_t freeSpinsPlayed = 0;   ///< free spins played, retriggers included
  std::int64_t lineUnits = 0;          ///< line pays on paid spins
  std::int64_t freeSpinUnits = 0;      ///< everything won on free spins (lines and bonus games)
  std::int64_t bonusUnits = 0;         ///< pick-game pays on paid spins
  unsigned __int128 roundSquares = 0;  ///< sum of squared round wins
  unsigned __int128 lineSquares = 0;   ///< sum of squared line pays of paid spins
  std::uint64_t freeSpinSquares = 0;   ///< sum of squared free spins awarded on paid spins
  std::uint64_t hits = 0;              ///< paid spins with a recorded line or a paying pick game
  std::uint64_t freeSpinAwards = 0;    ///< paid spins that won free spins
  std::uint64_t freeSpinsAwarded = 0;  ///< free spins won on paid spins
  std::uint64_t bonusTriggers = 0;     ///< paid spins that opened the pick game
  std::uint64_t bonusGames = 0;        ///< pick games played, on free spins too
  std::int64_t bonusGameUnits = 0;     ///< pays of all pick games
  std::int64_t maxRoundUnits = 0;      ///< largest round win

  /// Adds another session's sums (merge in a fixed order for reproducible figures).
  void add(const PlayStats& other);
  /// Everything won, in line bets.
  std::int64_t wonUnits() const { return lineUnits + freeSpinUnits + bonusUnits; }
};

/// One thread's machine: its generator, its reels' draw state and its scorer.
class PlaySession {
public:
  /// `setup` must outlive the session; throws std::invalid_argument for bad options.
  PlaySession(const Setup& setup, const PlayOptions& options, std::uint64_t seed);
  // The reel draw points into this session's own symbol table.
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  /// Plays `paidSpins` paid spins (and their free spins), adding to `stats` and, when given,
  /// each round's win to `rounds`.
  void play(std::uint64_t paidSpins, PlayStats& stats, RoundHistogram* rounds = nullptr);

  /// Starts afresh from `seed`: a new generator and reels whose lists are empty, as a session
  /// constructed with that seed.
  void restart(std::uint64_t seed);

  /// Draws the next grid as the options say (exposed for tests and benchmarks).
  void drawGrid(Grid& grid);

  /// The line scoring in use.
  ScoreKernel kernel() const { return scorer_.kernel(); }

private:
  struct SpinOutcome {
    std::int64_t units;
    std::int64_t freeSpins;
    bool hit;
    bool bonus;
  };
  SpinOutcome spinOnce(Grid& grid);
  SpinOutcome pickGame();
  // The table draw into two words of cells; true when it opens the pick game.
  bool drawTables(std::uint64_t& low, std::uint64_t& high);
  // The table draw scored with the AVX2 kernel, and the loop around it (where AVX2 builds).
  PLUMORA_AVX2_TARGET SpinOutcome spinAvx2();
  PLUMORA_AVX2_TARGET void playAvx2(std::uint64_t paidSpins, PlayStats& stats, RoundHistogram* rounds);
  void playRounds(std::uint64_t paidSpins, PlayStats& stats, RoundHistogram* rounds);

  PlayOptions options_;
  SymbolDraw draw_;
  PayRules rules_;
  VectorScorer scorer_;
  FastRandom random_;
  std::array<ReelFeed, kReels> feeds_;
  std::array<int, kReels> wraps_{};
  std::vector<std::uint8_t> bonusIds_;  // ids named "bonus" (one in every setup)
  std::optional<WindowTables> tables_;  // the reels draw when it applies (every theme's case)
};

}  // namespace plumora::rules
