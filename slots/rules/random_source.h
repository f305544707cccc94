// Where draws take their random numbers from. The game adapts its engine's
// shared generator to RandomSource; the simulator uses FastRandom directly
// (the draw code is templated on the source, so that path has no virtual call);
// tests script the outcome with ScriptedTiles.
#pragma once

#include <cstdint>

namespace plumora::rules {

/// Source of uniformly distributed whole numbers.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  /// A whole number from m to n inclusive (m <= n).
  virtual std::int64_t between(std::int64_t m, std::int64_t n) = 0;
  /// Called by a symbol draw before it takes its first number; a scripted source uses it to
  /// tell draws apart (one draw may take several numbers when it redraws).
  virtual void startDraw() {}
};

/// Small fast generator (xoshiro256**, seeded through splitmix64); deterministic for a seed.
class FastRandom final : public RandomSource {
 public:
  /// Seeds the four state words from `seed` through splitmix64.
  explicit FastRandom(std::uint64_t seed = 0x9E3779B97F4A7C15ull);

  /// Next raw 64-bit output.
  std::uint64_t next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

  /// Uniform whole number in [0, range) without bias (Lemire's multiply and reject); range > 0.
  std::uint64_t below(std::uint64_t range) {
    unsigned __int128 m = static_cast<unsigned __int128>(next()) * range;
    auto low = static_cast<std::uint64_t>(m);
    if (low < range) {
      const std::uint64_t threshold = (0 - range) % range;
      while (low < threshold) {
        m = static_cast<unsigned __int128>(next()) * range;
        low = static_cast<std::uint64_t>(m);
      }
    }
    return static_cast<std::uint64_t>(m >> 64);
  }

  /// Uniform whole number from m to n inclusive.
  std::int64_t between(std::int64_t m, std::int64_t n) override {
    return m + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(n - m) + 1));
  }

  void startDraw() override {}

 private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4];
};

/// splitmix64 step: mixes a seed into a well-spread 64-bit value (used to derive stream seeds).
std::uint64_t splitMix64(std::uint64_t& state);

}  // namespace plumora::rules
