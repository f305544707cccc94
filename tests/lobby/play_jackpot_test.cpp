// The jackpot as the play scene shows it: the selected machine's badge, red until
// the total bet reaches the machine's minimum jackpot bet, white from then on; the
// amount only grows on screen.
#include <gtest/gtest.h>

#include "scenes/play.h"
#include "tests/lobby/lobby_support.h"

namespace plumora {
namespace {

using lobbytest::Install;
using lobbytest::kNoServer;
using lobbytest::Launch;

TEST(PlayJackpot, BadgeTurnsWhiteInTheFrameTheTotalBetReachesTheMinimum) {
  Install install;
  Launch launch(install, kNoServer);
  Game& game = *launch.game;
  launch.dismissDialogs();
  // summerBreeze holds a jackpot from the first start on (the last entry).
  ASSERT_EQ(game.jackpots.positionsFor(3), std::vector<size_t>{5});
  // Its files live on the server: put them in place as a download would, so it opens with its reels.
  const auto local = install.doc("machines/summerBreeze");
  std::filesystem::create_directories(local);
  std::filesystem::copy(lobbytest::serverMachines() / "summerBreeze", local, std::filesystem::copy_options::recursive);
  game.model.setMachineDownloaded("summerBreeze");
  const int64_t before = *game.gameSave.coins;
  ASSERT_TRUE(lobby::openMachine(game.lobbyServices(), "summerBreeze"));
  launch.driver.advance(300);
  ASSERT_EQ(game.engine.scenes().currentSceneName(), "play");
  ASSERT_TRUE(game.play);

  auto badge = std::dynamic_pointer_cast<eng::Group>(game.play->ui->findByName("jackpotBadge"));
  ASSERT_TRUE(badge);
  auto amount = std::dynamic_pointer_cast<eng::Text>(badge->findByName("jackpotAmount"));
  ASSERT_LT(game.play->values.totalBet, 250000);
  launch.driver.frames(1);
  EXPECT_FLOAT_EQ(amount->fillColor().g, 101 / 255.f) << "red below the minimum";
  EXPECT_DOUBLE_EQ(badge->alpha, 0.8);
  game.play->values.totalBet = 250000;
  launch.driver.frames(1);
  EXPECT_FLOAT_EQ(amount->fillColor().g, 1.f) << "white from the minimum on";
  EXPECT_DOUBLE_EQ(badge->alpha, 1);

  // The amounts only grow on screen: the player's coins never move by them.
  launch.driver.advance(2000);
  EXPECT_EQ(*game.gameSave.coins, before);
}

}  // namespace
}  // namespace plumora
