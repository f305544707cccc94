/*
 * Drops a batch of coins through the screen, with one tween per coin for the fall and a single
 * frame listener for the flipping. A coin is removed when its tween completes; the listener
 * notices when none is left, then removes itself and the group. Coins are held weakly so that the
 * listener does not keep fallen ones alive.
 */
#include "dialogs/coin_shower.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/display_config.h"
#include "app/pictures.h"
#include "app/registries.h"
#include "engine/engine.h"

namespace plumora {
namespace {

struct Coin {
  std::weak_ptr<eng::DisplayObject> obj;
  double flipFrom = 0;  ///< game time at which it starts flipping
};

}  // namespace

eng::GroupRef coinShower(eng::Engine& engine, Registries& registries, const ScreenMetrics& screen, CoinShowerDef def) {
  auto& display = engine.display();
  auto& random = engine.random();
  if (!registries.motion.showers()) {
    // The same draws as a shower, so that what is drawn after it does not depend on the setting.
    for (int k = 1; k <= def.coins; ++k) {
      // Must match the loop below call for call: size, x, rotation, fall step.
      random.random(CoinShowerDef::kMinSize, CoinShowerDef::kMaxSize);
      random.random(1, static_cast<int>(screen.w));
      random.random(1, 360);
      random.random(CoinShowerDef::kFallStepMinMs, CoinShowerDef::kFallStepMaxMs);
    }
    return nullptr;
  }
  auto group = display.newGroup(def.parent);
  group->name = "coinShower";
  const double start = engine.gameMs();
  auto coins = std::make_shared<std::vector<Coin>>();
  // A negative count would turn into a huge size_t, hence the floor at 0.
  coins->reserve(static_cast<size_t>(std::max(def.coins, 0)));
  for (int k = 1; k <= def.coins; ++k) {
    const int s = random.random(CoinShowerDef::kMinSize, CoinShowerDef::kMaxSize);
    auto coin = display.newImageRect(group, pictures::coin, s, s);
    coin->name = "coinShower.coin";
    coin->x = random.random(1, static_cast<int>(screen.w));
    coin->y = -80 - 2.0 * s;
    coin->rotation = random.random(1, 360);
    coins->push_back({coin, start + k * CoinShowerDef::kFlipStepMs});

    eng::TweenDef fall;
    // The drawn step is multiplied by k: coin 10 with a step of 35 starts after 350 ms.
    fall.delay = random.random(CoinShowerDef::kFallStepMinMs, CoinShowerDef::kFallStepMaxMs) * k;
    fall.time = CoinShowerDef::kFallMs;
    fall.y = screen.h + 2.0 * s;
    std::weak_ptr<eng::DisplayObject> weak = coin;
    fall.onComplete = [weak] {
      if (auto c = weak.lock()) c->removeSelf();
    };
    registries.transition(coin, std::move(fall));
  }
  // One listener flips every coin: the scale runs 1 -> -1 in 300 ms and snaps back, repeatedly.
  std::weak_ptr<eng::Group> weakGroup = group;
  auto listener = std::make_shared<eng::ListenerHandle>();
  *listener = engine.runtime().addEnterFrame(
      [&engine, coins, weakGroup, listener] {
        const double now = engine.gameMs();
        bool any = false;
        for (auto& c : *coins) {
          auto obj = c.obj.lock();
          if (!obj || obj->isRemoved()) continue;
          any = true;
          if (now < c.flipFrom) continue;
          // 450 ms after its start a coin is 150 ms into its second flip: phase 0.5, scale 0, edge
          // on.
          const double phase = std::fmod(now - c.flipFrom, CoinShowerDef::kFlipMs) / CoinShowerDef::kFlipMs;
          obj->xScale = 1 - 2 * phase;
        }
        // Also true on the first frame when no coins were asked for.
        if (!any) {
          engine.runtime().remove(*listener);
          if (auto g = weakGroup.lock()) g->removeSelf();
        }
      },
      group);
  registries.frameListener(*listener);
  return group;
}

}  // namespace plumora
