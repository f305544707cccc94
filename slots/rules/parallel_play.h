// Bulk play spread over threads. The spins are cut into chunks of a fixed size,
// each played from its own seed; threads take the next chunk as they finish
// one. Every sum is a whole number, so the totals depend on the seed alone, not
// on the thread count or on which thread played which chunk.
#pragma once

#include <cstdint>

#include "slots/rules/play_session.h"
#include "slots/rules/round_histogram.h"

namespace plumora::rules {

/// Paid spins per chunk.
inline constexpr std::uint64_t kChunkSpins = 1 << 16;

/// Seed of chunk `chunk` of stream `stream` (e.g. a machine's id) for a run seeded `seed`.
std::uint64_t chunkSeed(std::uint64_t seed, std::uint64_t stream, std::uint64_t chunk);

/// Plays `paidSpins` paid spins of `setup` on `threads` threads (at least 1) and merges the
/// sums, and each round's win into `rounds` when given.
PlayStats playParallel(const Setup& setup, const PlayOptions& options, std::uint64_t paidSpins, unsigned threads,
                       std::uint64_t seed, std::uint64_t stream, RoundHistogram* rounds = nullptr);

}  // namespace plumora::rules
