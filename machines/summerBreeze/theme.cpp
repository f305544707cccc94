// Summer Breeze: where its theme differs from the others.
#include "machines/machine_list.h"

namespace plumora::machines::summerBreeze {

ThemeChoice theme() {
  return {
      .musicLooped = std::nullopt,
      .reelDelay = 2,
      .bonusColor = std::nullopt,
  };
}

}  // namespace plumora::machines::summerBreeze
