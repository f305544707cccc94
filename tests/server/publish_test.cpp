// The operator's publish command, checked through what the server then serves.
#include "server_test_support.h"

#include "server/cli.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "app/update_notice.h"

#include <sstream>

namespace plumora::server::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kNow = 1700000000;
const std::vector<std::string> kPacks{"--pack",      "25000000:500", "--pack",     "10000000:400", "--pack",
                                      "2000000:300", "--pack",       "500000:200", "--pack",       "100000:100"};

struct CommandRun {
  int exitCode;
  std::string out;
  std::string err;
};

class Publish : public ::testing::Test {
protected:
  fs::path content() const { return scratch_ / "content"; }

  CommandRun run(std::vector<std::string> args, const std::vector<std::string>& more = {}) {
    args.insert(args.end(), more.begin(), more.end());
    std::ostringstream out, err;
    const auto outcome = runCommand(args, out, err, kNow);
    EXPECT_FALSE(outcome.serve);
    return {outcome.exitCode, out.str(), err.str()};
  }

  CommandRun publish(const std::string& what, const std::string& group, std::vector<std::string> more) {
    std::vector<std::string> args{"publish",    what,  "--content", content().string(),
                                  "--platform", "iOS", "--version", "1.09"};
    if (!group.empty()) args.insert(args.end(), {"--group", group});
    return run(args, more);
  }

  json get(const std::string& path) {
    auto reply = server_.client().Get(path);
    if (!reply || reply->status != 200) return nullptr;
    return json::parse(reply->body, nullptr, false);
  }

  std::string text(const std::string& path) {
    auto reply = server_.client().Get(path);
    return reply && reply->status == 200 ? reply->body : "<" + std::to_string(reply ? reply->status : 0) + ">";
  }

  ScratchDir scratch_;
  RunningServer server_{[this] {
    fs::create_directories(content());
    ServerConfig config;
    config.content = content();
    config.db = scratch_ / "records.db";
    return config;
  }()};
};

TEST_F(Publish, ProductsGetTheNextVersionAboveTheGamesThreshold) {
  const auto first = publish("products", "A", kPacks);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("published products version 1091 for iOS 1.09 group A"), std::string::npos);

  const json list = get("/plumoraslots/get/iOS/1.09/A/dataTypes.json?&a=1");
  EXPECT_EQ(list.at("dataTypes"), json::array({"products"}));
  EXPECT_EQ(list.at("dataVersions").at("products"), 1091);
  const json data = get("/plumoraslots/get/iOS/1.09/A/products.json?&a=1");
  EXPECT_EQ(data.at("dataName"), "products");
  EXPECT_EQ(data.at("dataVersion"), 1091);
  const auto& coins = data.at("products").at("coins");
  ASSERT_EQ(coins.size(), 5u);
  EXPECT_EQ(coins[0], (json{{"id", 1}, {"amount", 25000000}, {"bonus", 500}, {"name", ""}}));
  EXPECT_EQ(coins[4], (json{{"id", 5}, {"amount", 100000}, {"bonus", 100}, {"name", ""}}));

  ASSERT_EQ(publish("products", "A", kPacks).exitCode, 0);
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/products.json").at("dataVersion"), 1092);
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/dataTypes.json").at("dataTypes"), json::array({"products"}));
  // Group B was not touched.
  EXPECT_TRUE(get("/plumoraslots/get/iOS/1.09/B/dataTypes.json").is_null());
}

TEST_F(Publish, AnExplicitVersionMustStillBeNewer) {
  auto withVersion = [&](const std::string& version) {
    auto more = kPacks;
    more.insert(more.end(), {"--data-version", version});
    return publish("products", "A", more);
  };
  EXPECT_EQ(withVersion("1090").exitCode, 0);  // not above the threshold: used only in the run it arrives
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/products.json").at("dataVersion"), 1090);
  const auto stale = withVersion("1090");
  EXPECT_EQ(stale.exitCode, 1);
  EXPECT_NE(stale.err.find("not above the current 1090"), std::string::npos) << stale.err;
  EXPECT_EQ(withVersion("1091").exitCode, 0);
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/products.json").at("dataVersion"), 1091);
}

TEST_F(Publish, AGroupsFirstListKeepsWhatThePlatformDefaultsListed) {
  ASSERT_EQ(publish("products", "", kPacks).exitCode, 0);
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/dataTypes.json").at("dataTypes"), json::array({"products"}));

  auto sale = kPacks;
  sale.insert(sale.end(), {"--text", "Halloween SPECIAL - MASSIVE SALE!", "--end", "+3600"});
  const auto published = publish("sale", "A", sale);
  ASSERT_EQ(published.exitCode, 0) << published.err;

  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/dataTypes.json").at("dataTypes"),
            json::array({"products", "remoteSale"}));
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/B/dataTypes.json").at("dataTypes"), json::array({"products"}));
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/products.json").at("dataVersion"), 1091);
  const json saleData = get("/plumoraslots/get/iOS/1.09/A/remoteSale.json");
  EXPECT_EQ(saleData.at("dataName"), "remoteSale");
  EXPECT_EQ(saleData.at("dataVersion"), 1091);
  EXPECT_EQ(saleData.at("remoteSale").at("text"), "Halloween SPECIAL - MASSIVE SALE!");
  EXPECT_EQ(saleData.at("remoteSale").at("time"), kNow + 3600);
  EXPECT_EQ(saleData.at("remoteSale").at("coins").at(1).at("bonus"), 400);
}

