// The coin balance `coinGroup` in the top bars of the lobby and the play scene: plate,
// coin icon, buy button and the figure, which follows `gameSave.coins` by itself.
#pragma once

#include <memory>

#include "engine/group.h"
#include "engine/handle.h"
#include "engine/text.h"

namespace eng {
class Engine;
}

namespace plumora {

class ButtonFeedback;
class Helpers;
class PlayerModel;
class Theme;

struct CoinBalance {
  static constexpr double kMargin = 20;  ///< of the plate's width, not used by the figure

  eng::GroupRef group;
  std::shared_ptr<eng::Text> figure;
  /// The per-frame fit of the figure; it also ends with the figure.
  eng::ListenerHandle fitting;

  /// Builds the balance into `topBar`. Taps are the caller's: each scene opens the shop
  /// its own way.
  static CoinBalance build(eng::Engine& engine, const Theme& theme, ButtonFeedback& buttonFeedback, Helpers& helpers,
                           const PlayerModel& model, const eng::GroupRef& topBar);
};

}  // namespace plumora
