/*
 * Steps a seed by a fixed constant and scrambles it, so neighbouring seeds start FastRandom at
 * widely differing states.
 */
#include "slots/rules/random_source.h"

namespace plumora::rules {

std::uint64_t splitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

FastRandom::FastRandom(std::uint64_t seed) : state_(splitMix64(seed)) {}

}  // namespace plumora::rules