TEST_F(Publish, MistakesAreRefusedAndLeaveTheContentAlone) {
  writeFile(scratch_ / "four.json", R"({"coins":[{"id":1,"amount":1,"bonus":0},{"id":2,"amount":1,"bonus":0},
                                         {"id":3,"amount":1,"bonus":0},{"id":4,"amount":1,"bonus":0}]})");
  writeFile(scratch_ / "order.json", R"({"coins":[{"id":2,"amount":1,"bonus":0},{"id":1,"amount":1,"bonus":0},
        {"id":3,"amount":1,"bonus":0},{"id":4,"amount":1,"bonus":0},{"id":5,"amount":1,"bonus":0}]})");
  writeFile(scratch_ / "broken.json", "{");
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"products", {"--file", (scratch_ / "four.json").string()}},
      {"products", {"--file", (scratch_ / "order.json").string()}},
      {"products", {"--file", (scratch_ / "broken.json").string()}},
      {"products", {"--file", (scratch_ / "missing.json").string()}},
      {"products", {"--pack", "1:1"}},
      {"products", {"--pack", "0:1", "--pack", "1:1", "--pack", "1:1", "--pack", "1:1", "--pack", "1:1"}},
      {"products", {}},
      {"sale",
       [] {
         auto m = kPacks;
         m.insert(m.end(), {"--text", "Over", "--end", "1600000000"});
         return m;
       }()},
      {"sale",
       [] {
         auto m = kPacks;
         m.insert(m.end(), {"--text", "", "--end", "+60"});
         return m;
       }()},
      {"sale", {"--text", "Few packs", "--end", "+60", "--pack", "1:1"}},
      {"notice", {"--title", "Update, now"}},
      {"notice", {"--title", "New version", "--link", "https://example.invalid/?id=1"}},
      {"notice", {"--title", "New version", "--message", "line\nbreak"}},
      {"notice", {"--title", "New version", "--link", "javascript:alert(1)"}},
      {"notice", {"--message", "no title"}},
      {"notice", {"--title", std::string(NoticeLimits::kTitleBytes + 1, 't')}},
      {"notice", {"--title", "New version", "--message", std::string(NoticeLimits::kContentBytes + 1, 'm')}},
      {"fonts", {}},
  };
  for (const auto& [what, more] : cases) {
    SCOPED_TRACE(what + " " + (more.empty() ? "" : more.front() + " " + more.back()));
    const auto result = publish(what, "A", more);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.err.empty());
  }
  EXPECT_FALSE(fs::exists(content() / "plumoraslots"));
  // Not a safe place name either.
  EXPECT_NE(
      run({"publish", "products", "--content", content().string(), "--platform", "../iOS", "--version", "1.09"}, kPacks)
          .exitCode,
      0);
  EXPECT_FALSE(fs::exists(content() / "plumoraslots"));
}

TEST_F(Publish, NoticesAreServedAsTheGameReadsThemAndCanBeRemoved) {
  const auto published = publish("notice", "B",
                                 {"--title", "Version 1.10 is out", "--message", "New machines and bigger bonuses!",
                                  "--link", "https://example.invalid/plumora"});
  ASSERT_EQ(published.exitCode, 0) << published.err;
  EXPECT_EQ(text("/plumoraslots/get/updatesiOS1.09B.txt?a=1"),
            "title=Version 1.10 is out,content=New machines and bigger bonuses!,link=https://example.invalid/plumora");
  EXPECT_EQ(text("/plumoraslots/get/updatesiOS1.09A.txt?a=1"), "<404>");

  ASSERT_EQ(publish("notice", "", {"--title", "For everyone"}).exitCode, 0);
  EXPECT_EQ(text("/plumoraslots/get/updatesiOS1.09A.txt?a=1"), "title=For everyone,content=,link=");

  const auto removed = publish("notice", "B", {"--remove"});
  EXPECT_EQ(removed.exitCode, 0);
  EXPECT_NE(removed.out.find("removed the notice for iOS 1.09 group B"), std::string::npos);
  EXPECT_EQ(text("/plumoraslots/get/updatesiOS1.09B.txt?a=1"), "title=For everyone,content=,link=");
}

TEST_F(Publish, ReportNeedsAnExistingDatabase) {
  const auto missing = run({"report", "--db", (scratch_ / "nothing.db").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_FALSE(fs::exists(scratch_ / "nothing.db"));
  const auto empty = run({"report", "--db", (scratch_ / "records.db").string()});
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(empty.out.rfind("data syncs: 0\n", 0), 0u) << empty.out;
  EXPECT_EQ(run({"report"}).exitCode, 2);
  EXPECT_EQ(run({"--content"}).exitCode, 2);
}

}  // namespace
}  // namespace plumora::server::testing
