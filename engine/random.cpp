#include "engine/random.h"

#include <utility>

namespace eng {

int Random::random(int m, int n) {
  if (m > n) std::swap(m, n);
  std::uniform_int_distribution<int> d(m, n);
  return d(gen_);
}

double Random::random() {
  // 53 random bits give every double in [0, 1) on a uniform grid, never 1.
  return double(gen_() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace eng
