// The scene "play": one slot machine on screen. Creating it makes a fresh play module
// for the selected machine and builds everything; destroying it lets the module go.
#pragma once

#include <functional>
#include <memory>

#include "app/scene_names.h"
#include "engine/scene.h"
#include "scenes/play_services.h"

namespace plumora {

class Play;

class PlayScene : public eng::Scene {
public:
  static constexpr const char* kName = sceneNames::play;

  /// `opened` hears the module when the scene makes it, and nothing when the scene goes.
  PlayScene(const PlayServices& services, std::function<void(const std::shared_ptr<Play>&)> opened)
      : services_(services), opened_(std::move(opened)) {}
  ~PlayScene() override;
  void create(eng::SceneEvent& event) override;
  void destroy(eng::SceneEvent& event) override;

private:
  PlayServices services_;
  std::function<void(const std::shared_ptr<Play>&)> opened_;
};

}  // namespace plumora
