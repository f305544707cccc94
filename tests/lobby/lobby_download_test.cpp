// Machine files fetched from a real plumora-server on loopback: the whole list
// lands under "machines/{name}" and the machine opens with its downloaded art;
// a stopped server or error replies keep it to fetch, leave nothing half-written
// under a real name, and the next tap fetches what is missing.
#include <gtest/gtest.h>

#include <set>

#include "machines/records.h"
#include "scenes/machine_download.h"
#include "scenes/play.h"
#include "tests/lobby/lobby_support.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;
using lobbytest::Install;
using lobbytest::Launch;
using lobbytest::readBytes;
using lobbytest::serverMachines;
using lobbytest::ServerProcess;

std::vector<std::string> horrorFiles() {
  return machineFiles(machines::themeFor("theHorror"), machines::setupFor("theHorror"));
}

/// Every regular file below `dir`, as "/relative/path".
std::set<std::string> filesBelow(const fs::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) out.insert("/" + fs::relative(e.path(), dir).string());
  return out;
}

/// Brings theHorror's tile on screen with a drag, as a player would.
void showHorror(Launch& launch) {
  launch.dismissDialogs();
  launch.driver.advance(2500);
  ASSERT_TRUE(launch.driver.drag("machine:cupcakeCarnage", -700, 0));
  launch.driver.advance(2500);
}

std::string shotPath(const std::string& name) {
  const std::string dir = std::string(PLUMORA_BINARY_DIR) + "/lobby-shots";
  fs::create_directories(dir);
  return dir + "/" + name;
}

