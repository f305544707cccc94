// A real headless engine and Game with one reel set on it, a host that stands in
// for the play scene and logs every call, and helpers that play a spin to its end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "engine/testing.h"
#include "machines/records.h"
#include "platform/analytics.h"
#include "slots/engine_random.h"
#include "slots/rules/scripted_tiles.h"
#include "slots/slot_machine.h"
#include "slots/spin_script.h"
#include "support/model_access.h"

namespace plumora::testing {

/// The play scene's side, recorded. Balance changes go to the save record like the real one.
class RecordingHost final : public slots::SlotHost {
public:
  explicit RecordingHost(Game& game) : game(game), analytics(game.engine) {}

  int lines() const override { return lineCount; }
  std::int64_t bet() const override { return lineBet; }
  std::int64_t totalBet() const override { return lineCount * lineBet; }
  int maxLines() const override { return maxLineCount; }
  eng::BaseDir directory() const override { return eng::BaseDir::resources; }
  std::int64_t winnings() const override { return won; }
  std::int64_t freespins() const override { return wonSpins; }
  void addWinnings(std::int64_t coins, std::int64_t spins) override {
    won += coins;
    wonSpins += spins;
    log("addWinnings");
  }
  std::int64_t level() const override { return game.gameSave.level; }
  void stake(std::int64_t totalBet, const SpinOutcome& outcome) override {
    game.model.settleSpin({"", bet(), totalBet}, outcome);
    decided = outcome;
    log("stake");
  }
  void resetWinnings() override {
    won = wonSpins = 0;
    log("resetWinnings");
  }
  void win(rules::WinKind kind) override { log(std::string("win(") + rules::kindName(kind) + ")"); }
  void lose() override { log("lose"); }
  void showBonusRound() override { log("showBonusRound"); }
  void setControlEnabled(slots::Control control, bool on) override { enabled[control] = on; }
  void designEvent(const std::string& id, double value) override { analytics.designEvent(id, value); }

  SpinOutcome decided;  ///< what the last stake was saved with

  /// Every call in order (by name), and the game time each came at.
  std::vector<std::string> calls;
  std::vector<double> callMs;
  /// Runs inside every logged call, after it is logged.
  std::function<void(const std::string&)> onCall;
  /// True when `call` was made; the time of its first occurrence in callAt.
  bool called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
  double callAt(const std::string& call) const {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == call) return callMs[i];
    return -1;
  }

  Game& game;
  Analytics analytics;
  int lineCount = 15, maxLineCount = 15;
  std::int64_t lineBet = 1000;
  std::int64_t won = 0, wonSpins = 0;
  std::map<slots::Control, bool> enabled;

private:
  void log(const std::string& call) {
    calls.push_back(call);
    callMs.push_back(game.engine.gameMs());
    if (onCall) onCall(call);
  }
};

/// One game with one reel set of `machine`, drawing through a scripted source.
struct ReelSetRig {
  explicit ReelSetRig(const std::string& machine = "cupcakeCarnage",
                      std::function<void(machines::MachineTheme&)> adjust = {})
      : te(PLUMORA_TEST_RESOURCES),
        game(*te.engine),
        host(game),
        random(te.engine->random()),
        setup(machines::setupFor(machine)),
        theme(machines::themeFor(machine)),
        rng(setup),
        script(rng, random) {
    rng.buildTable();
    if (adjust) adjust(theme);
    testing::record(game.model).coins = 2000000;
    host.maxLineCount = host.lineCount = setup.maxLines;
    slotM = slots::SlotMachine::create(
        {game.engine, game.registries, game.sound, game.publicStats, host, rng, script, machine},
        te.engine->display().stage(), 5, 3, setup, theme);
  }

  eng::Engine& engine() { return *te.engine; }
  /// Runs frames until the reels rest (at most 4 s); false when they did not.
  bool runSpin() {
    for (int i = 0; i < 240 && slotM->isSpinning; ++i) te.driver.frames(1);
    return !slotM->isSpinning;
  }
  /// Spins and plays the spin out.
  bool spinToRest() {
    slotM->spin();
    return runSpin();
  }
  /// Makes the next spin land on `grid`, spins it out and lets the bounce settle.
  bool land(const rules::Grid& grid) {
    slots::scriptNextSpin(*slotM, script, grid, random);
    const bool rested = spinToRest();
    te.driver.advance(250);
    return rested;
  }

  eng::testing::TestEngine te;
  Game game;
  RecordingHost host;
  slots::EngineRandom random;
  const rules::Setup& setup;
  machines::MachineTheme theme;
  rules::SymbolDraw rng;
  rules::ScriptedTiles script;
  std::shared_ptr<slots::SlotMachine> slotM;
};

/// A grid from fifteen ids, reel by reel, rows top to bottom.
inline rules::Grid grid(std::initializer_list<int> ids) {
  std::vector<int> list(ids);
  return rules::Grid::fromList(list);
}

}  // namespace plumora::testing
