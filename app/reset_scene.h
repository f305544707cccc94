// The scene "reset": the play scene's way home. It throws every scene away and
// enters a lobby built from scratch; it shows nothing itself.
#pragma once

#include "app/scene_names.h"
#include "engine/scene.h"

namespace plumora {

class ResetScene : public eng::Scene {
public:
  static constexpr const char* kName = sceneNames::reset;
  static constexpr double kFadeMs = 200;

  explicit ResetScene(eng::Scenes& scenes) : scenes_(scenes) {}
  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

private:
  void discardScenes();
  eng::Scenes& scenes_;
  bool created_ = false;
};

}  // namespace plumora
