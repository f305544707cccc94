// A headless game on a documents directory that outlives it, played by a bot:
// every symbol drawn by weight, across three machines, with the dialogs, pick games
// and lobby bonuses that come up answered.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/alert.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/testing.h"
#include "scenes/bonus_hidden_item.h"
#include "scenes/lobby.h"
#include "scenes/play.h"

namespace plumora::testing {

constexpr std::array<const char*, 3> kMachines = {"cupcakeCarnage", "theHorror", "onTheFarm"};
// The first-purchase offer is bought (so a purchase is in the ledger too); the keep-playing
// offer is closed, which leads to the piggy bank.
constexpr std::array<const char*, 15> kDialogButtons = {
    "levelUp.collect",   "newGame.ok",        "rate.later",        "fbLogin.close",        "minimumBet.panel",
    "purchase.ok",       "piggyIntro.bg",     "dailySpin.collect", "dailySpinOutro.image", "dailySpin.wheelBg",
    "firstPurchase.buy", "keepPlaying.close", "purchase.panel",    "piggy.close",          "shop.close"};

struct Seen {
  int spins = 0, bigWins = 0, freeSpinAwards = 0, bonusGames = 0, levelUps = 0, lobbyBonuses = 0;
  std::vector<std::string> alerts;  ///< the titles of system alerts the bot dismissed
};

class PlayedRun {
public:
  PlayedRun(const std::string& docs, uint64_t seed) : engine(config(docs, seed)), driver(engine) {
    const std::string settings = writeSettings(docs);
    game = std::make_unique<Game>(engine, GameOptions{settings});
    subs.push_back(game->model.coinsChanged.subscribe([this](const CoinsChanged& e) {
      if (e.reason == Reason::bigWin) ++seen.bigWins;
      if (e.reason == Reason::bonusGame) ++seen.bonusGames;
      if (e.reason == Reason::lobbyBonus) ++seen.lobbyBonuses;
    }));
    subs.push_back(game->model.freeSpinsChanged.subscribe([this](const FreeSpinsChanged& e) {
      if (e.reason == Reason::freeSpinAward) ++seen.freeSpinAwards;
    }));
    subs.push_back(game->model.levelUp.subscribe([this](const LevelUp&) { ++seen.levelUps; }));
    game->start();
    driver.advance(2500);
    // theHorror lives on the server: its files are in place as a finished download leaves them.
    std::filesystem::create_directories(docs + "/machines");
    std::filesystem::copy(std::string(PLUMORA_TEST_SERVER_CONTENT) + "/plumoraslots/machines/theHorror",
                          docs + "/machines/theHorror",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    game->model.setMachineDownloaded("theHorror");
  }
  ~PlayedRun() {
    subs.clear();
    game.reset();
  }

  /// Plays `spins` spins, changing machine every `perMachine`, with a lobby visit in between.
  void play(int spins, int perMachine) {
    int machine = 0;
    while (seen.spins < spins) {
      visitLobby();
      open(kMachines[static_cast<size_t>(machine++) % kMachines.size()]);
      const int until = std::min(spins, seen.spins + perMachine);
      for (int idle = 0; seen.spins < until && idle < 2000;) {
        idle = step() ? 0 : idle + 1;
        if (std::getenv("PLUMORA_LEDGER_TRACE") && seen.spins % 100 == 0)
          std::fprintf(
              stderr,
              "spins %d game s %.0f scene %s overlay %s play %d enabled %d spinning %d alerts %d dialog %d coins %lld "
              "machine %s\n",
              seen.spins, engine.gameMs() / 1000, engine.scenes().currentSceneName().c_str(),
              engine.scenes().overlayName().c_str(), !!game->play,
              game->play && game->play->spinButton.group ? game->play->spinButton.group->flag("enabled", true) : -1,
              game->play && game->play->slotM ? game->play->slotM->isSpinning : -1, engine.alerts().count(),
              !!game->dialogs.openQueueHost(), (long long)game->model.coins(), game->selection.selectedSlots.c_str());
      }
      ASSERT_EQ(seen.spins, until) << "the bot got stuck in " << engine.scenes().currentSceneName();
      goHome();
    }
  }

  /// The run's settings (a server that is not there), written once per folder.
  static std::string writeSettings(const std::string& docs) {
    const std::string settings = docs + "/run-settings.json";
    if (!std::filesystem::exists(settings))
      std::ofstream(settings) << R"({"gameURL": "http://127.0.0.1:1/plumoraslots/"})";
    return settings;
  }

  eng::Engine engine;
  eng::Driver driver;
  std::unique_ptr<Game> game;
  Seen seen;

  void visitLobby() {
    for (int i = 0; i < 100 && engine.scenes().currentSceneName() != LobbyScene::kName; ++i) driver.advance(100);
    driver.advance(700);
    while (answerDialogs()) driver.advance(100);
    // A dialog still opening (the daily wheel's intro, say) may cover the bonus for a while.
    for (int i = 0; i < 50 && game->menu.canCollect(); ++i) {
      if (driver.tap("mainBonus").ok) {
        driver.advance(2500);
        break;
      }
      driver.advance(200);
      while (answerDialogs()) driver.advance(100);
    }
    // The next visit finds the lobby bonus due again.
    static_cast<eng::VirtualClock&>(engine.clock()).travel(2 * 3600 + 1);
  }

  /// Opens the machine (the first one while the level is too low for it) and lets it settle.
  void open(const std::string& name) {
    if (game->gameSave.level < machines::findByName(game->machines, name)->level) return open(kMachines[0]);
    ASSERT_TRUE(lobby::openMachine(game->lobbyServices(), name)) << name;
    for (int i = 0; i < 100 && !game->play; ++i) driver.advance(100);
    driver.advance(1600);
  }

  /// Back to the lobby from a machine once its spin and overlays are done.
  void goHome() {
    for (int i = 0; i < 200 && engine.scenes().currentSceneName() == "play"; ++i) {
      if (answerDialogs()) continue;
      if (engine.scenes().overlayName().empty() && game->play && !game->play->slotM->isSpinning &&
          !game->play->overlayShown())
        driver.tap("menuBtn");
      driver.advance(200);
    }
  }

private:
  int brokeVisits_ = 0;

  static eng::EngineConfig config(const std::string& docs, uint64_t seed) {
    eng::EngineConfig c = eng::testing::headlessConfig(docs, PLUMORA_TEST_RESOURCES);
    c.seed = seed;
    // As the game runs: records saved by the writer thread, so a kill finds what it left.
    c.backgroundWrites = true;
    return c;
  }

  bool answerDialogs() {
    if (engine.alerts().count() > 0) {
      seen.alerts.push_back(engine.alerts().activeAlert().title);
      return driver.alert("OK").ok;
    }
    for (const char* button : kDialogButtons)
      if (driver.find(button) && driver.tap(button).ok) {
        driver.advance(400);
        return true;
      }
    return false;
  }

  /// One move: answer what is up, pick in the bonus game, or spin. False when it only waited.
  bool step() {
    if (answerDialogs()) return true;
    if (engine.scenes().overlayName() == HiddenItemBonus::kName) {
      auto* bonus = dynamic_cast<HiddenItemBonus*>(engine.scenes().scene(HiddenItemBonus::kName));
      if (bonus && bonus->pickAllowed()) {
        const auto& cells = bonus->cells();
        for (size_t k = 0; k < cells.size(); ++k)
          if (!cells[k].done) {
            driver.tap("bonus.cell." + std::to_string(k + 1));
            break;
          }
      }
      driver.advance(700);
      return false;
    }
    if (engine.scenes().currentSceneName() != "play" || !game->play) return driver.advance(100), false;
    Play& play = *game->play;
    auto button = play.spinButton.group;
    if (!button || !button->flag("enabled", true) || play.slotM->isSpinning || play.overlayShown())
      return driver.advance(100), false;
    if (game->model.payment(play.values.totalBet) == SpinPayment::shortOfCoins) {
      // Out of coins: a smaller bet, else the lobby bonus two hours on.
      if (play.betPosition > 1) return driver.tap("betCtrl.less").ok;
      // A bot that can get no coins again only waits (play() then reports it stuck).
      if (++brokeVisits_ > 50) return driver.advance(100), false;
      goHome();
      static_cast<eng::VirtualClock&>(engine.clock()).travel(2 * 3600);
      visitLobby();
      open(kMachines[0]);
      return true;
    }
    if (auto tapped = driver.tap("spinButton"); !tapped.ok) {
      if (std::getenv("PLUMORA_LEDGER_TRACE")) std::fprintf(stderr, "tap: %s\n", tapped.error.c_str());
      return driver.advance(100), false;
    }
    if (play.slotM->isSpinning) ++seen.spins;
    return true;
  }

  std::vector<Subscription> subs;
};

}  // namespace plumora::testing
