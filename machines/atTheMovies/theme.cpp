// At the Movies: where its theme differs from the others.
#include "machines/machine_list.h"

namespace plumora::machines::atTheMovies {

ThemeChoice theme() {
  return {
      .musicLooped = true,
      .reelDelay = 2,
      .bonusColor = black,
  };
}

}  // namespace plumora::machines::atTheMovies
