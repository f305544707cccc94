// A server that hangs, drops the connection or cuts its reply: the game keeps
// its 60 frames per second and every copy, version and decision it had.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "tests/remote_data/remote_support.h"

namespace plumora {
namespace {

using nlohmann::json;
using testing::BadListener;
using testing::Install;
using testing::Launch;
using testing::MakerServer;

TEST(RemoteData, ServerThatHangsOrDropsLeavesTheGameRunningAndTheDataAlone) {
  MakerServer server;
  server.publishProducts(1091);
  server.publish("sale", {"--text", "Spring SPECIAL", "--end", "+86400", "--pack", "234000:2000", "--pack",
                          "123000:1500", "--pack", "20000:1000", "--pack", "5000:750", "--pack", "1000:500"});
  Install install;
  { Launch(install, server.gameURL()).settle(); }
  const json products = install.read("products.json"), sale = install.read("remoteSale.json");
  const json versions = install.read("gameSave.json").at("get");
  ASSERT_TRUE(products.is_object());
  ASSERT_TRUE(sale.is_object());
  const auto written = install.written("products.json");

  const std::pair<BadListener::Mode, const char*> modes[] = {
      {BadListener::Mode::hang, "hangs"}, {BadListener::Mode::drop, "drops"}, {BadListener::Mode::cut, "cuts"}};
  for (const auto& [mode, name] : modes) {
    SCOPED_TRACE(name);
    BadListener bad(mode);
    Launch launch(install, bad.gameURL());
    using clock = std::chrono::steady_clock;
    const int64_t frame0 = launch.engine.frame();
    const double game0 = launch.engine.gameMs();
    const auto wall0 = clock::now();
    double longestMs = 0;
    // Three seconds of game time: past the splash, into the lobby.
    while (launch.engine.gameMs() - game0 < 3000) {
      const auto t = clock::now();
      launch.driver.frames(1);
      longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(clock::now() - t).count());
    }
    const double wallSeconds = std::chrono::duration<double>(clock::now() - wall0).count();
    const double gameSeconds = (launch.engine.gameMs() - game0) / 1000;
    const double frames = double(launch.engine.frame() - frame0);
    std::cout << "server that " << name << ": " << frames / gameSeconds << " frames per game second, "
              << frames / wallSeconds << " per wall second, longest frame " << longestMs << " ms\n";

    EXPECT_GE(bad.accepted(), 1);
    EXPECT_NEAR(frames / gameSeconds, 60, 0.5);
    EXPECT_LT(longestMs, 250) << "no frame waits for the network";
    if (mode == BadListener::Mode::hang) {
      EXPECT_GT(launch.engine.http().inFlight(), 0u) << "the requests are still waiting";
      // While transfers are open, headless game time keeps to the wall clock: a stalled
      // frame loop would fall far behind.
      EXPECT_GT(frames / wallSeconds, 40);
    }
    EXPECT_EQ(launch.engine.scenes().currentSceneName(), "menu");

    EXPECT_EQ(install.read("products.json"), products);
    EXPECT_EQ(install.read("remoteSale.json"), sale);
    EXPECT_EQ(install.written("products.json"), written);
    EXPECT_EQ(install.read("gameSave.json").at("get"), versions);
    EXPECT_EQ(launch.decisions(),
              (std::map<std::string, std::string>{{"products", "remote"}, {"remoteSale", "remote"}}));
    ASSERT_TRUE(launch.game->products);
    EXPECT_EQ(*launch.game->products, products);
    ASSERT_TRUE(launch.game->remoteSale);
    EXPECT_EQ(*launch.game->remoteSale, sale);
  }
  EXPECT_EQ(server.syncs().size(), 2u);
}

}  // namespace
}  // namespace plumora
