// The game's script runner (--script FILE): the engine's steps (wait, tap, drag,
// alert, key, shot, dump) plus the game's own:
//   open NAME        open the machine NAME as its lobby tile would (without a download)
//   grid A,B,...     the next spin lands on these fifteen symbols, reel by reel,
//                    rows top to bottom; each is a symbol id (1..12) or one of the
//                    names "scatter", "wild", "bonus"
//   seed N           restart the shared random generator from N, so what follows
//                    (a bonus game's shuffle, say) no longer depends on what ran before
//   ledger FILE      write the run's coin ledger to FILE as JSON: {"start": N,
//                    "byReason": {"stake": -N, ...}, "balance": N}
//   social allow     answer the social network's open login sheet (or: social cancel)
//   notify FILE      the player opens the push notification in FILE (JSON:
//                    {"message": "...", "data": {"coins": 5000}})
// A script with a grid step turns on the game's scripted draws when it is loaded;
// without one the game draws every symbol by weight.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/script.h"
#include "slots/rules/grid.h"

namespace plumora {

class Game;

class GameScript {
public:
  explicit GameScript(Game& game, std::string shotDir = {});

  /// Reads and parses a file; false (with error()) when it cannot be read or a line is malformed.
  bool load(const std::string& path);
  /// Parses a script text.
  bool parse(const std::string& text);
  const std::string& error() const { return error_; }
  /// True when the script scripts spins (it has a grid step).
  bool scriptsSpins() const;

  /// Runs every step; stops at the first failing one ("line N: ..."). With untilMs the run also
  /// stops (ok) when game time reaches it.
  eng::ScriptResult run(std::optional<double> untilMs = {});

  /// "7,wild,3,..." -> a grid; false when it is not fifteen known symbols.
  static bool parseGrid(const std::string& text, rules::Grid& grid, std::string& why);

private:
  struct Step {
    enum class Kind { engine, open, grid, seed, ledger, social, notify } kind = Kind::engine;
    std::string text;   ///< engine steps: their lines, the first of them line `line`
    std::string arg;    ///< open: the machine; ledger: the file
    rules::Grid grid;   ///< grid: the symbols
    uint64_t seed = 0;  ///< seed: the new seed
    int line = 0;
  };
  eng::ScriptResult runStep(const Step& step, std::optional<double> untilMs);

  Game& game_;
  std::string shotDir_;
  std::vector<Step> steps_;
  std::string error_;
};

}  // namespace plumora
