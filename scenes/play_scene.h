// The scene "play": one slot machine on screen. Creating it makes a fresh play module
// for the selected machine and builds everything; destroying it lets the module go.
#pragma once

#include "engine/scene.h"

namespace plumora {

class Game;

class PlayScene : public eng::Scene {
public:
  static constexpr const char* kName = "play";

  explicit PlayScene(Game& game) : game_(game) {}
  ~PlayScene() override;
  void create(eng::SceneEvent& event) override;
  void destroy(eng::SceneEvent& event) override;

private:
  void release();
  Game& game_;
};

/// Makes the scene known to the game's scene manager.
void registerPlayScene(Game& game);

}  // namespace plumora
