// Symbol draw: the cumulative walk, the avoid-list quirks, the weight proportions
// and the scripted source tests use to land chosen symbols.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "machines/records.h"
#include "number_queue.h"
#include "slots/rules/rng.h"
#include "slots/rules/scripted_tiles.h"

namespace plumora {
namespace {

using rules::FastRandom;
using rules::SymbolDraw;
using testing::NumberQueue;

class CupcakeDraw : public ::testing::Test {
protected:
  void SetUp() override { draw.buildTable(); }
  const rules::Setup& setup = machines::setupFor("cupcakeCarnage");
  SymbolDraw draw{setup};
  // The number that draws symbol `id`: the top of its band.
  std::int64_t numberFor(int id) const { return draw.cumulativeTable()[id - 1]; }
};

TEST_F(CupcakeDraw, TableIsTheRunningSumOfScaledWeights) {
  ASSERT_EQ(draw.cumulativeTable().size(), 12u);
  EXPECT_EQ(draw.cumulativeTable()[0], 3500 * 1000);
  EXPECT_EQ(draw.cumulativeTable()[1], 6500 * 1000);
  EXPECT_EQ(draw.totalWeight(), 17100 * 1000);
}

TEST_F(CupcakeDraw, WalkFindsTheFirstEntryAtLeastTheNumber) {
  struct Case {
    std::int64_t d;
    int id;
  } cases[] = {
      {1, 1},
      {3500000, 1},
      {3500001, 2},
      {6500000, 2},
      {6500001, 3},
      {17100000 - 600000, 11},
      {17100000 - 599999, 12},
      {17100000, 12},
  };
  for (const auto& c : cases) {
    NumberQueue q{c.d};
    EXPECT_EQ(draw.returnRandomTile(q).id, c.id) << "d = " << c.d;
  }
}

TEST_F(CupcakeDraw, AvoidListWalkPassesEachEntryOnce) {
  // 5, 7, 9 with a first draw of 7: redraw at 7 gives 5, which was already passed: 5.
  {
    NumberQueue q{numberFor(7), numberFor(5)};
    const std::array<int, 3> avoid{5, 7, 9};
    EXPECT_EQ(draw.returnRandomTile(q, avoid).id, 5);
    EXPECT_EQ(q.taken(), 2);
  }
  // 7, 7 with draws 7, 7, 7: one redraw per entry, so two redraws, and the result is 7.
  {
    NumberQueue q{numberFor(7), numberFor(7), numberFor(7)};
    const std::array<int, 2> avoid{7, 7};
    EXPECT_EQ(draw.returnRandomTile(q, avoid).id, 7);
    EXPECT_EQ(q.taken(), 3);
  }
  // A first draw not in the list returns at once; an empty list is a plain draw.
  {
    NumberQueue q{numberFor(4)};
    const std::array<int, 3> avoid{5, 7, 9};
    EXPECT_EQ(draw.returnRandomTile(q, avoid).id, 4);
    NumberQueue plain{numberFor(9)};
    EXPECT_EQ(draw.returnRandomTile(plain).id, 9);
    EXPECT_EQ(q.taken() + plain.taken(), 2);
  }
}

TEST_F(CupcakeDraw, ReturnsTheSetupsOwnRecord) {
  NumberQueue q{numberFor(11)};
  EXPECT_EQ(&draw.returnRandomTile(q), &setup.tiles[10]);
}

TEST(SymbolDraw, DrawBeforeBuildTableIsRefused) {
  SymbolDraw draw(machines::setupFor("onTheFarm"));
  FastRandom random(1);
  EXPECT_THROW(draw.returnRandomTile(random), std::logic_error);
}

TEST(SymbolDraw, MultiplierChangesNoProportion) {
  rules::Setup scaled = machines::setupFor("cupcakeCarnage");
  scaled.multiplier = 1;
  SymbolDraw one(scaled);
  one.buildTable();
  SymbolDraw thousand(machines::setupFor("cupcakeCarnage"));
  thousand.buildTable();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(one.cumulativeTable()[i] * 1000, thousand.cumulativeTable()[i]);
}

// Symbol 1 of cupcakeCarnage comes up 3500 times in 17100, on both paths: the game's
// (through the RandomSource interface) and bulk play's (FastRandom directly).
TEST_F(CupcakeDraw, SymbolOneComesUpInProportionToItsWeight) {
  constexpr int kDraws = 2'000'000;
  const double p = 3500.0 / 17100.0;
  const double bound = 5 * std::sqrt(p * (1 - p) / kDraws);  // five standard errors
  FastRandom random(20261222);
  rules::RandomSource& viaInterface = random;
  int interfaceHits = 0, directHits = 0;
  std::array<int, 13> counts{};
  for (int i = 0; i < kDraws; ++i) {
    interfaceHits += draw.returnRandomTile(viaInterface).id == 1;
    const int id = draw.drawId(random);
    directHits += id == 1;
    ++counts[id];
  }
  EXPECT_NEAR(interfaceHits / double(kDraws), p, bound);
  EXPECT_NEAR(directHits / double(kDraws), p, bound);
  for (int id = 1; id <= 12; ++id) {
    const double q = setup.tiles[id - 1].weight / 17100.0;
    EXPECT_NEAR(counts[id] / double(kDraws), q, 5 * std::sqrt(q * (1 - q) / kDraws)) << "symbol " << id;
  }
}

TEST_F(CupcakeDraw, ScriptedTilesLandEvenWhenTheListAvoidsThem) {
  FastRandom fallback(3);
  rules::ScriptedTiles script(draw, fallback);
  const int ids[] = {7, 7, 12};
  script.queue(ids);
  const std::array<int, 3> avoid{7, 7, 7};
  EXPECT_EQ(draw.returnRandomTile(script, avoid).id, 7);
  EXPECT_EQ(draw.returnRandomTile(script, avoid).id, 7);
  EXPECT_EQ(draw.returnRandomTile(script).id, 12);
  EXPECT_EQ(script.pending(), 0u);
  // Then the weights take over again.
  const int next = draw.returnRandomTile(script).id;
  EXPECT_GE(next, 1);
  EXPECT_LE(next, 12);
  EXPECT_THROW(script.queue(13), std::out_of_range);
}

}  // namespace
}  // namespace plumora
