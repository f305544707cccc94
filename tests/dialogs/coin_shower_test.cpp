// The falling-coin shower: coins start above the top edge, flip, fall through the
// screen and are removed with their group.
#include <gtest/gtest.h>

#include "dialogs/coin_shower.h"
#include "tests/dialogs/game_fixture.h"

namespace plumora::testing {
namespace {

TEST(CoinShower, CoinsStartAboveFlipFallAndAreRemoved) {
  GameFixture f;
  Game& game = f.game();
  auto group = coinShower(game.engine, game.registries, game.screen, {.coins = 30});
  ASSERT_EQ(group->numChildren(), 30);
  for (const auto& coin : group->children()) {
    const double s = coin->width();
    EXPECT_GE(s, 40);
    EXPECT_LE(s, 80);
    EXPECT_DOUBLE_EQ(coin->y, -80 - 2 * s);
    EXPECT_GE(coin->x, 1);
    EXPECT_LE(coin->x, game.screen.w);
  }
  // Coin k flips from k × 20 ms on; coin 1 is mid-flip 170 ms later.
  f.advance(190);
  EXPECT_LT(group->child(0)->xScale, 0.5);
  EXPECT_DOUBLE_EQ(group->child(29)->xScale, 1);
  // The last coin falls after at most 40 × 30 ms, for 600 ms.
  f.advance(30 * 40 + 600 + 50);
  EXPECT_TRUE(group->isRemoved());
}

}  // namespace
}  // namespace plumora::testing
