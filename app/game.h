// One run of the application: the engine, the configuration, the registries, the
// shared modules (`device`, `helpers`, `fonts`, `colors`), the screen metrics and
// the start sequence. Later modules join as members; nothing lives at namespace scope.
#pragma once

#include <memory>
#include <string>

#include "app/colors.h"
#include "app/device.h"
#include "app/display_config.h"
#include "app/fonts.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/settings.h"
#include "app/spinner.h"

namespace eng {
class Engine;
class Image;
}

namespace plumora {

struct GameOptions {
  std::string settingsFile;  ///< --settings: overrides the shipped settings (empty: none)
};

class Game {
public:
  static constexpr double kSplashMs = 2000;
  static constexpr double kSceneFadeMs = 100;
  static constexpr double kSplashSpinnerDy = 220;

  /// Sets the content area and screen metrics and loads the shared modules; start() runs
  /// the start sequence.
  explicit Game(eng::Engine& engine, GameOptions options = {});
  /// Reports "applicationExit" and stops everything the game left running in the engine.
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// The start sequence: runs once, before the first frame. 2000 ms later the splash goes
  /// and the lobby ("menu") is entered.
  void start();

  eng::Engine& engine;
  const GameOptions options;
  Settings settings;
  ScreenMetrics screen;  ///< w, h, centerX, centerY, top, bottom, left, right
  Registries registries;
  Device device;
  Helpers helpers;
  Colors colors;
  Fonts fonts;
  /// Holder of the purchase flow's spinner.
  struct {
    std::shared_ptr<Spinner> newLoader;
  } loader;

private:
  void registerScenes();
  void showSplash();
  void endSplash();

  std::shared_ptr<eng::Image> splash_;
  std::shared_ptr<Spinner> splashSpinner_;
  bool started_ = false;
};

}  // namespace plumora
