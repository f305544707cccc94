// Launches of a headless game: the start sequence, the records it leaves, the
// first-visit rebasing against a real loopback server, the lifecycle events.
#include <gtest/gtest.h>

#include "engine/alert.h"
#include "engine/http.h"
#include "engine/native.h"
#include "machines/catalogue.h"
#include "scenes/lobby.h"
#include "support/model_access.h"
#include "tests/shell/game_support.h"

namespace plumora {
namespace {

using testing::Install;
using testing::kNoServer;
using testing::Launch;
using testing::NoticeServer;
using testing::utc;
using testing::UtcZone;

// One line of key=value pairs parted by commas: title and content become the alert's title and
// message, link the address that "OK" opens.
constexpr const char* kNotice = "title=Version 1.10,content=Two new machines,link=https://example.com/plumora\n";

TEST(GameStart, FirstLaunchWithoutServerIsRebased) {
  // Day keys depend on the time zone. 1443870000 is 11:00 UTC on day 276 of 2015, hence "2015276";
  // a zone 13 hours ahead would already give 2015277.
  UtcZone zone;
  Install install;
  {
    // The inner block ends the launch before the records are read, so the checks below see what is
    // on disk and not what the game holds in memory.
    Launch launch(install, kNoServer);
    Game& game = *launch.game;
    EXPECT_EQ(game.model.levelAmounts().size(), 150u);
    EXPECT_EQ(game.gamePlatform, "iOS");
    EXPECT_TRUE(game.coldStart);
    launch.driver.advance(2200);
    EXPECT_EQ(launch.engine.scenes().currentSceneName(), "menu");
    EXPECT_FALSE(launch.driver.find("splash"));
    EXPECT_FALSE(launch.engine.alerts().active());
    EXPECT_TRUE(launch.engine.audio().isChannelActive(2)) << "the ambience";
    EXPECT_EQ(game.model.base(), 1000000);
    EXPECT_EQ(game.model.facebookBonus(), 1000000);
  }
  const auto save = install.read("gameSave.json");
  // These are the rebased amounts. A new record starts with 1000000 coins and 500000 in the piggy
  // bank, as the tests without rebasing show; here the request failed on the first visit while the
  // splash was up, so they became 2000000 and 250000.
  EXPECT_EQ(save.at("coins"), 2000000);
  EXPECT_EQ(save.at("piggyBank"), 250000);
  EXPECT_EQ(save.at("base"), 1000000);
  EXPECT_EQ(save.at("level"), 1);
  EXPECT_EQ(save.at("days"), nlohmann::json::array({"2015276"}));
  EXPECT_EQ(save.at("lastBonus"), 1443870000);
  EXPECT_EQ(save.at("phoneModel"), "iPhone");
  EXPECT_EQ(save.at("group").get<std::string>().size(), 1u);
  const auto catalogue = machines::catalogue(1000000);
  ASSERT_EQ(save.at("machines").size(), catalogue.size());
  for (const auto& m : catalogue) EXPECT_EQ(save.at("machines").at(m.name).at("downloaded"), "N") << m.name;
  EXPECT_EQ(install.read("gameStatsPrivate.json").at("Visits").at("value"), 1);
  const auto timers = install.read("timerData.json");
  // Times are in seconds: the first-purchase time lies half an hour after the start, the daily
  // bonus time 100 seconds before it.
  EXPECT_EQ(timers.at("firstPurchase"), 1443870000 + 1800);
  EXPECT_EQ(timers.at("mainBonus"), 1443870000);
  EXPECT_EQ(timers.at("dailyBonus"), 1443870000 - 100);
}

// The server holds its answer until release(), so the test decides that the notice comes after the
// lobby has opened. It is declared before the launch and so outlives the game that is connected to
// it.
TEST(GameStart, NoticeAfterTheLobbyKeepsTheNewRecordAndAnswersOK) {
  Install install;
  NoticeServer server(kNotice, NoticeServer::kHold);
  Launch launch(install, server.gameURL());
  launch.driver.advance(2200);
  EXPECT_EQ(launch.engine.scenes().currentSceneName(), "menu") << "the lobby does not wait for the network";
  EXPECT_FALSE(launch.engine.alerts().active());
  server.release();
  // The reply crosses a real socket, so the frame in which it arrives is not fixed. The limit of
  // 600 frames turns a notice that never comes into a failed assertion instead of an endless loop.
  for (int i = 0; i < 600 && !launch.engine.alerts().active(); ++i) launch.driver.frames(1);
  ASSERT_TRUE(launch.engine.alerts().active());
  const auto alert = launch.engine.alerts().activeAlert();
  EXPECT_EQ(alert.title, "Version 1.10");
  EXPECT_EQ(alert.message, "Two new machines");
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"No thanks", "OK"}));
  EXPECT_EQ(launch.game->updateLink, "https://example.com/plumora");
  ASSERT_TRUE(launch.driver.alert("OK"));
  EXPECT_EQ(launch.engine.native().lastOpenedURL(), "https://example.com/plumora");

  const auto save = install.read("gameSave.json");
  // The starting amounts, not 2000000 and 250000: once the lobby is open, the answer to the
  // request no longer rebases a new player.
  EXPECT_EQ(save.at("coins"), 1000000);
  EXPECT_EQ(save.at("piggyBank"), 500000);
  const auto paths = server.paths();
  ASSERT_EQ(paths.size(), 1u);
  // The path ends in the platform, 1.09 and the group from the saved record, so group "B" would
  // ask for updatesiOS1.09B.txt. The query carries the start time.
  EXPECT_EQ(paths[0], "/plumoraslots/get/updatesiOS1.09" + save.at("group").get<std::string>() + ".txt?a=1443870000");
}

