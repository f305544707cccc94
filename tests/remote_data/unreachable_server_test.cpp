// A server that hangs, drops the connection or cuts its reply: the game keeps
// its 60 frames per second and every copy, version and decision it had.
#include <gtest/gtest.h>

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
    const int64_t frame0 = launch.engine.frame();
    const double game0 = launch.engine.gameMs();
    // Three seconds of game time: past the splash, into the lobby. With a server that never
    // answers, a frame that waited on the network would never end, so getting through is the
    // check; how long frames take on this machine is the benchmarks' business.
    while (launch.engine.gameMs() - game0 < 3000) launch.driver.frames(1);
    const double gameSeconds = (launch.engine.gameMs() - game0) / 1000;
    const double frames = double(launch.engine.frame() - frame0);

    EXPECT_GE(bad.accepted(), 1);
    EXPECT_NEAR(frames / gameSeconds, 60, 0.5);
    if (mode == BadListener::Mode::hang)
      EXPECT_GT(launch.engine.http().inFlight(), 0u) << "the requests are still waiting";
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
