// A real headless game with a machine open in the play scene, spins that land on
// chosen grids, and helpers to play them out.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/testing.h"
#include "scenes/level_bar.h"
#include "scenes/play.h"
#include "slots/rules/grid.h"
#include "support/model_access.h"

namespace plumora::testing {

/// Symbol ids of the standard setups.
inline constexpr int kScatter = 10, kWild = 11, kBonus = 12;

/// A grid from fifteen ids, reel by reel, rows top to bottom (row 2 is line 1).
inline rules::Grid grid(std::initializer_list<int> ids) {
  std::vector<int> list(ids);
  return rules::Grid::fromList(list);
}

/// No active line pays and no bonus: reels 1 and 2 never share a symbol.
inline rules::Grid losingGrid() { return grid({1, 2, 3, 4, 5, 4, 1, 2, 3, 4, 5, 4, 1, 2, 3}); }
/// Line 1 shows three of symbol 1: 3 × bet and nothing else.
inline rules::Grid smallWinGrid() { return grid({2, 1, 3, 4, 1, 5, 2, 1, 3, 4, 5, 4, 2, 3, 2}); }
/// Line 1 shows five 9s (750 × bet); line 10 adds two 9s (7 × bet).
inline rules::Grid bigWinGrid() { return grid({2, 9, 3, 4, 9, 5, 2, 9, 3, 4, 9, 5, 2, 9, 3}); }
/// Line 1 shows three scatters (5 free spins) and line 2 three 9s (40 × bet).
inline rules::Grid freeSpinGrid() { return grid({9, kScatter, 3, 9, kScatter, 5, 9, kScatter, 3, 4, 5, 4, 2, 3, 2}); }
/// Three bonus symbols on reels 1, 3 and 5 open the pick game.
inline rules::Grid bonusGrid() { return grid({1, kBonus, 3, 4, 5, 4, 1, kBonus, 3, 4, 5, 4, 1, kBonus, 3}); }

struct PlayOptions {
  std::string machine = "cupcakeCarnage";
  int64_t coins = 2000000;
  int64_t level = 1;
  double levelAmount = 0;
  int64_t freeSpins = 0;
  bool open = true;      ///< open the machine (else stay in the lobby)
  bool scripted = true;  ///< spins may be scripted (the test seam)
};

/// A started game (no server: the notice download fails at once) that has opened a machine.
class PlayRig {
public:
  explicit PlayRig(PlayOptions o = {}) : te(PLUMORA_TEST_RESOURCES) {
    const std::string settings = te.docs.file("test-settings.json");
    std::ofstream(settings) << R"({"gameURL": "http://127.0.0.1:1/plumoraslots/"})";
    game = std::make_unique<Game>(*te.engine, GameOptions{settings});
    game->scriptedDraws = o.scripted;
    game->start();
    // A returning player: connected, a buyer before and today's wheel spun, so no start dialog
    // waits in the queue.
    testing::record(game->model).facebookID = "1000";
    testing::timers(game->model).dailyBonus = game->engine.now() + 86400;
    game->privateStats.add("Purchases", 1, "dynamic");
    te.driver.advance(2200);
    testing::record(game->model).coins = o.coins;
    testing::record(game->model).level = o.level;
    testing::record(game->model).levelAmount = o.levelAmount;
    testing::record(game->model).freeSpins = o.freeSpins;
    if (!o.open) return;
    EXPECT_TRUE(game->selection.select(game->machines, o.machine));
    game->engine.scenes().gotoScene("play");
    // The reels slide in within 1.5 s.
    te.driver.advance(1600);
  }
  ~PlayRig() { game.reset(); }

  /// The game ends where it stands (as a kill would leave its documents) and starts again on
  /// the same documents; the lobby comes up as at any launch.
  void relaunch() {
    const bool scripted = game->scriptedDraws;
    game.reset();
    const std::string settings = te.docs.file("test-settings.json");
    game = std::make_unique<Game>(*te.engine, GameOptions{settings});
    game->scriptedDraws = scripted;
    game->start();
    te.driver.advance(2200);
  }

  Play& play() { return *game->play; }
  eng::Driver& driver() { return te.driver; }
  eng::Engine& engine() { return *te.engine; }
  std::string text(const std::string& name) {
    auto obj = std::dynamic_pointer_cast<eng::Text>(te.driver.find(name));
    return obj ? obj->text() : "<missing " + name + ">";
  }
  /// The saved balance, and the one the player has been shown so far.
  int64_t coins() const { return game->gameSave.coins.value_or(0); }
  int64_t shownCoins() const { return game->model.shownCoins(); }

  /// Runs frames until the reels rest (at most 5 s); false when they did not.
  bool runSpin() {
    for (int i = 0; i < 300 && play().slotM->isSpinning; ++i) te.driver.frames(1);
    return !play().slotM->isSpinning;
  }
  /// Makes the next spin land on `g`, taps spin and plays the spin out.
  bool land(const rules::Grid& g, const std::string& button = "spinButton") {
    if (!play().scriptNextSpin(g)) return false;
    const auto r = te.driver.tap(button);
    if (!r.ok) {
      ADD_FAILURE() << r.error;
      return false;
    }
    if (!play().slotM->isSpinning) return false;
    return runSpin();
  }

  eng::testing::TestEngine te;
  std::unique_ptr<Game> game;
};

}  // namespace plumora::testing
