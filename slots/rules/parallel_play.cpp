/*
 * Workers pull chunk numbers from one shared atomic counter, and each plays its chunks in a
 * session of its own, reseeded per chunk. Sums and histograms stay private to a worker until it
 * finishes, then go into its own slot, and the calling thread merges the slots after joining.
 */
#include "slots/rules/parallel_play.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace plumora::rules {

// Folds in stream, then chunk, with a mixing step after each; changing the order or a constant
// alters the results of runs with a given seed.
std::uint64_t chunkSeed(std::uint64_t seed, std::uint64_t stream, std::uint64_t chunk) {
  std::uint64_t state = seed;
  std::uint64_t mixed = splitMix64(state);
  state = mixed ^ (stream * 0xD1B54A32D192ED03ull);
  mixed = splitMix64(state);
  state = mixed ^ (chunk * 0x8CB92BA72F3D8DD7ull);
  return splitMix64(state);
}

PlayStats playParallel(const Setup& setup, const PlayOptions& options, std::uint64_t paidSpins, unsigned threads,
                       std::uint64_t seed, std::uint64_t stream, RoundHistogram* rounds) {
  // Rounds up: 65,537 spins make two chunks, the second of one spin.
  const std::uint64_t chunks = (paidSpins + kChunkSpins - 1) / kChunkSpins;
  threads = static_cast<unsigned>(std::clamp<std::uint64_t>(threads, 1, std::max<std::uint64_t>(chunks, 1)));
  // Bad options throw here, on the calling thread.
  { PlaySession check(setup, options, 0); }
  std::vector<PlayStats> parts(threads);
  std::vector<std::unique_ptr<RoundHistogram>> histograms(threads);
  std::vector<std::exception_ptr> errors(threads);
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      try {
        // Session and sums live on the worker's own stack: nothing a spin writes shares a
        // cache line with another thread's.
        PlaySession session(setup, options, 0);
        PlayStats local;
        std::unique_ptr<RoundHistogram> histogram;
        if (rounds) histogram = std::make_unique<RoundHistogram>();
        // Relaxed order is enough, as the counter only hands out distinct numbers; the results are
        // published by join.
        for (std::uint64_t chunk; (chunk = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
          session.restart(chunkSeed(seed, stream, chunk));
          const std::uint64_t from = chunk * kChunkSpins;
          session.play(std::min(kChunkSpins, paidSpins - from), local, histogram.get());
        }
        parts[t] = local;
        histograms[t] = std::move(histogram);
      } catch (...) {
        errors[t] = std::current_exception();
      }
    });
  }
  for (auto& w : workers) w.join();
  // A failed worker leaves its histogram slot empty, so errors are raised before the merge
  // dereferences the slots.
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
  PlayStats total;
  for (const auto& part : parts) total.add(part);
  if (rounds)
    for (const auto& h : histograms) rounds->merge(*h);
  return total;
}

}  // namespace plumora::rules
