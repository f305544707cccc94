// Bulk play's fast paths held to the game's rules: the window tables against
// every draw sequence of the real reel feed, their alias sampling, the reels'
// phases, and the scoring kernels and thread counts changing no figure.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "machines/records.h"
#include "slots/rules/parallel_play.h"
#include "slots/rules/play_session.h"
#include "slots/rules/reel_feed.h"
#include "slots/rules/round_histogram.h"
#include "slots/rules/window_tables.h"

namespace plumora {
namespace {

// Walks every sequence of numbers a run can ask for, one run per sequence, like an odometer
// whose wheels are the numbers asked so far. Draws from `freeFrom` on (by startDraw count)
// get the lowest number and no wheel: whatever they are, the caller does not look.
class EveryNumber final : public rules::RandomSource {
public:
  explicit EveryNumber(int freeFrom) : freeFrom_(freeFrom) {}
  std::int64_t between(std::int64_t m, std::int64_t n) override {
    if (draws_ >= freeFrom_) return m;
    if (pos_ == values_.size()) {
      values_.push_back(m);
      ranges_.push_back({m, n});
    }
    probability_ /= static_cast<long double>(n - m + 1);
    return values_[pos_++];
  }
  void startDraw() override { ++draws_; }
  long double probability() const { return probability_; }
  // Moves to the next sequence; false after the last.
  bool advance() {
    values_.resize(pos_);
    ranges_.resize(pos_);
    while (!values_.empty() && values_.back() == ranges_.back()[1]) {
      values_.pop_back();
      ranges_.pop_back();
    }
    if (values_.empty()) return false;
    ++values_.back();
    pos_ = 0, draws_ = 0, probability_ = 1;
    return true;
  }

private:
  int freeFrom_;
  std::vector<std::int64_t> values_;
  std::vector<std::array<std::int64_t, 2>> ranges_;
  std::size_t pos_ = 0;
  int draws_ = 0;
  long double probability_ = 1;
};

rules::Setup tinySetup() {
  rules::Setup s;
  s.multiplier = 1;
  for (const int weight : {1, 2, 1}) {
    rules::Symbol t;
    t.id = static_cast<int>(s.tiles.size()) + 1;
    t.weight = weight;
    s.tiles.push_back(t);
  }
  return s;
}

// For 4 to 7 draws from an empty list, the tables' window distribution is what the reel feed
// shows, summed over every sequence of numbers it can draw.
TEST(WindowTables, DistributionIsThatOfEveryReelFeedDrawSequence) {
  const auto setup = tinySetup();
  rules::SymbolDraw draw(setup);
  draw.buildTable();
  for (int extra = 0; extra < rules::WindowTables::kLengths; ++extra) {
    SCOPED_TRACE(extra);
    const int wraps = 4 + extra;
    std::vector<long double> seen(27, 0);
    EveryNumber source(wraps);  // the hidden top tile is the last draw
    do {
      rules::ReelFeed feed(3);
      std::uint8_t visible[3];
      feed.spin(draw, source, wraps, visible);
      seen[(visible[0] - 1) * 9 + (visible[1] - 1) * 3 + (visible[2] - 1)] += source.probability();
    } while (source.advance());
    const auto want = rules::WindowTables::distribution(draw, extra);
    long double total = 0;
    for (int i = 0; i < 27; ++i) {
      EXPECT_NEAR(static_cast<double>(want[i]), static_cast<double>(seen[i]), 1e-15) << "window " << i;
      total += want[i];
    }
    EXPECT_NEAR(static_cast<double>(total), 1.0, 1e-15);
  }
}

// The alias tables give each window its probability (to the 2^-64 steps of the thresholds), and
// byte 3 counts the window's bonus symbols.
TEST(WindowTables, AliasTablesReproduceTheDistribution) {
  const auto& setup = machines::setupFor("theHorror");
  rules::SymbolDraw draw(setup);
  draw.buildTable();
  const rules::PayRules pays(setup);
  std::uint32_t bonus = 0;
  for (int id = 1; id <= 12; ++id) bonus |= pays.isBonus(id) ? 1u << id : 0;
  const rules::WindowTables tables(draw, {19, 21, 23, 25, 27}, bonus);
  ASSERT_EQ(tables.windows(), 1728u);
  for (int extra = 0; extra < rules::WindowTables::kLengths; ++extra) {
    const auto want = rules::WindowTables::distribution(draw, extra);
    for (std::uint32_t i = 0; i < 1728; i += 7) {
      const std::uint32_t r1 = i / 144 + 1, r2 = i / 12 % 12 + 1, r3 = i % 12 + 1;
      const std::uint32_t bonuses = (bonus >> r1 & 1) + (bonus >> r2 & 1) + (bonus >> r3 & 1);
      const auto packed = r1 | r2 << 8 | r3 << 16 | bonuses << 24;
      ASSERT_NEAR(static_cast<double>(tables.tableProbability(extra, packed)), static_cast<double>(want[i]), 1e-15)
          << extra << " " << i;
    }
  }
}

// The grids through the tables follow the reels spin by spin: each cell's frequency of each
// symbol, at each step of the lists' cycle, as the full reel feed gives it.
TEST(WindowTables, GridsFollowTheReelsPhases) {
  const auto& setup = machines::setupFor("cupcakeCarnage");  // reelDelay 3: reels in four phases
  const auto& theme = machines::themeFor("cupcakeCarnage");
  rules::PlayOptions options;
  options.lines = 15;
  options.spinTime = theme.spinTime;
  options.reelDelay = theme.reelDelay;
  rules::PlaySession fast(setup, options, 1);
  options.draw = rules::DrawMode::everyTile;
  rules::PlaySession full(setup, options, 2);
  constexpr int kSpins = 400000, kCycle = 4;
  // counts[mode][spin % cycle][cell][id]
  std::vector<double> counts(2 * kCycle * 15 * 16, 0);
  rules::Grid grid;
  for (int n = 0; n < kSpins; ++n)
    for (int mode = 0; mode < 2; ++mode) {
      (mode ? full : fast).drawGrid(grid);
      for (int cell = 0; cell < 15; ++cell) ++counts[((mode * kCycle + n % kCycle) * 15 + cell) * 16 + grid.ids[cell]];
    }
  double worst = 0;
  for (int phase = 0; phase < kCycle; ++phase)
    for (int cell = 0; cell < 15; ++cell)
      for (int id = 1; id <= 12; ++id) {
        const double a = counts[((0 * kCycle + phase) * 15 + cell) * 16 + id] / (kSpins / kCycle);
        const double b = counts[((1 * kCycle + phase) * 15 + cell) * 16 + id] / (kSpins / kCycle);
        const double p = (a + b) / 2;
        const double se = std::sqrt(2 * p * (1 - p) / (kSpins / kCycle));
        if (se > 0) worst = std::max(worst, std::abs(a - b) / se);
      }
  // 2880 comparisons: 5 standard errors is never reached by chance, and a reel a phase off is
  // tens of them away.
  EXPECT_LT(worst, 5.0);
}

// The same seed gives the same figures whatever scores the lines and however many threads play.
TEST(BulkPlay, KernelsAndThreadCountsChangeNoFigure) {
  const auto& setup = machines::setupFor("jungleJapes");
  const auto& theme = machines::themeFor("jungleJapes");
  rules::PlayOptions options;
  options.lines = 50;
  options.spinTime = theme.spinTime;
  options.reelDelay = theme.reelDelay;
  const std::uint64_t spins = 3 * rules::kChunkSpins + 123;
  const auto summary = [](const rules::PlayStats& s, const rules::RoundHistogram& h) {
    return std::vector<std::int64_t>{static_cast<std::int64_t>(s.paidSpins),
                                     static_cast<std::int64_t>(s.freeSpinsPlayed),
                                     s.lineUnits,
                                     s.freeSpinUnits,
                                     s.bonusUnits,
                                     static_cast<std::int64_t>(s.roundSquares),
                                     static_cast<std::int64_t>(s.hits),
                                     static_cast<std::int64_t>(s.freeSpinAwards),
                                     static_cast<std::int64_t>(s.bonusGames),
                                     s.maxRoundUnits,
                                     h.quantile(0.5),
                                     h.quantile(0.99),
                                     h.quantile(0.9999),
                                     static_cast<std::int64_t>(h.total())};
  };
  std::vector<std::int64_t> first;
  for (const auto kernel : {rules::ScoreKernel::plain, rules::ScoreKernel::sse2, rules::ScoreKernel::avx2}) {
    if (!rules::kernelAvailable(kernel)) continue;
    options.kernel = kernel;
    for (const unsigned threads : {1u, 3u}) {
      rules::RoundHistogram rounds;
      const auto stats = rules::playParallel(setup, options, spins, threads, 77, 9, &rounds);
      const auto got = summary(stats, rounds);
      if (first.empty()) first = got;
      EXPECT_EQ(got, first) << rules::kernelName(kernel) << " on " << threads << " threads";
    }
  }
  ASSERT_EQ(first[0], static_cast<std::int64_t>(spins));
  EXPECT_EQ(first.back(), static_cast<std::int64_t>(spins));
  rules::RoundHistogram other;
  EXPECT_NE(rules::playParallel(setup, options, spins, 2, 78, 9, &other).lineUnits, first[2]);
}

TEST(RoundHistogram, QuantilesByNearestRank) {
  rules::RoundHistogram h;
  EXPECT_EQ(h.quantile(0.5), 0);
  for (int i = 0; i < 900; ++i) h.add(0);
  for (int i = 0; i < 90; ++i) h.add(4);
  for (int i = 0; i < 9; ++i) h.add(50);
  h.add(1 << 20);  // past the dense range
  const struct {
    double fraction;
    std::int64_t want;
  } cases[] = {{0.5, 0}, {0.9, 0}, {0.9001, 4}, {0.99, 4}, {0.991, 50}, {0.999, 50}, {1.0, 1 << 20}};
  for (const auto& c : cases) EXPECT_EQ(h.quantile(c.fraction), c.want) << c.fraction;
  rules::RoundHistogram more;
  more.add(1 << 20);
  more.merge(h);
  EXPECT_EQ(more.total(), 1001u);
  EXPECT_EQ(more.quantile(0.9995), 1 << 20);
}

}  // namespace
}  // namespace plumora
