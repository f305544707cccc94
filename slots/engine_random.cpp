#include "slots/engine_random.h"

#include <climits>
#include <random>

namespace plumora::slots {

std::int64_t EngineRandom::between(std::int64_t m, std::int64_t n) {
  if (m >= INT_MIN && n <= INT_MAX) return random_.random(static_cast<int>(m), static_cast<int>(n));
  // Wider than the engine's whole-number call: the same generator through a distribution.
  return std::uniform_int_distribution<std::int64_t>(m, n)(random_.generator());
}

}  // namespace plumora::slots
