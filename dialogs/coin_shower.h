// The falling-coin shower `coinShower`: coins appear above the top edge, start
// flipping one after another and fall through the screen, each removed once it has
// left. Shared by the win overlays, the social bonus, the wheel and the purchases.
#pragma once

#include "engine/display_object.h"

namespace eng {
class Engine;
}

namespace plumora {

class Registries;
struct ScreenMetrics;

struct CoinShowerDef {
  static constexpr int kDefaultCoins = 120;
  static constexpr double kFlipStepMs = 20;  ///< coin k starts flipping after k × this
  static constexpr double kFlipMs = 300;     ///< one flip (horizontal scale 1 -> -1)
  static constexpr double kFallMs = 600;
  static constexpr int kFallStepMinMs = 30;  ///< coin k falls after k × (30..40) ms
  static constexpr int kFallStepMaxMs = 40;
  static constexpr int kMinSize = 40, kMaxSize = 80;

  int coins = kDefaultCoins;
  /// Where the coins go; nullptr puts them on top of everything.
  eng::GroupRef parent;
};

/// Starts a shower and returns the group holding its coins (removed once the last has fallen);
/// nullptr when the motion policy shows no showers.
eng::GroupRef coinShower(eng::Engine& engine, Registries& registries, const ScreenMetrics& screen,
                         CoinShowerDef def = {});

}  // namespace plumora
