// The engine's one shared generator as the random source of the symbol draw,
// so every symbol the game shows comes from the run's seeded Random.
#pragma once

#include <cstdint>

#include "engine/random.h"
#include "slots/rules/random_source.h"

namespace plumora::slots {

/// Adapts eng::Random to rules::RandomSource.
class EngineRandom final : public rules::RandomSource {
public:
  /// `random` must outlive this.
  explicit EngineRandom(eng::Random& random) : random_(random) {}
  /// A whole number from m to n inclusive, from the shared generator.
  std::int64_t between(std::int64_t m, std::int64_t n) override;

private:
  eng::Random& random_;
};

}  // namespace plumora::slots
