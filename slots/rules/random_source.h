// Where draws take their random numbers from. The game adapts its engine's
// shared generator to RandomSource; the simulator uses FastRandom directly
// (the draw code is templated on the source, so that path has no virtual call);
// tests script the outcome with ScriptedTiles.
#pragma once

#include <cstdint>

/// Inlining the draw path matters for bulk play; the compiler's own limits stop short of it.
#if defined(__GNUC__)
#define PLUMORA_HOT inline __attribute__((always_inline))
#else
#define PLUMORA_HOT inline
#endif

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

/// Small fast generator (wyrand, seeded through splitmix64); deterministic for a seed.
class FastRandom final : public RandomSource {
public:
  /// Seeds the state from `seed` through splitmix64.
  explicit FastRandom(std::uint64_t seed = 0x9E3779B97F4A7C15ull);

  /// Next raw 64-bit output (wyrand: one add and one 64×64-bit multiply per number).
  PLUMORA_HOT std::uint64_t next() { return next(state_); }

  /// Uniform whole number in [0, range) without bias (Lemire's multiply and reject); range > 0.
  PLUMORA_HOT std::uint64_t below(std::uint64_t range) { return below(state_, range); }

  /// The generator's position. A hot loop copies it into a local, draws with the static
  /// next and below below, and puts it back: the object itself lives in memory.
  std::uint64_t state() const { return state_; }
  /// Moves the generator to a position taken from state().
  void setState(std::uint64_t state) { state_ = state; }

  /// next() on a position held outside the object.
  PLUMORA_HOT static std::uint64_t next(std::uint64_t& state) {
    state += 0xA0761D6478BD642Full;
    const unsigned __int128 t = static_cast<unsigned __int128>(state) * (state ^ 0xE7037ED1A0B428DBull);
    return static_cast<std::uint64_t>(t >> 64) ^ static_cast<std::uint64_t>(t);
  }

  /// below() on a position held outside the object.
  PLUMORA_HOT static std::uint64_t below(std::uint64_t& state, std::uint64_t range) {
    unsigned __int128 m = static_cast<unsigned __int128>(next(state)) * range;
    auto low = static_cast<std::uint64_t>(m);
    if (low < range) [[unlikely]] {
      const std::uint64_t threshold = (0 - range) % range;
      while (low < threshold) {
        m = static_cast<unsigned __int128>(next(state)) * range;
        low = static_cast<std::uint64_t>(m);
      }
    }
    return static_cast<std::uint64_t>(m >> 64);
  }

  /// Uniform whole number from m to n inclusive.
  PLUMORA_HOT std::int64_t between(std::int64_t m, std::int64_t n) override {
    return m + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(n - m) + 1));
  }

  void startDraw() override {}

private:
  std::uint64_t state_;
};

/// splitmix64 step: mixes a seed into a well-spread 64-bit value (used to derive stream seeds).
std::uint64_t splitMix64(std::uint64_t& state);

}  // namespace plumora::rules
