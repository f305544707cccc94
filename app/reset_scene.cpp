#include "app/reset_scene.h"
#include "app/scene_names.h"

namespace plumora {

void ResetScene::discardScenes() {
  scenes_.removeAll();
  scenes_.removeScene(sceneNames::play);
}

void ResetScene::create(eng::SceneEvent&) {
  discardScenes();
  created_ = true;
}

void ResetScene::show(eng::SceneEvent& event) {
  if (event.phase == eng::ScenePhase::will) {
    // A scene is created once; coming back a second time must discard the scenes again.
    if (!created_) discardScenes();
    created_ = false;
    return;
  }
  scenes_.removeScene(sceneNames::play);
  eng::SceneOptions fade;
  fade.effect = eng::SceneEffect::fade;
  fade.time = kFadeMs;
  scenes_.gotoScene(sceneNames::menu, fade);
}

}  // namespace plumora
