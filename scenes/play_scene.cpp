#include "scenes/play_scene.h"

#include "app/scene_names.h"
#include "engine/engine.h"
#include "scenes/play.h"
#include "scenes/play_selection.h"

namespace plumora {

// A scene removed from the manager is deleted later, possibly after the game: only
// destroy() may reach the game.
PlayScene::~PlayScene() = default;

void PlayScene::create(eng::SceneEvent&) {
  // The lobby (or a script) selects the machine first; without one there is nothing to show.
  if (!services_.selection.selected()) return;
  auto play = std::make_shared<Play>(services_);
  opened_(play);
  play->build(view());
}

void PlayScene::destroy(eng::SceneEvent&) { opened_(nullptr); }

}  // namespace plumora
