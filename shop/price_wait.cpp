/*
 * Asks lookup once and, if it has no price yet, leaves an enter-frame listener that asks again
 * each frame until it can call show.
 */
#include "shop/price_wait.h"

#include "engine/engine.h"
#include "shop/purchases.h"

namespace plumora {

void waitForPrice(eng::Engine& engine, Purchases& purchases, const std::shared_ptr<eng::Text>& label,
                  const eng::GroupRef& iconParent, double iconX, double iconY, const std::string& iconName,
                  std::function<std::optional<std::string>()> lookup, std::function<void(const std::string&)> show) {
  if (auto price = lookup()) {
    show(*price);
    return;
  }
  auto icon = engine.display().newImage(iconParent, PriceWait::kIcon);
  icon->name = iconName;
  icon->x = iconX;
  icon->y = iconY;
  // Weak references, so the waiting listener does not itself keep the icon or label alive.
  std::weak_ptr<eng::Image> weakIcon = icon;
  std::weak_ptr<eng::Text> weakLabel = label;
  auto frame = std::make_shared<int>(0);
  // Shared because the lambda is built before addEnterFrame returns the handle it later needs to
  // remove itself.
  auto listener = std::make_shared<eng::ListenerHandle>();
  eng::Runtime& runtime = engine.runtime();
  *listener = runtime.addEnterFrame(
      [&purchases, &runtime, weakIcon, weakLabel, frame, listener, lookup = std::move(lookup), show = std::move(show)] {
        auto icon = weakIcon.lock();
        auto text = weakLabel.lock();
        if (!icon || !text || text->isRemoved()) return;
        icon->rotation += PriceWait::kDegreesPerFrame;
        const int n = ++*frame;
        // With 182 and 181 this holds at frames 182, 363, 544 and so on.
        if (n >= PriceWait::kFirstReloadFrame && (n - PriceWait::kFirstReloadFrame) % PriceWait::kReloadEvery == 0)
          purchases.createStore();
        if (auto price = lookup()) {
          icon->removeSelf();
          show(*price);
          // Comes last, so no captured value is used once the listener is removed.
          runtime.remove(*listener);
        }
      },
      label);
}

}  // namespace plumora
