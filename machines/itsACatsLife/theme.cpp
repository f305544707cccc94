// It's a Cat's Life: where its theme differs from the others.
#include "machines/machine_list.h"

namespace plumora::machines::itsACatsLife {

ThemeChoice theme() {
  return {
      .musicLooped = true,
      .reelDelay = 2,
      .bonusColor = black,
  };
}

}  // namespace plumora::machines::itsACatsLife
