// Machine files from servers that misbehave: error pages with a success
// status, half files, pictures that declare a size the machine cannot use,
// files that differ from the server's list. None of them counts; the machine
// stays to fetch and never opens without its files. A cut download continues
// where it stopped, a retry fetches only what is missing, and a few files
// come at a time.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "machines/records.h"
#include "scenes/machine_download.h"
#include "tests/lobby/lobby_support.h"
#include "tests/support/raw_server.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;
using lobbytest::Install;
using lobbytest::Launch;
using lobbytest::readBytes;
using lobbytest::serverMachines;
using testsupport::RawReply;
using testsupport::RawRequest;
using testsupport::RawServer;

const std::string kPrefix = "/plumoraslots/machines/theHorror";

std::vector<std::string> horrorFiles() {
  return machineFiles(machines::themeFor("theHorror"), machines::setupFor("theHorror"));
}

/// The built server's theHorror files and list, by request path.
std::map<std::string, std::string> horrorContent() {
  std::map<std::string, std::string> content;
  for (const auto& f : horrorFiles()) content[kPrefix + f] = readBytes(serverMachines().string() + "/theHorror" + f);
  content[kPrefix + MachineDownloads::kListPath] = readBytes(serverMachines() / "theHorror/files.json");
  return content;
}

/// The first bytes of a PNG declaring `w` × `h`, and nothing after them.
std::string pngHeader(uint32_t w, uint32_t h) {
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  return s + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

void showHorror(Launch& launch) {
  launch.dismissDialogs();
  launch.driver.advance(2500);
  ASSERT_TRUE(launch.driver.drag("machine:cupcakeCarnage", -700, 0));
  launch.driver.advance(2500);
}

bool finished(Game& game) {
  const auto* p = game.machineDownloads.progress("theHorror");
  return p && p->finished();
}

TEST(HostileDownload, FilesThatAreNotWhatTheyShouldBeNeverCount) {
  const auto content = horrorContent();
  const std::string bg = kPrefix + "/images/layout/bg.png";
  const std::string symbol = kPrefix + "/images/tiles/1.png";
  // The file as published, changed by `alter`; 404 for what the server does not have.
  auto published = [&content](const RawRequest& req, const std::function<void(std::string&)>& alter) {
    RawReply r;
    const auto it = content.find(req.path);
    if (it == content.end()) {
      r.status = 404;
      return r;
    }
    r.body = it->second;
    alter(r.body);
    return r;
  };
  struct Case {
    const char* what;
    std::function<RawReply(const RawRequest&)> reply;
    int failedAtLeast;
  } cases[] = {
      {"a sign-in page for every file",
       [](const RawRequest&) {
         RawReply r;
         r.headers.push_back("Content-Type: text/html");
         r.body = "<html><body>Sign in to use this network</body></html>";
         return r;
       },
       static_cast<int>(horrorFiles().size())},
      {"half of every file and of the list, sent as if whole",
       [&](const RawRequest& req) { return published(req, [](std::string& body) { body.resize(body.size() / 2); }); },
       static_cast<int>(horrorFiles().size())},
      {"no list; a background that declares 20000 x 20000 and a symbol of the wrong size",
       [&](const RawRequest& req) {
         RawReply r;
         if (req.path == bg) {
           r.body = pngHeader(20000, 20000) + std::string(1600 * 1024, '\0');
         } else if (req.path == symbol) {
           r.body = content.at(kPrefix + "/images/tiles/1@2x.png");
         } else if (content.count(req.path) && req.path != kPrefix + MachineDownloads::kListPath) {
           r.body = content.at(req.path);
         } else {
           r.status = 404;
         }
         return r;
       },
       2},
      {"no list, and a body that never ends for every file",
       [](const RawRequest&) {
         RawReply r;
         r.body = std::string(64 * 1024, 'x');
         r.endless = true;
         return r;
       },
       static_cast<int>(horrorFiles().size())},
      {"a listed file whose bytes differ from the list",
       [&](const RawRequest& req) {
         return published(req, [&](std::string& body) {
           if (req.path == bg) body[body.size() / 2] ^= 0x55;
         });
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawServer server(c.reply);
    Install install;
    Launch launch(install, server.url("/plumoraslots/"));
    Game& game = *launch.game;
    showHorror(launch);
    ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
    ASSERT_TRUE(launch.runUntil([&] { return finished(game); }));
    const auto* p = game.machineDownloads.progress("theHorror");
    EXPECT_GE(p->failed, c.failedAtLeast);
    EXPECT_LE(p->bytes, MachineDownloads::kMachineBytes) << "the whole download has a bound";
    launch.driver.advance(500);
    EXPECT_EQ(game.gameSave.machines.at("theHorror").downloaded, "N");
    // What did not pass is not left under its name.
    for (const auto& f : horrorFiles()) {
      const fs::path local = install.doc("machines/theHorror" + f);
      if (!fs::exists(local)) continue;
      EXPECT_TRUE(readBytes(local) == readBytes(serverMachines().string() + "/theHorror" + f)) << f;
    }
    // The next tap offers the download again; the machine does not open.
    ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
    launch.driver.advance(300);
    EXPECT_EQ(game.engine.scenes().currentSceneName(), "menu");
  }
}

TEST(HostileDownload, AMachineMarkedDownloadedWhoseFilesDoNotLoadIsFetchedAgainNotOpened) {
  const auto content = horrorContent();
  RawServer server([&](const RawRequest& req) {
    RawReply r;
    if (auto it = content.find(req.path); it != content.end()) {
      r.body = it->second;
    } else {
      r.status = 404;
    }
    return r;
  });
  Install install;
  {
    // An earlier launch marked it downloaded; then a captive portal's page replaced its files.
    Launch first(install, lobbytest::kNoServer);
  }
  auto save = install.read("gameSave.json");
  save["machines"]["theHorror"]["downloaded"] = "Y";
  install.write("gameSave.json", save);
  for (const auto& f : horrorFiles()) {
    fs::create_directories(install.doc("machines/theHorror" + f).parent_path());
    std::ofstream(install.doc("machines/theHorror" + f), std::ios::binary) << "<html>portal</html>";
  }

  Launch launch(install, server.url("/plumoraslots/"));
  Game& game = *launch.game;
  showHorror(launch);
  ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
  launch.driver.advance(300);
  EXPECT_EQ(game.engine.scenes().currentSceneName(), "menu") << "no play area without its reels";
  auto tile = game.menu.tile("theHorror");
  ASSERT_TRUE(tile && tile->panel.lock()) << "the download is offered again";
  EXPECT_TRUE(tile->download.lock());
  ASSERT_TRUE(launch.runUntil([&] { return finished(game); }));
  EXPECT_TRUE(game.machineDownloads.progress("theHorror")->complete());
  for (const auto& f : horrorFiles())
    EXPECT_TRUE(readBytes(install.doc("machines/theHorror" + f)) == content.at(kPrefix + f)) << f;
  launch.driver.advance(500);
  ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
  launch.driver.advance(300);
  EXPECT_EQ(game.engine.scenes().currentSceneName(), "play");
}

TEST(HostileDownload, ACutFileContinuesARetryFetchesOnlyWhatIsMissingAFewAtATime) {
  const auto content = horrorContent();
  const std::string music = kPrefix + "/music/spin.wav";
  const std::string wild = kPrefix + "/images/tiles/wild@2x.png";
  std::mutex mutex;
  std::map<std::string, int> served;
  bool broken = true;  // the first attempt: the music breaks off, one symbol is refused
  RawServer server([&](const RawRequest& req) {
    std::lock_guard lock(mutex);
    ++served[req.path];
    const auto it = content.find(req.path);
    if (it == content.end()) return RawReply{.status = 404};
    RawReply r = testsupport::fileReply(it->second, req);
    // A slow link: every file takes a while, so transfers overlap as much as they are let to.
    r.dripBytes = 32 * 1024;
    r.dripMs = 5;
    if (broken && req.path == music) r.cutAfter = it->second.size() / 2;
    if (broken && req.path == wild) r = RawReply{.status = 503};
    return r;
  });
  Install install;
  Launch launch(install, server.url("/plumoraslots/"));
  Game& game = *launch.game;
  showHorror(launch);
  auto tile = game.menu.tile("theHorror");
  ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
  // The badge dims with the darkened cover while the files come.
  const float coverShare = static_cast<float>(0.2 + 0.8 * 0.1);
  EXPECT_FLOAT_EQ(tile->download.lock()->fillColor().r, coverShare);
  ASSERT_TRUE(launch.runUntil([&] { return finished(game); }, 60000));
  const auto* p = game.machineDownloads.progress("theHorror");
  EXPECT_EQ(p->failed, 2);
  EXPECT_LE(server.peakConnections(), MachineDownloads::kParallel);
  auto label = std::dynamic_pointer_cast<eng::Text>(tile->panel.lock()->findByName("tile.downloading.text"));
  ASSERT_TRUE(label);
  EXPECT_NE(label->text().find("tap to retry"), std::string::npos) << label->text();

  {
    std::lock_guard lock(mutex);
    broken = false;
    served.clear();
  }
  const size_t before = server.requests().size();
  ASSERT_TRUE(launch.driver.tap("machine:theHorror"));
  ASSERT_TRUE(launch.runUntil([&] { return game.gameSave.machines.at("theHorror").downloaded == "Y"; }, 60000));
  std::map<std::string, int> again;
  {
    std::lock_guard lock(mutex);
    again = served;
  }
  EXPECT_EQ(again, (std::map<std::string, int>{{kPrefix + MachineDownloads::kListPath, 1}, {music, 1}, {wild, 1}}));
  const auto requests = server.requests();
  std::string musicRange;
  for (size_t i = before; i < requests.size(); ++i)
    if (requests[i].path == music) musicRange = requests[i].range;
  EXPECT_EQ(musicRange, "bytes=" + std::to_string(content.at(music).size() / 2) + "-") << "the music continues";
  for (const auto& f : horrorFiles())
    EXPECT_TRUE(readBytes(install.doc("machines/theHorror" + f)) == content.at(kPrefix + f)) << f;
}

}  // namespace
}  // namespace plumora
