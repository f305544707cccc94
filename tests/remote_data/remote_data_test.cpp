// Remote data against the real plumora-server: which copy a launch uses, when a
// reply is written and logged, what a blank or broken type list does, and what
// the sync log and the data requests carry.
#include <gtest/gtest.h>

#include "tests/remote_data/remote_support.h"

namespace plumora {
namespace {

using nlohmann::json;
using testing::Install;
using testing::Launch;
using testing::MakerServer;
using testing::Sync;

// One published version and whether a later launch should take up the copy it left on disk. The
// threshold lies between the two values used below: 1090 is passed over at the next launch, 1091
// is used.
struct VersionCase {
  int version;
  bool usedAtNextLaunch;
};

// GoogleTest finds this by argument-dependent lookup and names the parameter with it in failure
// output, instead of dumping its bytes.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << "version " << c.version; }

class ArrivingCopy : public ::testing::TestWithParam<VersionCase> {};

// Two launches share one install and one server. The first fetches the catalogue and must use it
// whatever its version; the second shows what a launch makes of the copy left behind, and that an
// unchanged server causes no further write or log entry.
TEST_P(ArrivingCopy, IsUsedInItsRunAndAtLaterLaunchesOnlyAboveTheThreshold) {
  const auto [version, usedLater] = GetParam();
  MakerServer server;
  server.publishProducts(version);
  const json table = server.published("products");
  Install install;
  std::string group;
  {
    // The inner scope ends this launch before the second one starts on the same folder.
    Launch first(install, server.gameURL());
    EXPECT_FALSE(first.game->products) << "no copy yet and no built-in catalogue";
    EXPECT_FALSE(install.exists("products_new.json"));
    // Checks before settling see only what the launch found on disk; those after it see the effect
    // of the server's reply.
    first.settle();
    Game& game = *first.game;
    // Copied out because the launch ends with this scope, while the request paths checked further
    // down contain the group.
    group = game.gameSave.group;
    EXPECT_EQ(install.read("products.json"), table);
    EXPECT_EQ(install.read("gameSave.json").at("get"), (json{{"products", version}}));
    ASSERT_TRUE(game.products);
    EXPECT_EQ(*game.products, table) << "in use at once, whatever the version";
    // As the first-visit rebasing does: decide and load again. The copy stays for the run.
    game.remoteData.localOrRemote();
    game.remoteData.requireFiles();
    ASSERT_TRUE(game.products);
    EXPECT_EQ(*game.products, table);
    // Exactly one entry, so deciding and loading again above logged nothing more. The empty field
    // is the openudid, which a fresh install does not have.
    EXPECT_EQ(server.syncs(),
              (std::vector<Sync>{{"products", game.gameSave.deviceID, "", std::to_string(version), group}}));
  }
  // Taken between the launches and compared after the second has settled, to show that an
  // unchanged reply does not write the copy again.
  const auto written = install.written("products.json");
  {
    Launch second(install, server.gameURL());
    // Read before settling, so this is the choice made from the disk alone: 1090 gives "static",
    // 1091 gives "remote". No sale was published, so remoteSale is static in both cases.
    EXPECT_EQ(second.decisions(), (std::map<std::string, std::string>{{"products", usedLater ? "remote" : "static"},
                                                                      {"remoteSale", "static"}}));
    EXPECT_EQ(second.game->products.has_value(), usedLater);
    if (usedLater) {
      EXPECT_EQ(*second.game->products, table);
      EXPECT_EQ(install.read("products_new.json"), table) << "the reference copy of the catalogue in use";
    }
    second.settle();
    // The server has not changed: the list and the type are asked again, and that is all.
    EXPECT_EQ(server.requests("/plumoraslots/get/iOS/1.09/" + group + "/dataTypes.json"), 2);
    // The server counts over both launches, so 2 means one request each.
    EXPECT_EQ(server.requests("/plumoraslots/get/iOS/1.09/" + group + "/products.json"), 2);
    EXPECT_EQ(server.syncs().size(), 1u);
    EXPECT_EQ(install.written("products.json"), written);
    EXPECT_EQ(install.read("gameSave.json").at("get"), (json{{"products", version}}));
    // For 1090 the catalogue is still absent after settling: a reply with the version already
    // recorded does not bring the table into use.
    EXPECT_EQ(second.game->products.has_value(), usedLater);
  }
}

INSTANTIATE_TEST_SUITE_P(RemoteData, ArrivingCopy, ::testing::Values(VersionCase{1090, false}, VersionCase{1091, true}),
                         [](const auto& info) { return "Version" + std::to_string(info.param.version); });

// Covers two reasons to fetch: the file is gone although its version is still recorded in the
// save, and the server holds a higher version than the one recorded.
TEST(RemoteData, DeletedCopyIsFetchedAgainAndANewerVersionReplacesIt) {
  MakerServer server;
  server.publishProducts(1091);
  const json v1091 = server.published("products");
  Install install;
  { Launch(install, server.gameURL()).settle(); }

  // Only the file goes; gameSave.json still records 1091, so the recorded version alone must not
  // count as having the copy.
  std::filesystem::remove(install.docs / "products.json");
  {
    Launch again(install, server.gameURL());
    EXPECT_EQ(again.decisions().at("products"), "static");
    EXPECT_FALSE(again.game->products);
    again.settle();
    EXPECT_EQ(install.read("products.json"), v1091);
    EXPECT_EQ(install.read("gameSave.json").at("get"), (json{{"products", 1091}})) << "the version stays";
    ASSERT_TRUE(again.game->products);
    EXPECT_EQ(*again.game->products, v1091);
  }

  // Publishing again with other packs moves the version from 1091 to 1092.
  server.publish("products", {"--pack", "30000000:600", "--pack", "10000000:400", "--pack", "2000000:300", "--pack",
                              "500000:200", "--pack", "100000:100"});
  const json v1092 = server.published("products");
  // Were the two tables equal, the checks below could not tell the old copy from the new one.
  ASSERT_NE(v1092, v1091);
  {
    Launch newer(install, server.gameURL());
    EXPECT_EQ(*newer.game->products, v1091) << "the copy held is chosen at start";
    newer.settle();
    EXPECT_EQ(install.read("products.json"), v1092);
    EXPECT_EQ(install.read("gameSave.json").at("get"), (json{{"products", 1092}}));
    EXPECT_EQ(*newer.game->products, v1092);
  }
  // One entry per copy written: the first fetch, the fetch after the deletion (1091 again) and the
  // update to 1092.
  const auto syncs = server.syncs();
  ASSERT_EQ(syncs.size(), 3u);
  EXPECT_EQ(syncs[1].version, "1091");
  EXPECT_EQ(syncs[2].version, "1092");
}

// A way to spoil the type list. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct BrokenList {
  const char* name;
  std::function<void(const MakerServer&)> make;
};

void PrintTo(const BrokenList& c, std::ostream* os) { *os << c.name; }

class BrokenTypeList : public ::testing::TestWithParam<BrokenList> {};

// The first launch stores both copies, the second meets the broken list and drops them, and the
// third starts without them. The tables already loaded outlive their files until the run ends.
TEST_P(BrokenTypeList, DeletesBothCopiesAndTheBuiltInDataFollowsAtTheNextLaunch) {
  MakerServer server;
  server.publishProducts(1091);
  // Published as "sale", this type is stored and decided on under the name remoteSale.
  server.publish("sale", {"--text", "Spring SPECIAL", "--end", "+86400", "--pack", "234000:2000", "--pack",
                          "123000:1500", "--pack", "20000:1000", "--pack", "5000:750", "--pack", "1000:500"});
  Install install;
  { Launch(install, server.gameURL()).settle(); }
  ASSERT_TRUE(install.exists("products.json"));
  ASSERT_TRUE(install.exists("remoteSale.json"));
  // Kept to show that deleting the copies leaves the recorded versions as they were.
  const json versions = install.read("gameSave.json").at("get");

  GetParam().make(server);
  {
    Launch broken(install, server.gameURL());
    const std::map<std::string, std::string> remote{{"products", "remote"}, {"remoteSale", "remote"}};
    // The choice at start comes before the list is fetched, so both copies still count here; only
    // settling brings the broken list in.
    EXPECT_EQ(broken.decisions(), remote);
    broken.settle();
    EXPECT_FALSE(install.exists("products.json"));
    EXPECT_FALSE(install.exists("remoteSale.json"));
    const std::map<std::string, std::string> builtIn{{"products", "static"}, {"remoteSale", "static"}};
    EXPECT_EQ(broken.decisions(), builtIn);
    EXPECT_TRUE(broken.game->products) << "tables in use stay until the next launch";
    EXPECT_TRUE(broken.game->remoteSale);
    EXPECT_EQ(install.read("gameSave.json").at("get"), versions);
  }
  Launch next(install, server.gameURL());
  EXPECT_FALSE(next.game->products);
  EXPECT_FALSE(next.game->remoteSale);
  // Deleting the copies adds nothing to the sync log.
  EXPECT_EQ(server.syncs().size(), 2u) << "only the first launch's two updates";
}

// Three replies without a usable list: the file missing, a body that is not JSON, and a lone
// newline. Each must have the same result.
INSTANTIATE_TEST_SUITE_P(
    RemoteData, BrokenTypeList,
    ::testing::Values(
        BrokenList{"NotFoundPage",
                   [](const MakerServer& s) { std::filesystem::remove(s.defaults() / "dataTypes.json"); }},
        BrokenList{"HtmlErrorPage",
                   [](const MakerServer& s) {
                     testing::writeFile(s.defaults() / "dataTypes.json", "<html><body>502 Bad Gateway</body></html>");
                   }},
        BrokenList{"Blank", [](const MakerServer& s) { testing::writeFile(s.defaults() / "dataTypes.json", "\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Names from the list and identifiers from the save both end up in request URLs. The log must show
// each value exactly as it was, and the odd name must not add an entry or stop the real type after
// it.
TEST(RemoteData, SyncLogValuesAndListedNamesStayWhatTheyAre) {
  MakerServer server;
  server.publishProducts(1091);
  // Sent as it stands, this name would climb out of the data folder to the sync log itself.
  json list = json::parse(testing::readFile(server.defaults() / "dataTypes.json"));
  // The # would start a URL fragment, which is not sent, so anything appended to the name, such as
  // .json, would drop off the request.
  list["dataTypes"] = {"../../../../req/logDataSync.php?dataName=forged#", "products"};
  testing::writeFile(server.defaults() / "dataTypes.json", list.dump());

  Install install;
  // Unescaped, each & here would begin a new query parameter, giving a second group and dataName,
  // and the # would cut off the rest.
  const std::string deviceID = "dev&group=Z&dataName=forged#x";
  // Tests the escaping itself: in a query a raw + can be read as a space and %26 as &, so the plus
  // and the percent sign must be encoded too.
  const std::string openudid = "o d+%26&version=9";
  // Written before the launch so that the game starts with these identifiers and a fixed group,
  // which the expected log entry can then name.
  testing::writeFile(
      install.docs / "gameSave.json",
      json{{"group", "B"}, {"deviceID", deviceID}, {"openudid", openudid}, {"coins", 1000000}, {"base", 1000000}}
          .dump());
  Launch launch(install, server.gameURL());
  launch.settle();
  EXPECT_EQ(server.syncs(), (std::vector<Sync>{{"products", deviceID, openudid, "1091", "B"}}));
  EXPECT_EQ(install.read("products.json"), server.published("products"));
}

TEST(RemoteData, EachKnownTypeOfTheListIsAskedOnce) {
  MakerServer server;
  server.publishProducts(1091);
  json names = json::array();
  // Odd n repeats "products" 1000 times; even n gives 1000 different unknown names, bogus0, bogus2
  // and so on.
  for (int n = 0; n < 2000; ++n) names.push_back(n % 2 ? "products" : "bogus" + std::to_string(n));
  testing::writeFile(server.defaults() / "dataTypes.json", json{{"dataTypes", names}}.dump());
  Install install;
  Launch launch(install, server.gameURL());
  launch.settle();
  const std::string folder = "/plumoraslots/get/iOS/1.09/" + launch.game->gameSave.group + "/";
  EXPECT_EQ(server.requests(folder + "products.json"), 1);
  // bogus0 heads the list, yet a name the game does not know is never requested.
  EXPECT_EQ(server.requests(folder + "bogus0.json"), 0);
  EXPECT_EQ(install.read("products.json"), server.published("products"));
}

// The size limit is tried on both ways in: a reply from the server, then a copy already in the
// documents folder.
TEST(RemoteData, OversizedRepliesAndCopiesAreRefused) {
  MakerServer server;
  server.publishProducts(1091);
  const json table = server.published("products");
  // A reply far above any catalogue's size.
  json big = json::parse(testing::readFile(server.defaults() / "products.json"));
  // Newer than the 1091 held, so the version gives no reason to refuse the reply; only its size
  // does.
  big["dataVersion"] = 1092;
  // The padding alone is as long as the limit, so the JSON around it takes the whole over.
  big["products"]["padding"] = std::string(RemoteData::kMaxReplyBytes, 'x');
  Install install;
  { Launch(install, server.gameURL()).settle(); }
  ASSERT_EQ(install.read("products.json"), table);
  testing::writeFile(server.defaults() / "products.json", big.dump());
  {
    Launch launch(install, server.gameURL());
    launch.settle();
    EXPECT_EQ(install.read("products.json"), table) << "the copy held stays";
    EXPECT_EQ(install.read("gameSave.json").at("get"), (json{{"products", 1091}}));
  }
  // A copy that large on the device (not one the game wrote) is not taken up, nor copied.
  testing::writeFile(install.docs / "products.json", big.at("products").dump());
  // The oversized file is a valid JSON table, and the save still records 1091, which would
  // otherwise be used.
  Launch later(install, server.gameURL());
  EXPECT_EQ(later.decisions().at("products"), "static");
  EXPECT_FALSE(later.game->products);
  // A reference copy from the launch before may remain, so a small file is accepted. The existence
  // check comes first because file_size throws when the file is missing.
  EXPECT_TRUE(!install.exists("products_new.json") ||
              std::filesystem::file_size(install.docs / "products_new.json") < RemoteData::kMaxReplyBytes);
}

// The version is recorded, the table taken into use and the sync logged only once the copy is on
// disk; when the write fails, none of the three happens.
TEST(RemoteData, ACopyThatCannotBeWrittenKeepsItsOldVersionAndIsNotLogged) {
  MakerServer server;
  server.publishProducts(1091);
  Install install;
  // A folder where the copy goes: the write fails.
  std::filesystem::create_directories(install.docs / "products.json" / "x");
  Launch launch(install, server.gameURL());
  launch.settle();
  EXPECT_EQ(install.read("gameSave.json").at("get"), json::object());
  EXPECT_FALSE(launch.game->products);
  EXPECT_TRUE(server.syncs().empty());
}

}  // namespace
}  // namespace plumora
