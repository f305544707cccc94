// The wait for a store price shared by every price label: a turning activity icon
// while the price is unknown, the store set up again on the 182nd frame of the wait
// and every 181 frames after, and the label set once the price is known. The wait
// ends with its label.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/group.h"

namespace eng {
class Engine;
class Text;
}  // namespace eng

namespace plumora {

class Purchases;

struct PriceWait {
  static constexpr int kFirstReloadFrame = 182;
  static constexpr int kReloadEvery = 181;
  static constexpr double kDegreesPerFrame = 10;
  static constexpr const char* kIcon = "images/icons/activity.png";
};

/// Shows the price through `show` at once when `lookup` knows it, else waits for it with
/// an activity icon at (iconX, iconY) in `iconParent`, named `iconName`.
void waitForPrice(eng::Engine& engine, Purchases& purchases, const std::shared_ptr<eng::Text>& label,
                  const eng::GroupRef& iconParent, double iconX, double iconY, const std::string& iconName,
                  std::function<std::optional<std::string>()> lookup, std::function<void(const std::string&)> show);

}  // namespace plumora
