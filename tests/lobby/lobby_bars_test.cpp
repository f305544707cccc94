// The lobby's bars on a headless game: the lobby bonus taken once however often it
// is tapped, the daily wheel put at the head of the queue when it is due, the
// first-purchase banner replacing the queue, and the social banner's choice.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "support/model_access.h"
#include "tests/lobby/lobby_support.h"

namespace plumora {
namespace {

using lobbytest::Install;
using lobbytest::kNoServer;
using lobbytest::Launch;

// Plays the lobby through taps and passing time and checks what the player sees against what is
// saved. An Install holds the saved files and a Launch runs a game on them; a test that needs the
// lobby itself dismisses the start dialogs first. Labels are redrawn by frames, so a clock jump or
// an edit of the record is followed by frames() or advance() before they are read. textNamed()
// gives null when the object found is not a Text.
std::shared_ptr<eng::Text> textNamed(Launch& launch, const std::string& name) {
  return std::dynamic_pointer_cast<eng::Text>(launch.driver.find(name));
}

// Jumps the clock without running the frames in between, so a caller has to run a frame before the
// lobby reacts. The cast to a reference throws std::bad_cast if the engine has another clock.
void travel(Launch& launch, int64_t seconds) {
  dynamic_cast<eng::VirtualClock&>(launch.engine.clock()).travel(seconds);
}

TEST(LobbyBonus, TappedTwiceWithin700MsIsCreditedOnce) {
  Install install;
  Launch launch(install, kNoServer);
  Game& game = *launch.game;
  launch.dismissDialogs();
  ASSERT_TRUE(game.menu.canCollect());
  const int64_t coins = *game.gameSave.coins;

  ASSERT_TRUE(launch.driver.tap("mainBonus"));
  EXPECT_FALSE(game.menu.canCollect()) << "taken at the tap";
  EXPECT_TRUE(launch.driver.find("fountainCoin"));
  launch.driver.advance(200);
  ASSERT_TRUE(launch.driver.tap("mainBonus"));
  // This reaches 400 ms after the first tap, with nothing credited yet; the advance of 400 below
  // reaches 800 ms, past the 700.
  launch.driver.advance(200);
  EXPECT_EQ(*game.gameSave.coins, coins) << "the credit comes 700 ms after the tap";
  const int64_t tappedAt = game.engine.now();
  launch.driver.advance(400);
  EXPECT_EQ(*game.gameSave.coins, coins + 100000);
  EXPECT_EQ(install.read("gameSave.json").at("coins"), coins + 100000);
  // tappedAt is read 400 ms after the tap and the times are whole seconds, so the two may differ
  // by one.
  EXPECT_NEAR(static_cast<double>(game.timerData.mainBonus), static_cast<double>(tappedAt + 7200), 1);
  EXPECT_EQ(install.read("timerData.json").at("mainBonus"), game.timerData.mainBonus);

  // A credit from the second tap would fall due at 900 ms; this runs to 2800 ms and would show it.
  launch.driver.advance(2000);
  EXPECT_EQ(*game.gameSave.coins, coins + 100000);
  EXPECT_FALSE(launch.driver.find("fountainCoin")) << "every coin has risen away";
  EXPECT_EQ(textNamed(launch, "mainBonus.title")->text(), "NEXT BONUS");
  EXPECT_EQ(textNamed(launch, "mainBonus.timer.text")->text().substr(0, 5), "1:59:");
  ASSERT_TRUE(launch.driver.tap("mainBonus"));
  launch.driver.advance(1000);
  EXPECT_EQ(*game.gameSave.coins, coins + 100000) << "not collectable while it counts down";

  // Two hours on, it can be taken again.
  travel(launch, 7200);
  launch.driver.frames(2);
  EXPECT_TRUE(game.menu.canCollect());
  EXPECT_EQ(textNamed(launch, "mainBonus.title")->text(), "COLLECT BONUS");
}

TEST(LobbyBonus, DailyBonusDueGoesToTheHeadOfTheQueueAndTheTileOpensIt) {
  Install install;
  Launch launch(install, kNoServer);
  Game& game = *launch.game;
  // First launch: the wheel was due 100 s ago, so it leads the start dialogs.
  ASSERT_FALSE(game.dialogs.empty());
  EXPECT_EQ(game.dialogs.head()->type(), DialogType::dailySpin);
  EXPECT_EQ(game.timerData.dailyBonus, 0);
  EXPECT_FALSE(launch.driver.find("dailyBonus.timer")->isVisible);
  launch.dismissDialogs();

  // The wheel sets the next time; the tile counts down to it and queues the wheel again then.
  testing::timers(game.model).dailyBonus = game.engine.now() + 3600;
  launch.driver.frames(1);
  auto timer = launch.driver.find("dailyBonus.timer");
  EXPECT_TRUE(timer->isVisible);
  EXPECT_EQ(textNamed(launch, "dailyBonus.timer.text")->text(), "1:00:00");
  travel(launch, 3601);
  launch.driver.frames(1);
  EXPECT_FALSE(timer->isVisible);
  // The time goes back to 0 once the wheel is queued, the same state as on the first launch.
  EXPECT_EQ(game.timerData.dailyBonus, 0);
  ASSERT_FALSE(game.dialogs.empty());
  EXPECT_EQ(game.dialogs.head()->type(), DialogType::dailySpin);
  EXPECT_EQ(game.dialogs.size(), 1u) << "queued once";
  // Once due, a tap on the tile opens it.
  EXPECT_EQ(game.dialogs.openQueueHost(), nullptr);
  ASSERT_TRUE(launch.driver.tap("dailyBonus").ok);
  EXPECT_NE(game.dialogs.openQueueHost(), nullptr);
  EXPECT_NE(launch.driver.find("dailySpin.intro"), nullptr);
}

TEST(LobbyBonus, FirstPurchaseBannerDropsTheQueueForTheOffer) {
  Install install;
  // Counts the openings of the offer in place of its dialog. The handler captures it by reference,
  // so it is declared before the launch and outlives it.
  int offers = 0;
  Launch launch(install, kNoServer, "iPhone", [&offers](Game& g) {
    g.dialogs.install(DialogType::firstPurchase, [&offers](const HostRef&, const DialogEntry&) { ++offers; });
  });
  Game& game = *launch.game;
  // With at least two dialogs waiting, a size of 1 after the tap shows that the queue was dropped
  // and not merely added to.
  ASSERT_GE(game.dialogs.size(), 2u);
  ASSERT_TRUE(launch.driver.find("firstBonus"));
  ASSERT_TRUE(launch.driver.tap("firstBonus"));
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(game.dialogs.size(), 1u);
  EXPECT_EQ(game.dialogs.head()->type(), DialogType::firstPurchase);
  launch.driver.advance(1000);
  EXPECT_EQ(game.analytics.count("Dialogs:facebook login:shown"), 0);
  EXPECT_EQ(game.analytics.count("Dialogs:first purchase:shown"), 1);

  // The banner goes once the offer has run out.
  travel(launch, 1800);
  launch.driver.frames(1);
  EXPECT_FALSE(launch.driver.find("firstBonus"));
}

TEST(LobbyBanner, ConnectInviteOrNothing) {
  struct Case {
    std::optional<std::string> facebookID;
    bool invitesSent;
    std::string banner;
  };
  const Case cases[] = {{std::nullopt, false, "fbConnect"}, {"10001", false, "fbInvites"}, {"10001", true, ""}};
  for (const auto& c : cases) {
    Install install;
    { Launch first(install, kNoServer); }
    // The first launch has written this file and ended, so no running game can overwrite the edit.
    auto save = install.read("gameSave.json");
    if (c.facebookID) save["facebookID"] = *c.facebookID;
    if (c.invitesSent) save["invitesSent"] = true;
    install.write("gameSave.json", save);
    Launch launch(install, kNoServer);
    EXPECT_EQ(launch.game->menu.bannerType(), c.banner) << c.banner;
    EXPECT_EQ(bool(launch.driver.find("banner.text")), c.banner == "fbConnect");
  }
}

TEST(LobbyBalance, FollowsTheSaveRecord) {
  Install install;
  Launch launch(install, kNoServer);
  Game& game = *launch.game;
  launch.dismissDialogs();
  *testing::record(game.model).coins += 500000;
  // Nothing here tells the label of the change; it has to pick up the new amount from the record
  // by itself within 700 ms.
  launch.driver.advance(700);
  EXPECT_EQ(textNamed(launch, "coinGroup.text")->text(), Helpers::addThous(*game.gameSave.coins));
}

}  // namespace
}  // namespace plumora
