#include "slots/rules/parallel_play.h"

#include <exception>
#include <thread>
#include <vector>

namespace plumora::rules {

std::uint64_t threadSeed(std::uint64_t seed, std::uint64_t stream, unsigned thread) {
  std::uint64_t state = seed;
  std::uint64_t mixed = splitMix64(state);
  state = mixed ^ (stream * 0xD1B54A32D192ED03ull);
  mixed = splitMix64(state);
  state = mixed ^ (static_cast<std::uint64_t>(thread) * 0x8CB92BA72F3D8DD7ull);
  return splitMix64(state);
}

PlayStats playParallel(const Setup& setup, const PlayOptions& options, std::uint64_t paidSpins, unsigned threads,
                       std::uint64_t seed, std::uint64_t stream) {
  if (threads == 0) threads = 1;
  // Bad options throw here, on the calling thread.
  { PlaySession check(setup, options, 0); }
  std::vector<PlayStats> parts(threads);
  std::vector<std::exception_ptr> errors(threads);
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) {
    const auto share = [&](unsigned k) {
      return static_cast<std::uint64_t>(static_cast<unsigned __int128>(paidSpins) * k / threads);
    };
    const std::uint64_t from = share(t), to = share(t + 1);
    workers.emplace_back([&, t, from, to] {
      try {
        // Session and sums live on the worker's own stack: nothing a spin writes shares a
        // cache line with another thread's.
        PlaySession session(setup, options, threadSeed(seed, stream, t));
        PlayStats local;
        session.play(to - from, local);
        parts[t] = local;
      } catch (...) {
        errors[t] = std::current_exception();
      }
    });
  }
  for (auto& w : workers) w.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
  PlayStats total;
  for (const auto& part : parts) total.add(part);
  return total;
}

}  // namespace plumora::rules
