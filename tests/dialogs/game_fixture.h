// A real headless game on the built resources, held before its lobby: the splash
// timer is stopped, so only the test decides when the dialog queue is looked at.
// The player has connected and bought before, so launching queues nothing.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/game.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/testing.h"
#include "support/model_access.h"
#include "tests/shell/shell_support.h"

namespace plumora::testing {

inline constexpr int64_t kLaunchTime = 1443870000;  // 3 October 2015, 11:00 UTC
inline constexpr const char* kNowhere = "http://127.0.0.1:1/plumoraslots/";

class GameFixture {
public:
  /// `settings`: more keys for the run's settings file; `deviceModel`: the device it runs on.
  explicit GameFixture(bool returningPlayer = true, int64_t clockStart = kLaunchTime,
                       nlohmann::json settings = nlohmann::json::object(), std::string deviceModel = "iPhone")
      : deviceModel_(std::move(deviceModel)) {
    settings["gameURL"] = kNowhere;
    std::ofstream(conf_ / "settings.json") << settings.dump();
    if (returningPlayer) {
      Launch first(*this, clockStart - 86400);
      testing::record(first.game->model).facebookID = "100000000000001";
      first.game->privateStats.add("Purchases", 1, "dynamic");
      first.game->model.saveRecord();
    }
    launch_ = std::make_unique<Launch>(*this, clockStart);
  }

  Game& game() { return *launch_->game; }
  /// Ends this run (as a kill would leave the files: every change is written when it is made)
  /// and starts another on the same documents at `clockStart`.
  void relaunch(int64_t clockStart = kLaunchTime) {
    launch_.reset();
    launch_ = std::make_unique<Launch>(*this, clockStart);
  }
  eng::Engine& engine() { return launch_->engine; }
  /// The documents directory of every launch.
  std::filesystem::path docs() const { return docs_.path(); }
  eng::Driver& driver() { return launch_->driver; }

  /// Taps a named object and checks that the tap reached it.
  void tap(const std::string& name) {
    auto r = driver().tap(name);
    ASSERT_TRUE(r.ok) << r.error << " (" << name << ")";
  }
  /// Puts a machine's background where the current screen would be, for screenshots.
  void backdrop(const std::string& machine = "cupcakeCarnage") {
    auto bg = engine().display().newImageRect(engine().scenes().layer(),
                                              "machines/" + machine + "/images/layout/bg.png", 1365, 768);
    bg->x = game().screen.centerX;
    bg->y = game().screen.centerY;
  }
  /// Runs frames for `ms` of game time.
  void advance(double ms) { driver().advance(ms); }
  /// Writes a PNG of the current frame into the build tree for people to look at.
  void shot(const std::string& name) {
    const std::string dir = std::string(PLUMORA_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(driver().shot(dir + "/" + name).ok);
  }

private:
  struct Launch {
    Launch(GameFixture& f, int64_t clockStart) : engine(f.config(clockStart)), driver(engine) {
      game = std::make_unique<Game>(engine, GameOptions{(f.conf_ / "settings.json").string()});
      game->start();
      game->registries.cancelAllTimers();  // no splash end, no lobby
      for (const char* name : {"splash", "splashSpinner"})
        if (auto obj = engine.display().findByName(name)) obj->removeSelf();
      driver.frames(1);  // "applicationStart"
    }
    ~Launch() { game.reset(); }
    eng::Engine engine;
    eng::Driver driver;
    std::unique_ptr<Game> game;
  };

  eng::EngineConfig config(int64_t clockStart) const {
    eng::EngineConfig c = eng::testing::headlessConfig(docs_.path().string(), PLUMORA_TEST_RESOURCES);
    c.clockStart = clockStart;
    c.deviceModel = deviceModel_;
    return c;
  }

  std::string deviceModel_;
  ScratchDir docs_{"plumora-dialogs-docs"}, conf_{"plumora-dialogs-conf"};
  std::unique_ptr<Launch> launch_;
};

/// Entries as a level-up and the bonus game queue them.
inline DialogEntry levelUpEntry(int64_t level) { return {LevelUpDialog{level}, 1}; }
inline DialogEntry newGameEntry(const Game& game, const std::string& machine) {
  return {NewGameDialog{*machines::findByName(game.machines, machine)}, 2};
}

}  // namespace plumora::testing
