// Culinary Creations: where its theme differs from the others.
#include "machines/machine_list.h"

namespace plumora::machines::culinaryCreations {

ThemeChoice theme() {
  return {
      .musicLooped = true,
      .reelDelay = 2,
      .bonusColor = std::nullopt,
  };
}

}  // namespace plumora::machines::culinaryCreations
