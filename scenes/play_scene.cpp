#include "scenes/play_scene.h"

#include <memory>

#include "app/game.h"
#include "engine/engine.h"
#include "scenes/play.h"

namespace plumora {

// A scene removed from the manager is deleted later, possibly after the game: only
// destroy() may reach the game.
PlayScene::~PlayScene() = default;

void PlayScene::create(eng::SceneEvent&) {
  // The lobby (or a script) selects the machine first; without one there is nothing to show.
  if (!game_.selection.selected()) return;
  auto play = std::make_shared<Play>(game_);
  game_.play = play;
  game_.openMachine = play;
  play->build(view());
}

void PlayScene::destroy(eng::SceneEvent&) { release(); }

void PlayScene::release() {
  game_.play.reset();
  game_.openMachine.reset();
}

void registerPlayScene(Game& game) {
  game.engine.scenes().registerScene(PlayScene::kName, [&game] { return std::make_unique<PlayScene>(game); });
}

}  // namespace plumora
