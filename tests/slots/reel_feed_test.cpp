// How symbols enter a reel: tiles per spin, the lastTiles cycle and its carry-over,
// which draws end up visible, and the shortened spin agreeing with the full one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "machines/records.h"
#include "number_queue.h"
#include "slots/rules/play_session.h"
#include "slots/rules/reel_feed.h"
#include "slots/rules/reel_windows.h"
#include "slots/rules/scripted_tiles.h"

namespace plumora {
namespace {

using rules::ReelFeed;

TEST(ReelFeed, TilesPerSpinFollowTheStepRule) {
  // spinTime 20, reelDelay 2: reel 1 moves 19 tile heights, reel 5 moves 27.
  EXPECT_EQ(rules::wrapsPerSpin(20, 2, 1), 19);
  EXPECT_EQ(rules::wrapsPerSpin(20, 2, 5), 27);
  EXPECT_EQ(rules::wrapsPerSpin(20, 3, 1), 20);
  EXPECT_EQ(rules::wrapsPerSpin(20, 3, 5), 32);
}

class FeedOnCupcake : public ::testing::Test {
protected:
  void SetUp() override { draw.buildTable(); }
  rules::SymbolDraw draw{machines::setupFor("cupcakeCarnage")};
  std::int64_t numberFor(int id) const { return draw.cumulativeTable()[id - 1]; }
  std::vector<int> list(const ReelFeed& f) const { return {f.lastTiles().begin(), f.lastTiles().end()}; }
};

TEST_F(FeedOnCupcake, ListCollectsThreeIdsAndTheFourthDrawEmptiesIt) {
  ReelFeed feed(3);
  // Plain; avoids [1]; avoids [1, 2]; avoids [1, 2, 3] and empties; plain again.
  testing::NumberQueue q{numberFor(1), numberFor(2), numberFor(3), numberFor(4), numberFor(5)};
  EXPECT_EQ(feed.wrap(draw, q), 1);
  EXPECT_EQ(list(feed), (std::vector<int>{1}));
  EXPECT_EQ(feed.wrap(draw, q), 2);
  EXPECT_EQ(feed.wrap(draw, q), 3);
  EXPECT_EQ(list(feed), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(feed.wrap(draw, q), 4);
  EXPECT_TRUE(list(feed).empty());
  EXPECT_EQ(feed.wrap(draw, q), 5);
  EXPECT_EQ(list(feed), (std::vector<int>{5}));
  EXPECT_EQ(q.taken(), 5);  // no id repeated, so no redraw
}

TEST_F(FeedOnCupcake, AWrapRedrawsAgainstTheList) {
  ReelFeed feed(3);
  // 6 goes in; the next draw is 6 again, redrawn once to 7.
  testing::NumberQueue q{numberFor(6), numberFor(6), numberFor(7)};
  feed.wrap(draw, q);
  EXPECT_EQ(feed.wrap(draw, q), 7);
  EXPECT_EQ(list(feed), (std::vector<int>{6, 7}));
}

TEST_F(FeedOnCupcake, VisibleRowsAreTheDrawsBeforeTheLastAndTheListCarriesOver) {
  rules::FastRandom fallback(1);
  rules::ScriptedTiles script(draw, fallback);
  ReelFeed feed(3);
  const int wraps = rules::wrapsPerSpin(20, 3, 1);  // 20 tiles
  std::vector<int> ids;
  for (int i = 0; i < wraps; ++i) ids.push_back(1 + i % 9);
  script.queue(ids);
  std::uint8_t visible[3];
  feed.spin(draw, script, wraps, visible);
  // The last draw rests hidden above the window; row 1 holds the one before it.
  EXPECT_EQ(visible[0], ids[wraps - 2]);
  EXPECT_EQ(visible[1], ids[wraps - 3]);
  EXPECT_EQ(visible[2], ids[wraps - 4]);
  // 20 draws: the list was emptied by draw 20, so the next spin starts plain...
  EXPECT_TRUE(list(feed).empty());
  // ... and after a reel-2 spin of 23 draws it holds the last three, into the next spin.
  std::vector<int> more;
  for (int i = 0; i < 23; ++i) more.push_back(1 + (i * 5) % 9);
  script.queue(more);
  feed.spin(draw, script, 23, visible);
  EXPECT_EQ(list(feed), (std::vector<int>{more[20], more[21], more[22]}));
}

// spinShort skips the draws that cannot reach the window; what it shows must be distributed
// as with every draw made: symbol frequencies and how often neighbouring rows repeat.
TEST(ReelFeedShort, ShowsWhatTheFullSpinShows) {
  const auto& setup = machines::setupFor("theHorror");
  rules::SymbolDraw draw(setup);
  draw.buildTable();
  constexpr int kSpins = 150000;
  struct Tally {
    std::array<std::array<double, 13>, 3> freq{};
    double sameAdjacent = 0, sameOuter = 0;
  };
  // 0: every draw; 1: short spins; 2: alternating, so owed list entries get settled.
  const auto run = [&](int mode, std::uint64_t seed) {
    Tally t;
    rules::FastRandom random(seed);
    std::array<ReelFeed, 5> feeds{ReelFeed(3), ReelFeed(3), ReelFeed(3), ReelFeed(3), ReelFeed(3)};
    std::uint8_t v[3];
    for (int n = 0; n < kSpins; ++n)
      for (int r = 1; r <= 5; ++r) {
        const int wraps = rules::wrapsPerSpin(20, 2, r);
        const bool shortSpin = mode == 1 || (mode == 2 && n % 2 == 0);
        if (shortSpin)
          feeds[r - 1].spinShort(draw, random, wraps, v);
        else
          feeds[r - 1].spin(draw, random, wraps, v);
        for (int row = 0; row < 3; ++row) t.freq[row][v[row]] += 1;
        t.sameAdjacent += v[0] == v[1];
        t.sameOuter += v[0] == v[2];
      }
    return t;
  };
  const Tally full = run(0, 11), quick = run(1, 12), mixed = run(2, 13);
  const double cells = 5.0 * kSpins;
  const auto close = [&](double a, double b, const char* what) {
    const double p = (a + b) / (2 * cells);
    EXPECT_NEAR(a / cells, b / cells, 5 * std::sqrt(2 * p * (1 - p) / cells)) << what;
  };
  for (const Tally* other : {&quick, &mixed}) {
    for (int row = 0; row < 3; ++row)
      for (int id = 1; id <= 12; ++id) close(full.freq[row][id], other->freq[row][id], "symbol frequency");
    close(full.sameAdjacent, other->sameAdjacent, "rows 1 and 2 equal");
    close(full.sameOuter, other->sameOuter, "rows 1 and 3 equal");
  }
  // The avoid list makes neighbours repeat less often than independent cells would.
  double independent = 0;
  for (const auto& tile : setup.tiles) independent += std::pow(tile.weight / 915.0, 2);
  EXPECT_LT(quick.sameAdjacent / cells, independent * 0.5);
}

// Bulk play's grid draw must be spinShort on five reels number for number: the same grids and
// the generator left in the same place, for wrap counts in each phase of the 4-draw list cycle.
TEST(ReelWindows, DrawsWhatSpinShortDraws) {
  const auto& setup = machines::setupFor("theHorror");
  rules::SymbolDraw draw(setup);
  draw.buildTable();
  for (const auto [spinTime, reelDelay] : {std::pair{20, 2}, std::pair{20, 3}, std::pair{21, 2}, std::pair{10, 1}}) {
    rules::ReelWindows::Wraps wraps{};
    for (int r = 1; r <= 5; ++r) wraps[r - 1] = rules::wrapsPerSpin(spinTime, reelDelay, r);
    ASSERT_TRUE(rules::ReelWindows::covers(draw, wraps)) << spinTime << "/" << reelDelay;
    rules::ReelWindows windows(draw, wraps);
    std::array<ReelFeed, 5> feeds{ReelFeed(3), ReelFeed(3), ReelFeed(3), ReelFeed(3), ReelFeed(3)};
    rules::FastRandom viaFeeds(5), viaWindows(5);
    for (int n = 0; n < 20000; ++n) {
      std::uint8_t want[15], got[15];
      for (int r = 0; r < 5; ++r) feeds[r].spinShort(draw, viaFeeds, wraps[r], want + 3 * r);
      windows.draw(viaWindows, got);
      ASSERT_TRUE(std::equal(want, want + 15, got)) << spinTime << "/" << reelDelay << " spin " << n;
    }
    EXPECT_EQ(viaFeeds.next(), viaWindows.next());
  }
  // Too few wraps to reach an emptied list before the window: the general feed is needed.
  rules::ReelWindows::Wraps tight{5, 6, 7, 8, 9};
  EXPECT_FALSE(rules::ReelWindows::covers(draw, tight));
  EXPECT_THROW(rules::ReelWindows(draw, tight), std::invalid_argument);
}

}  // namespace
}  // namespace plumora
