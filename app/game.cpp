#include "app/game.h"

#include "engine/engine.h"
#include "engine/files.h"

namespace plumora {
namespace {

/// Fits the content area to the window the engine opened and returns its metrics.
ScreenMetrics configureDisplay(eng::Display& display) {
  const ContentSize content = contentArea(display.pixelWidth(), display.pixelHeight());
  display.configure(content.width, content.height, display.pixelWidth(), display.pixelHeight());
  return ScreenMetrics::of(content);
}

/// The lobby's place in the scene list until the lobby itself is built.
class EmptyScene : public eng::Scene {};

}  // namespace

Game::Game(eng::Engine& eng, GameOptions opts)
    : engine(eng),
      options(std::move(opts)),
      settings(Settings::load(eng.files(), options.settingsFile)),
      screen(configureDisplay(eng.display())),
      registries(eng.tweens(), eng.timers(), eng.runtime()),
      device(Device::detect(eng.config().deviceModel, eng.config().environment)),
      helpers(eng, registries, screen) {
  registerScenes();
}

Game::~Game() {
  // Lifecycle listeners and scene callbacks refer to this game: run the exit report and
  // tear the scenes down while it is still whole, and leave nothing behind that could fire.
  engine.exit();
  engine.scenes().removeAll();
  registries.cancelAllTransitions();
  registries.cancelAllTimers();
  registries.removeRuntimeListeners();
  engine.timers().cancelAll();
  engine.tweens().cancelAll();
  engine.runtime().removeAllEnterFrame();
}

void Game::registerScenes() {
  engine.scenes().registerScene("menu", [] { return std::make_unique<EmptyScene>(); });
}

void Game::start() {
  if (started_) return;
  started_ = true;
  showSplash();
  registries.timer(kSplashMs, [this](eng::TimerEvent&) { endSplash(); });
}

void Game::showSplash() {
  splash_ = engine.display().newImageRect(nullptr, "images/splash.png", DisplayConfig::kBackgroundWidth, screen.h);
  splash_->name = "splash";
  splash_->x = screen.centerX;
  splash_->y = screen.centerY;
  splashSpinner_ = helpers.loader(true);
  splashSpinner_->group()->name = "splashSpinner";
  splashSpinner_->group()->y = screen.centerY + kSplashSpinnerDy;
}

void Game::endSplash() {
  if (splashSpinner_) splashSpinner_->remove();
  if (splash_) splash_->removeSelf();
  splash_.reset();
  eng::SceneOptions fade;
  fade.effect = eng::SceneEffect::fade;
  fade.time = kSceneFadeMs;
  engine.scenes().gotoScene("menu", fade);
}

}  // namespace plumora
