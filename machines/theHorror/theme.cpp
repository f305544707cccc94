// The Horror!: where its theme differs from the others.
#include "machines/machine_list.h"

namespace plumora::machines::theHorror {

ThemeChoice theme() {
  return {
      .musicLooped = true,
      .reelDelay = 2,
      .bonusColor = std::nullopt,
  };
}

}  // namespace plumora::machines::theHorror
