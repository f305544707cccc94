#include "slots/rules/round_histogram.h"

#include <cmath>

namespace plumora::rules {

void RoundHistogram::merge(const RoundHistogram& other) {
  for (std::size_t i = 0; i < dense_.size(); ++i) dense_[i] += other.dense_[i];
  for (const auto& [units, count] : other.sparse_) sparse_[units] += count;
}

std::uint64_t RoundHistogram::total() const {
  std::uint64_t n = 0;
  for (const auto c : dense_) n += c;
  for (const auto& [units, count] : sparse_) n += count;
  return n;
}

std::int64_t RoundHistogram::quantile(double fraction) const {
  const std::uint64_t n = total();
  if (n == 0) return 0;
  // Rank of the wanted round, 1-based; the small epsilon keeps 0.9 × 1000 at 900, not 901.
  auto rank = static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(n) - 1e-9));
  if (rank < 1) rank = 1;
  if (rank > n) rank = n;
  std::uint64_t seen = 0;
  // Negative wins never occur; they would sort before the dense range.
  for (const auto& [units, count] : sparse_) {
    if (units >= 0) break;
    if ((seen += count) >= rank) return units;
  }
  for (std::size_t i = 0; i < dense_.size(); ++i)
    if ((seen += dense_[i]) >= rank) return static_cast<std::int64_t>(i);
  for (const auto& [units, count] : sparse_)
    if (units >= kDense && (seen += count) >= rank) return units;
  return sparse_.empty() ? kDense - 1 : sparse_.rbegin()->first;
}

}  // namespace plumora::rules