TEST(GameStart, ALateNoticeLeavesANewPlayerWhoIsPlayingAsTheyAre) {
  Install install;
  NoticeServer server(kNotice, NoticeServer::kHold);
  Launch launch(install, server.gameURL());
  launch.driver.advance(2200);
  Game& game = *launch.game;
  // The player is inside a machine before the answer is let go, so a rebasing now would change the
  // coins in the middle of play.
  ASSERT_TRUE(lobby::openMachine(game.lobbyServices(), "cupcakeCarnage"));
  launch.driver.advance(1500);
  ASSERT_EQ(launch.engine.scenes().currentSceneName(), "play");
  server.release();
  while (launch.engine.http().inFlight()) launch.driver.frames(1);
  EXPECT_EQ(install.read("gameSave.json").at("coins"), 1000000) << "the lobby was entered: no rebasing";
  EXPECT_EQ(install.read("gameSave.json").at("piggyBank"), 500000);
}

TEST(GameStart, ALostStatisticsFileDoesNotRebaseAReturningPlayer) {
  Install install;
  {
    Launch first(install, kNoServer);
    first.driver.advance(2200);
  }
  auto save = install.read("gameSave.json");
  // A figure that is neither the starting 1000000 nor the rebased 2000000, so either kind of reset
  // would show.
  save["coins"] = 5000000;
  install.write("gameSave.json", save);
  // Without this file the visit count restarts at 1 and the launch looks like a first visit. The
  // count alone must therefore not decide on rebasing.
  std::filesystem::remove(install.docs / "gameStatsPrivate.json");
  {
    Launch second(install, kNoServer);
    second.driver.advance(2200);
    EXPECT_EQ(second.game->privateStats.get("Visits")->value, 1) << "the count starts again";
  }
  EXPECT_EQ(install.read("gameSave.json").at("coins"), 5000000) << "an existing record is never rebased";
}

TEST(GameStart, WhatKilledWritesAndDownloadsLeftGoesAtTheNextLaunch) {
  Install install;
  {
    Launch first(install, kNoServer);
    first.driver.advance(2200);
  }
  const auto docs = std::filesystem::path(install.docs.path());
  std::filesystem::create_directories(docs / "machines/theHorror/images");
  // Two shapes of leftover: a dot, the record's name and ".tmp-" with six characters, or a name
  // with ".part-" and six characters. One lies deep in a machine's folder, so the sweep has to go
  // into subfolders.
  const std::vector<std::string> leftovers = {
      ".gameSave.json.tmp-a1B2c3", "machines/theHorror/images/cover.png.part-Xy12Zz", ".timerData.json.tmp-000000"};
  // Near misses that must stay: the finished file next to its partial download, a ".part-" with
  // one character instead of six, and a "tmp-" name without the leading dot and record name.
  const std::vector<std::string> kept = {"machines/theHorror/images/cover.png", "notes.part-1", "tmp-abcdef"};
  for (const auto& name : leftovers) std::ofstream(docs / name) << "half";
  for (const auto& name : kept) std::ofstream(docs / name) << "whole";
  {
    Launch second(install, kNoServer);
    second.driver.advance(100);
  }
  for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(docs / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(docs / name)) << name;
  EXPECT_TRUE(install.read("gameSave.json").contains("coins"));
}

