// The one shared random generator of a run (seeded from the clock or --seed).
#pragma once
#include <cstdint>
#include <random>

namespace eng {

/// Uniform random numbers from a 64-bit Mersenne twister.
class Random {
public:
  explicit Random(uint64_t seed = 0) : gen_(seed) {}
  /// Restarts the sequence from seed.
  void reseed(uint64_t seed) { gen_.seed(seed); }
  /// Whole number uniformly drawn from m..n inclusive (bounds swapped when m > n).
  int random(int m, int n);
  /// Whole number uniformly drawn from 1..n inclusive (n < 1 gives 1).
  int random(int n) { return random(1, n < 1 ? 1 : n); }
  /// Number uniformly drawn from [0, 1).
  double random();
  /// The underlying generator, for std distributions and std::shuffle.
  std::mt19937_64& generator() { return gen_; }

private:
  std::mt19937_64 gen_;
};

}  // namespace eng
