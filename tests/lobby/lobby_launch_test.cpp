// The lobby as a player meets it: the tile row with its locks and badges at the
// first launch and at level 12, the locked alert, the bars, the banners and the
// dialogs it gives a turn; and screenshots of it for people to look at.
#include <gtest/gtest.h>

#include "engine/alert.h"
#include "machines/catalogue.h"
#include "support/model_access.h"
#include "tests/lobby/lobby_support.h"

namespace plumora {
namespace {

using lobbytest::Install;
using lobbytest::kNoServer;
using lobbytest::Launch;

/// Where the screenshots go, for the closing note.
std::string shotPath(const std::string& name) {
  const std::string dir = std::string(PLUMORA_BINARY_DIR) + "/lobby-shots";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

/// The badge state of one tile.
struct TileLook {
  bool locked;
  std::string levelText;  ///< "" when the lock shows no number (or there is no lock)
  bool downloadBadge;
};

TileLook look(Game& game, const std::string& name) {
  auto tile = game.menu.tile(name);
  EXPECT_TRUE(tile) << name;
  if (!tile) return {};
  TileLook l{tile->locked, "", bool(tile->download.lock())};
  if (auto lock = std::dynamic_pointer_cast<eng::Group>(tile->lock.lock())) {
    if (auto text = std::dynamic_pointer_cast<eng::Text>(lock->findByName("tile.lock.level")))
      l.levelText = text->text();
  }
  return l;
}

TEST(LobbyLaunch, FirstLaunchShowsEveryTileWithItsLockOrDownloadBadge) {
  Install install;
  Launch launch(install, kNoServer);
  Game& game = *launch.game;
  ASSERT_EQ(launch.engine.scenes().currentSceneName(), "menu");

  // Fifteen tiles in catalogue order, 500 apart.
  auto row = game.menu.machineGroup.lock();
  ASSERT_TRUE(row);
  ASSERT_EQ(game.menu.tiles.size(), 15u);
  const auto catalogue = machines::catalogue(game.model.base());
  for (size_t i = 0; i < catalogue.size(); ++i) {
    EXPECT_EQ(game.menu.tiles[i]->data.name, catalogue[i].name);
    EXPECT_DOUBLE_EQ(game.menu.tiles[i]->group.lock()->x, 225 + 500.0 * static_cast<double>(i));
  }
  EXPECT_DOUBLE_EQ(row->width(), 15 * 500 - 50);

  struct Case {
    const char* name;
    TileLook expected;
  };
  const Case cases[] = {
      {"cupcakeCarnage", {false, "", false}},    {"onTheFarm", {true, "3", false}},
      {"summerBreeze", {true, "5", false}},      {"theHorror", {false, "", true}},
      {"doggyDreams", {true, "8", false}},       {"atTheMovies", {true, "12", false}},
      {"autumnAdventures", {true, "60", false}}, {"comingSoon", {true, "", false}},
  };
  for (const auto& c : cases) {
    const TileLook l = look(game, c.name);
    EXPECT_EQ(l.locked, c.expected.locked) << c.name;
    EXPECT_EQ(l.levelText, c.expected.levelText) << c.name;
    EXPECT_EQ(l.downloadBadge, c.expected.downloadBadge) << c.name;
  }

  // An iPhone with the covers installed shows two copies of each.
  for (const auto& tile : game.menu.tiles) {
    EXPECT_TRUE(tile->bg2.lock()) << tile->data.name;
  }

  // Bars: the balance, the lobby bonus ready to collect, the connect banner with its amount.
  launch.driver.advance(1000);
  auto balance = std::dynamic_pointer_cast<eng::Text>(launch.driver.find("coinGroup.text"));
  ASSERT_TRUE(balance);
  EXPECT_EQ(balance->text(), Helpers::addThous(*game.gameSave.coins));
  EXPECT_TRUE(game.menu.canCollect());
  auto amount = std::dynamic_pointer_cast<eng::Text>(launch.driver.find("mainBonus.amount.text"));
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->text(), "100,000");
  EXPECT_EQ(game.menu.bannerType(), "fbConnect");
  auto bannerText = std::dynamic_pointer_cast<eng::Text>(launch.driver.find("banner.text"));
  ASSERT_TRUE(bannerText);
  EXPECT_EQ(bannerText->text(), "1,000,000");
  // The first-purchase banner counts down from half an hour.
  auto countdown = std::dynamic_pointer_cast<eng::Text>(launch.driver.find("firstBonus.text"));
  ASSERT_TRUE(countdown);
  EXPECT_EQ(countdown->text().substr(0, 3), "29:");
}

TEST(LobbyLaunch, LevelTwelveOpensUpToAtTheMoviesAndComingSoonStaysLocked) {
  Install install;
  { Launch first(install, kNoServer); }
  auto save = install.read("gameSave.json");
  save["level"] = 12;
  install.write("gameSave.json", save);

  Launch launch(install, kNoServer);
  Game& game = *launch.game;
  for (const auto& tile : game.menu.tiles) {
    const bool open = tile->data.id <= 6;
    EXPECT_EQ(tile->locked, !open) << tile->data.name;
    const TileLook l = look(game, tile->data.name);
    if (!open && tile->data.name != "comingSoon") EXPECT_EQ(l.levelText, std::to_string(tile->data.level));
    // Open machines whose files are on the server wait for them.
    EXPECT_EQ(l.downloadBadge, open && tile->data.filesOnServer.value_or(false)) << tile->data.name;
  }
  EXPECT_EQ(look(game, "comingSoon").levelText, "");

  // A locked tile says why, and does nothing else.
  launch.dismissDialogs();
  lobby::tapTile(game.lobbyServices(), game.menu.tile("comingSoon"));
  ASSERT_TRUE(launch.engine.alerts().active());
  const auto alert = launch.engine.alerts().activeAlert();
  EXPECT_EQ(alert.title, "This game is locked");
  EXPECT_EQ(alert.message, "Keep playing until level 100000 to unlock it!");
  EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(launch.driver.alert("OK"));
  EXPECT_EQ(launch.engine.scenes().currentSceneName(), "menu");
  EXPECT_FALSE(game.selection.selected());
}

TEST(LobbyLaunch, PiggyIntroIsShownOnceFromLevelTwoAndRecordedOnlyWhenShown) {
  auto introQueued = [](Game& game) {
    const auto& queue = game.dialogs.entries();
    return std::any_of(queue.begin(), queue.end(),
                       [](const DialogEntry& e) { return e.type() == DialogType::piggyIntro; });
  };
  Install install;
  {
    Launch first(install, kNoServer);
    EXPECT_FALSE(introQueued(*first.game)) << "not at level 1";
  }
  auto save = install.read("gameSave.json");
  save["level"] = 2;
  install.write("gameSave.json", save);
  {
    // The social login leads the queue; the run ends before the intro's turn comes.
    Launch second(install, kNoServer);
    EXPECT_TRUE(introQueued(*second.game));
    EXPECT_FALSE(second.game->privateStats.get("Piggy Intro Shown")) << "queued is not seen";
  }
  {
    Launch third(install, kNoServer);
    ASSERT_TRUE(introQueued(*third.game)) << "offered again";
    third.dismissDialogs();
    EXPECT_EQ(third.game->analytics.count("Dialogs:piggy intro:shown"), 1);
    EXPECT_TRUE(third.game->privateStats.get("Piggy Intro Shown"));
  }
  Launch fourth(install, kNoServer);
  EXPECT_FALSE(introQueued(*fourth.game));
}

TEST(LobbyLaunch, PiggyIntroShowsTheContentAndATapClosesIt) {
  Install install;
  { Launch first(install, kNoServer); }
  auto save = install.read("gameSave.json");
  save["level"] = 2;
  save["piggyBank"] = 1234567;
  save["facebookID"] = "1000";
  install.write("gameSave.json", save);
  auto timers = install.read("timerData.json");
  timers["dailyBonus"] = timers["mainBonus"].get<int64_t>() + 86400;  // today's wheel spun
  install.write("timerData.json", timers);
  Launch launch(install, kNoServer);
  launch.driver.advance(LobbyScene::kDialogsAfterMs + 300);
  // A player who has not bought yet meets the first-purchase offer first.
  ASSERT_EQ(launch.game->dialogs.head()->type(), DialogType::firstPurchase);
  ASSERT_TRUE(launch.driver.tap("firstPurchase.close").ok);
  launch.driver.advance(DialogHost::kFadeOutMs + 300);
  ASSERT_EQ(launch.game->dialogs.head()->type(), DialogType::piggyIntro);
  auto amount = std::dynamic_pointer_cast<eng::Text>(launch.driver.find("piggyIntro.amount"));
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->text(), "1,234,567");
  EXPECT_TRUE(launch.driver.shot(shotPath("piggy-intro.png")));
  ASSERT_TRUE(launch.driver.tap("piggyIntro.bg").ok);
  launch.driver.advance(DialogHost::kFadeOutMs + 50);
  EXPECT_EQ(launch.driver.find("piggyIntro.bg"), nullptr);
}

TEST(LobbyLaunch, ScreenshotsOfTheFirstLaunchAndAfterScrolling) {
  Install install;
  Launch launch(install, kNoServer);
  launch.dismissDialogs();
  launch.driver.advance(9000);  // every tile and badge has come in
  EXPECT_TRUE(launch.driver.shot(shotPath("lobby-first-launch.png")));
  ASSERT_TRUE(launch.driver.drag("machine:cupcakeCarnage", -700, 0));
  launch.driver.advance(2500);
  EXPECT_TRUE(launch.driver.shot(shotPath("lobby-scrolled.png")));
  auto row = launch.game->menu.machineGroup.lock();
  EXPECT_LT(row->x, -1000);
  // A long drag to the end springs back to leave the last tile in view with its margin.
  ASSERT_TRUE(launch.driver.drag("machine:atTheMovies", -4000, 0));
  launch.driver.advance(4000);
  const double max = -1365 / 2.0 + 50 - (15 * 500 - 50) + 1365 - 100;
  EXPECT_NEAR(row->x, max, 1);
  EXPECT_TRUE(launch.driver.shot(shotPath("lobby-end.png")));

  // The menu open, the coin fountain rising, then both bonus tiles counting down.
  ASSERT_TRUE(launch.driver.tap("menuBtn"));
  launch.driver.advance(700);
  EXPECT_TRUE(launch.driver.shot(shotPath("lobby-menu.png")));
  ASSERT_TRUE(launch.driver.tapAt(1000, 500));
  launch.driver.advance(300);
  testing::timers(launch.game->model).dailyBonus = launch.engine.now() + 5 * 3600 + 125;
  ASSERT_TRUE(launch.driver.tap("mainBonus"));
  launch.driver.advance(350);
  EXPECT_TRUE(launch.driver.shot(shotPath("lobby-fountain.png")));
  launch.driver.advance(2500);
  EXPECT_TRUE(launch.driver.shot(shotPath("lobby-countdowns.png")));
}

}  // namespace
}  // namespace plumora