TEST(GameStart, SecondLaunchDoesNoRebasing) {
  UtcZone zone;
  Install install;
  {
    // The answer is held until the lobby is open so that the first launch leaves an unrebased
    // record. With 1000000 coins on disk, a wrong rebasing in the second launch would be visible.
    NoticeServer late(kNotice, NoticeServer::kHold);
    Launch first(install, late.gameURL());
    first.driver.advance(2200);
    late.release();
    while (first.engine.http().inFlight()) first.driver.frames(1);
    ASSERT_TRUE(first.driver.alert("No thanks"));
    EXPECT_TRUE(first.engine.native().openedURLs().empty());
  }
  ASSERT_EQ(install.read("gameSave.json").at("coins"), 1000000);
  // The next day, offline: the download fails while the splash shows, but this is visit 2.
  {
    // Starting 86400 seconds later moves the day key from 2015276 to 2015277, which must be added
    // to the saved days rather than replace them.
    Launch second(install, kNoServer, 1443870000 + 86400);
    second.driver.advance(2200);
  }
  const auto save = install.read("gameSave.json");
  EXPECT_EQ(install.read("gameStatsPrivate.json").at("Visits").at("value"), 2);
  EXPECT_EQ(save.at("coins"), 1000000);
  EXPECT_EQ(save.at("piggyBank"), 500000);
  EXPECT_EQ(save.at("days"), (nlohmann::json::array({"2015276", "2015277"})));
  EXPECT_EQ(install.read("timerData.json").at("firstPurchase"), 1443870000 + 86400 + 1800)
      << "no purchase yet: a new first-purchase offer on every start";
}

TEST(GameStart, SuspendAndResumeBeforeTheNoticeMeansNoRebasing) {
  Install install;
  NoticeServer server(kNotice, 800);
  Launch launch(install, server.gameURL());
  launch.driver.frames(3);
  // The delayed answer is still on its way when these two events are sent. The resume clears
  // coldStart, and that alone must prevent both rebasing and alert, since the splash is still
  // showing when the notice arrives.
  launch.engine.runtime().dispatchSystem(eng::SystemEventType::applicationSuspend);
  launch.engine.runtime().dispatchSystem(eng::SystemEventType::applicationResume);
  EXPECT_FALSE(launch.game->coldStart);
  while (launch.engine.http().inFlight()) launch.driver.frames(1);
  EXPECT_NE(launch.engine.scenes().currentSceneName(), "menu") << "the notice came while the splash showed";
  EXPECT_FALSE(launch.engine.alerts().active()) << "a notice after a resume is not shown";
  // The notice is still read and its fields stored; only the alert is held back.
  EXPECT_EQ(launch.game->updateTitle, "Version 1.10");
  // The launch counts as 1, and the suspend and resume add a quarter.
  EXPECT_EQ(install.read("gameStatsPrivate.json").at("Visits").at("value"), 1.25);
  const auto save = install.read("gameSave.json");
  EXPECT_EQ(save.at("coins"), 1000000);
  EXPECT_EQ(save.at("piggyBank"), 500000);
}

TEST(GameStart, OlderRecordsAndPeekedBase) {
  Install install;
  // Opened on the same folders as the launches, so the test can put a record in place before the
  // game starts.
  eng::Files files(install.res.path(), install.docs.path());
  // An older record: no coins, no base.
  files.writeJsonAtomic("gameSave.json", {{"level", 4}, {"days", {"2015276"}}, {"group", "B"}, {"piggyBank", 7}});
  {
    Launch launch(install, kNoServer);
    // No frame has run yet, so this rebasing belongs to the start itself and does not wait for the
    // request. The piggy bank goes from 7 to 250000, a set amount and not a scaled one, while the
    // level stays 4.
    EXPECT_EQ(launch.game->gameSave.coins, 2000000) << "a record without coins is rebased at start";
    EXPECT_EQ(launch.game->gameSave.piggyBank, 250000);
    EXPECT_EQ(launch.game->gameSave.level, 4);
  }
  // With coins but without base the record is saved as it is and `base` keeps its value.
  auto save = install.read("gameSave.json");
  save.erase("base");
  files.writeJsonAtomic("gameSave.json", save);
  {
    Launch launch(install, kNoServer);
    // The missing base stays missing, in memory and on disk, and the model falls back to 1000000.
    // Saving must not write that fallback into the record.
    EXPECT_FALSE(launch.game->gameSave.base);
    EXPECT_EQ(launch.game->model.base(), 1000000);
    EXPECT_FALSE(install.read("gameSave.json").contains("base"));
  }
  // A record with its own base: base and facebookBonus follow it, and so do the catalogue's amounts.
  save["base"] = 3000000;
  // With coins present the record is not rebased, so this odd figure has to come through
  // unchanged.
  save["coins"] = 123;
  files.writeJsonAtomic("gameSave.json", save);
  Launch launch(install, kNoServer);
  EXPECT_EQ(launch.game->model.base(), 3000000);
  EXPECT_EQ(launch.game->model.facebookBonus(), 3000000);
  EXPECT_EQ(launch.game->gameSave.coins, 123);
  EXPECT_EQ(launch.game->machines.front().jackpotRange, machines::catalogue(3000000).front().jackpotRange);
}

