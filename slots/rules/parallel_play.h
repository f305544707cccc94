// Bulk play spread over threads: each thread plays its own share of the spins
// with its own generator and reels; the sums are merged in thread order, so the
// figures depend only on the seed and the thread count.
#pragma once

#include <cstdint>

#include "slots/rules/play_session.h"

namespace plumora::rules {

/// Seed of thread `thread` of stream `stream` (e.g. a machine's id) for a run seeded `seed`.
std::uint64_t threadSeed(std::uint64_t seed, std::uint64_t stream, unsigned thread);

/// Plays `paidSpins` paid spins of `setup` on `threads` threads (at least 1) and merges the sums.
PlayStats playParallel(const Setup& setup, const PlayOptions& options, std::uint64_t paidSpins, unsigned threads,
                       std::uint64_t seed, std::uint64_t stream);

}  // namespace plumora::rules
