// On the Farm: where its theme differs from the others.
#include "machines/machine_list.h"

namespace plumora::machines::onTheFarm {

ThemeChoice theme() {
  return {
      .musicLooped = std::nullopt,
      .reelDelay = 3,
      .bonusColor = std::nullopt,
  };
}

}  // namespace plumora::machines::onTheFarm
