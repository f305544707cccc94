// The pick game behind a real play scene: a bonus spin opens it, its total is paid
// through the play scene's win, and the rate request comes up after the win.
#include <gtest/gtest.h>

#include "scenes/bonus_hidden_item.h"
#include "support/model_access.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

TEST(BonusInPlay, AllPaysThroughTheBigWinAndTheRateRequestFollows) {
  PlayRig rig;
  Game& game = *rig.game;
  ASSERT_TRUE(rig.land(bonusGrid()));
  const int64_t before = rig.coins();
  rig.driver().advance(2000 + 500 + 1100);  // hand-over, fade-in, cells grown in
  auto* bonus = dynamic_cast<HiddenItemBonus*>(rig.engine().scenes().scene(HiddenItemBonus::kName));
  ASSERT_NE(bonus, nullptr);
  size_t all = 0;
  while (bonus->cells()[all].contents.kind != rules::Prize::Kind::all) ++all;
  testing::record(game.model).lastBonus = game.engine.now() - 1000;
  ASSERT_TRUE(rig.driver().tap("bonus.cell." + std::to_string(all + 1)).ok);
  rig.driver().advance(1000 + 3000 + 400);
  EXPECT_EQ(rig.engine().scenes().overlayName(), "");
  // 491,000 is a big win for a total bet of 15,000: paid as the game ends, shown when its
  // overlay ends.
  EXPECT_EQ(rig.coins(), before + 491000);
  EXPECT_FALSE(game.model.pendingBonus());
  EXPECT_EQ(rig.shownCoins(), before);
  ASSERT_FALSE(game.dialogs.empty());
  EXPECT_EQ(game.dialogs.entries().back().type(), DialogType::rate);
  EXPECT_EQ(game.dialogs.openQueueHost(), nullptr);
  rig.driver().advance(7600);
  EXPECT_EQ(rig.shownCoins(), before + 491000);
  // Whatever the lobby queued earlier comes first; the rate request follows it.
  for (int i = 0; i < 5 && !rig.driver().find("rate.ok"); ++i) {
    auto host = game.dialogs.openQueueHost();
    ASSERT_NE(host, nullptr);
    host->closeDialog(true);
    rig.driver().advance(400);
  }
  EXPECT_NE(rig.driver().find("rate.ok"), nullptr);
  EXPECT_EQ(game.analytics.count("Machines:cupcakeCarnage:bonus:win"), 1);
}

}  // namespace
}  // namespace plumora::testing