TEST(GameStart, UnreadableRecordMeansANewPlayerWithTheSameDevice) {
  Install install;
  std::string device;
  {
    Launch first(install, kNoServer);
    device = first.game->gameSave.deviceID;
    EXPECT_FALSE(device.empty());
  }
  // JSON cut off in the middle, as a broken write would leave it. The temporary stream closes at
  // the end of the statement, so the text is on disk before the next launch.
  std::ofstream(install.docs / "gameSave.json", std::ios::trunc) << "{\"coins\": 12";
  Launch second(install, kNoServer, 1443870000, "Galaxy Tab 4");
  EXPECT_EQ(second.game->gameSave.coins, 1000000);
  // The truncated record can no longer supply the id, so it has to come from somewhere else.
  EXPECT_EQ(second.game->gameSave.deviceID, device);
  EXPECT_EQ(second.game->gameSave.phoneModel, "Galaxy%20Tab%204");
  EXPECT_EQ(second.game->gamePlatform, "Android");
  EXPECT_EQ(install.read("gameSave.json").at("coins"), 1000000);
}

TEST(GameStart, FailedSaveKeepsTheRecordForTheNextSave) {
  Install install;
  Launch launch(install, kNoServer);
  launch.driver.advance(100);
  Game& game = *launch.game;
  std::filesystem::remove(install.docs / "gameSave.json");
  // A folder that is not empty now has the record's name. A file cannot take its place, so the
  // save fails whatever rights the test runs with.
  std::filesystem::create_directories(install.docs / "gameSave.json/blocker");
  testing::record(game.model).coins = 42;
  game.model.saveRecord();
  EXPECT_EQ(game.gameSave.coins, 42);
  game.model.reload();
  EXPECT_EQ(game.gameSave.coins, 42) << "nothing readable on disk: memory stays";
  std::filesystem::remove_all(install.docs / "gameSave.json");
  // The way is free again. The next save must write this level together with the 42 coins that the
  // failed save could not store.
  testing::record(game.model).level = 3;
  game.model.saveRecord();
  const auto save = install.read("gameSave.json");
  EXPECT_EQ(save.at("coins"), 42);
  EXPECT_EQ(save.at("level"), 3);
}

TEST(GameStart, ScreenshotKey) {
  Install install;
  Launch launch(install, kNoServer, 1443870000, "Pixel 7/Pro");
  launch.driver.frames(2);
  // The key counts as handled even when there is no group to capture.
  ASSERT_TRUE(launch.driver.key("s"));
  auto jpegs = [&] {
    int n = 0;
    for (const auto& name : launch.engine.files().list()) n += name.ends_with(".jpg");
    return n;
  };
  EXPECT_EQ(jpegs(), 0) << "nothing is saved before a scene sets captureGroup";

  auto group = launch.engine.display().newGroup();
  launch.engine.display().newRect(group, 100, 100, 50, 50);
  launch.game->captureGroup = group;
  ASSERT_TRUE(launch.driver.key("s"));
  // The name is the phone model, the engine's time and ".jpg". The space in the model becomes %20
  // and the slash an underscore, since a slash would split the name into a folder and a file.
  const std::string name = "Pixel%207_Pro" + std::to_string(launch.engine.now()) + ".jpg";
  EXPECT_TRUE(launch.engine.files().exists(name)) << name;
  EXPECT_EQ(jpegs(), 1);
}

TEST(GameStart, ResetSceneRebuildsTheLobby) {
  Install install;
  Launch launch(install, kNoServer);
  auto& scenes = launch.engine.scenes();
  int lobbies = 0;
  struct Counted : eng::Scene {
    explicit Counted(int& n) { ++n; }
  };
  scenes.registerScene("menu", [&] { return std::make_unique<Counted>(lobbies); });
  scenes.registerScene("play", [] { return std::make_unique<eng::Scene>(); });
  launch.driver.advance(2300);
  ASSERT_EQ(scenes.currentSceneName(), "menu");
  ASSERT_EQ(lobbies, 1);
  // The second round shows that a reset also works from a lobby that a reset built: the count goes
  // from 1 to 2 and then to 3.
  for (int round = 1; round <= 2; ++round) {
    scenes.gotoScene("play");
    launch.driver.frames(2);
    ASSERT_EQ(scenes.currentSceneName(), "play");
    scenes.gotoScene("reset");
    launch.driver.advance(400);
    EXPECT_EQ(scenes.currentSceneName(), "menu");
    // The reset also discards the scene it was called from, not just the old lobby.
    EXPECT_EQ(scenes.scene("play"), nullptr);
    EXPECT_EQ(lobbies, 1 + round) << "a lobby built from scratch";
  }
}

}  // namespace
}  // namespace plumora