TEST(MachineFiles, ThemeListThenTwoPicturesPerSymbolAllInsideTheFolder) {
  const auto files = horrorFiles();
  ASSERT_EQ(files.size(), 15u + 2 * 12);
  EXPECT_EQ(files.front(), "/images/layout/bg.png");
  EXPECT_EQ(files[7], "/images/layout/bg@2x.png");
  EXPECT_EQ(files[14], "/music/spin.wav");
  EXPECT_EQ(files[15], "/images/tiles/1.png");
  EXPECT_EQ(files[16], "/images/tiles/1@2x.png");
  EXPECT_EQ(files.back(), "/images/tiles/bonus@2x.png");

  // A list entry or a symbol picture that would leave the machine's folder is never fetched.
  machines::MachineTheme theme = machines::themeFor("theHorror");
  theme.filesToDownload.push_back("machines/theHorror/../../gameSave.json");
  theme.filesToDownload.push_back("machines/onTheFarm/images/layout/bg.png");
  theme.filesToDownload.push_back("/etc/../../passwd");
  rules::Setup setup = machines::setupFor("theHorror");
  setup.tiles[0].image.src = "../../../timerData";
  const auto guarded = machineFiles(theme, setup);
  EXPECT_EQ(guarded.size(), files.size() - 2);
  for (const auto& f : guarded) EXPECT_EQ(f.find(".."), std::string::npos) << f;

  struct Case {
    const char* path;
    bool ok;
  };
  const Case cases[] = {
      {"/images/tiles/wild@2x.png", true},
      {"/music/spin.wav", true},
      {"images/a.png", false},
      {"/", false},
      {"/images//a.png", false},
      {"/images/../a.png", false},
      {"/./a.png", false},
      {"/a\\b.png", false},
      {"/a b.png", false},
      {"/a%2e%2e/b.png", false},
      {"/images/a.png/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isMachineFilePath(c.path), c.ok) << c.path;
  EXPECT_TRUE(isMachineName("theHorror"));
  EXPECT_FALSE(isMachineName("../theHorror"));
  EXPECT_FALSE(isMachineName(""));
}

TEST(LobbyDownload, TheHorrorFetchesEveryFileAndOpensWithItsDownloadedArt) {
  ServerProcess server;
  Install install;
  Launch launch(install, server.gameURL());
  Game& game = *launch.game;
  showHorror(launch);
  auto tile = game.menu.tile("theHorror");
  ASSERT_TRUE(tile && tile->download.lock());

  ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
  EXPECT_EQ(game.engine.scenes().currentSceneName(), "menu") << "the lobby stays while the files come";
  EXPECT_EQ(game.selection.selectedSlots, "theHorror");
  auto panel = tile->panel.lock();
  ASSERT_TRUE(panel);
  auto bg2 = tile->bg2.lock();
  EXPECT_FLOAT_EQ(bg2->fillColor().r, 0.1f);
  EXPECT_DOUBLE_EQ(bg2->alpha, 0.8);
  launch.driver.advance(200);
  EXPECT_TRUE(launch.driver.shot(shotPath("lobby-downloading.png")));
  // A second tap while the files come does not start the list again.
  const auto* progress = game.machineDownloads.progress("theHorror");
  ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
  EXPECT_EQ(game.machineDownloads.progress("theHorror"), progress);

  ASSERT_TRUE(launch.runUntil([&] { return game.gameSave.machines.at("theHorror").downloaded == "Y"; }));
  EXPECT_EQ(install.read("gameSave.json").at("machines").at("theHorror").at("downloaded"), "Y");
  auto label = std::dynamic_pointer_cast<eng::Text>(panel->findByName("tile.downloading.text"));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "100%");

  // Every file stands under its name, byte for byte the server's, and nothing else is there.
  const fs::path local = install.doc("machines/theHorror");
  const auto expected = horrorFiles();
  EXPECT_EQ(filesBelow(local), std::set<std::string>(expected.begin(), expected.end()));
  for (const auto& f : expected)
    EXPECT_EQ(readBytes(local.string() + f), readBytes(serverMachines().string() + "/theHorror" + f)) << f;

  // The panel goes; the darkened copy and the badge fade out.
  launch.driver.advance(400);
  EXPECT_TRUE(panel->isRemoved());
  EXPECT_DOUBLE_EQ(bg2->alpha, 0);
  EXPECT_DOUBLE_EQ(tile->download.lock()->alpha, 0);

  // The next tap opens the machine, its pictures from the documents directory.
  ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
  launch.driver.advance(300);
  ASSERT_EQ(game.engine.scenes().currentSceneName(), "play");
  ASSERT_TRUE(game.play);
  EXPECT_EQ(game.play->values.directory, eng::BaseDir::documents);
  ASSERT_TRUE(game.play->background && game.play->background->loaded());
  EXPECT_EQ(fs::path(game.play->background->file()).parent_path(), local / "images/layout");
  EXPECT_TRUE(game.menu.tiles.empty() || !game.menu.tiles.front()->group.lock()) << "the lobby is gone";
}

TEST(LobbyDownload, FailedFilesKeepTheMachineToFetchAndTheNextTapFetchesWhatIsMissing) {
  // The server's copy of theHorror lacks two files: their requests get errors.
  eng::testing::TempDir content("plumora-lobby-content");
  const fs::path horror = fs::path(content.path()) / "plumoraslots/machines/theHorror";
  fs::create_directories(horror.parent_path());
  fs::copy(serverMachines() / "theHorror", horror, fs::copy_options::recursive);
  const std::vector<std::string> missing = {"/images/tiles/wild@2x.png", "/music/spin.wav"};
  for (const auto& f : missing) fs::remove(horror.string() + f);

  Install install;
  {
    ServerProcess server(content.path());
    Launch launch(install, server.gameURL());
    Game& game = *launch.game;
    showHorror(launch);
    ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
    ASSERT_TRUE(launch.runUntil([&] {
      const auto* p = game.machineDownloads.progress("theHorror");
      return p && p->finished();
    }));
    const auto* p = game.machineDownloads.progress("theHorror");
    EXPECT_EQ(p->failed, 2);
    EXPECT_EQ(p->done, p->total - 2);
    launch.driver.advance(500);
    EXPECT_EQ(game.gameSave.machines.at("theHorror").downloaded, "N");
    EXPECT_EQ(install.read("gameSave.json").at("machines").at("theHorror").at("downloaded"), "N");
    // The panel stays at its share; the badge stays.
    auto tile = game.menu.tile("theHorror");
    auto label = std::dynamic_pointer_cast<eng::Text>(tile->panel.lock()->findByName("tile.downloading.text"));
    EXPECT_EQ(label->text(), std::to_string(100 * (p->total - 2) / p->total) + "% - tap to retry");
    EXPECT_DOUBLE_EQ(tile->download.lock()->alpha, 1);
    EXPECT_TRUE(launch.driver.shot(shotPath("lobby-download-stalled.png")));
    // What did not come is not there under its name, and no partial file is left beside it.
    const auto expected = horrorFiles();
    std::set<std::string> arrived(expected.begin(), expected.end());
    for (const auto& f : missing) arrived.erase(f);
    EXPECT_EQ(filesBelow(install.doc("machines/theHorror")), arrived);

    // The game goes on; once the server has the files, the next tap fetches them.
    for (const auto& f : missing) fs::copy_file(serverMachines().string() + "/theHorror" + f, horror.string() + f);
    ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
    EXPECT_EQ(game.engine.scenes().currentSceneName(), "menu");
    ASSERT_TRUE(launch.runUntil([&] { return game.gameSave.machines.at("theHorror").downloaded == "Y"; }));
    EXPECT_EQ(game.machineDownloads.progress("theHorror")->done, static_cast<int>(expected.size()));
  }
}

TEST(LobbyDownload, StoppedServerLeavesNothingAndTheGameKeepsRunning) {
  Install install;
  std::string url;
  {
    ServerProcess server;
    url = server.gameURL();
  }  // stopped: its port refuses every connection now
  Launch launch(install, url);
  Game& game = *launch.game;
  showHorror(launch);
  ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
  ASSERT_TRUE(launch.runUntil([&] {
    const auto* p = game.machineDownloads.progress("theHorror");
    return p && p->finished();
  }));
  EXPECT_EQ(game.machineDownloads.progress("theHorror")->done, 0);
  launch.driver.advance(1000);
  EXPECT_EQ(game.gameSave.machines.at("theHorror").downloaded, "N");
  EXPECT_TRUE(filesBelow(install.doc("machines/theHorror")).empty());
  EXPECT_EQ(game.engine.scenes().currentSceneName(), "menu");
  // Another machine still opens.
  ASSERT_TRUE(launch.driver.drag("machine:theHorror", 700, 0));
  launch.driver.advance(2500);
  ASSERT_TRUE(launch.driver.tap("machine:cupcakeCarnage"));
  launch.driver.advance(300);
  EXPECT_EQ(game.engine.scenes().currentSceneName(), "play");
  EXPECT_EQ(game.selection.selectedSlots, "cupcakeCarnage");
  EXPECT_EQ(game.play->values.directory, eng::BaseDir::resources);
}

}  // namespace
}  // namespace plumora
