// How often each round win occurred, in line bets: a dense count for the
// small wins nearly every round has, a sparse map for the rare large ones.
// Counts only, so merging histograms in any order gives the same result.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace plumora::rules {

/// Counts of round wins (whole line bets, 0 and up).
class RoundHistogram {
public:
  RoundHistogram() : dense_(kDense, 0) {}

  void add(std::int64_t units) {
    if (units >= 0 && units < kDense) [[likely]]
      ++dense_[static_cast<std::size_t>(units)];
    else
      ++sparse_[units];
  }

  /// Adds another histogram's counts.
  void merge(const RoundHistogram& other);

  /// Number of rounds counted.
  std::uint64_t total() const;

  /// The smallest win w with at least `fraction` (0..1] of the rounds at or below w (nearest
  /// rank); 0 for an empty histogram.
  std::int64_t quantile(double fraction) const;

private:
  static constexpr std::int64_t kDense = 1 << 15;
  std::vector<std::uint64_t> dense_;
  std::map<std::int64_t, std::uint64_t> sparse_;
};

}  // namespace plumora::rules
