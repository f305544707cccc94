// The operator's publish command, checked through what the server then serves.
#include "server_test_support.h"

#include "server/cli.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "app/update_notice.h"

#include <set>
#include <sstream>
#include <thread>

namespace plumora::server::testing {
namespace {

using nlohmann::json;

// Runs the publish and report commands inside the test program and checks their exit codes and
// messages, the files they leave and what a running server then gives out. The fixture gives each
// test a scratch folder and a server on its content folder; publish builds the arguments, run
// hands them to runCommand, and get and text fetch the result over HTTP. Command and server meet
// only in that folder, so a publish must show up without a restart. The clock is fixed at this
// value, which makes relative end times exact.
constexpr std::int64_t kNow = 1700000000;
// Five amount:bonus pairs with falling amounts. The order matters: the packs get ids 1 to 5 as
// listed, and the same five reversed are refused.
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

  // Passes kNow as the current time, so `--end +3600` means 1700003600 on every run. `serve` must
  // be false because these commands finish by themselves instead of asking the caller to start a
  // server.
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
    // Without a group the publish goes to the platform defaults, which groups lacking content of
    // their own are served.
    if (!group.empty()) args.insert(args.end(), {"--group", group});
    return run(args, more);
  }

  json get(const std::string& path) {
    auto reply = server_.client().Get(path);
    // A missing reply or a status other than 200 becomes JSON null, which a test can check with
    // is_null; calling at() on it throws and fails the test.
    if (!reply || reply->status != 200) return nullptr;
    // With exceptions off, a body that is not JSON gives a discarded value instead of throwing.
    return json::parse(reply->body, nullptr, false);
  }

  std::string text(const std::string& path) {
    auto reply = server_.client().Get(path);
    // Puts a failure in angle brackets so it can be compared like a body: `<404>` for a missing
    // file, `<0>` when no reply came.
    return reply && reply->status == 200 ? reply->body : "<" + std::to_string(reply ? reply->status : 0) + ">";
  }

  ScratchDir scratch_;
  // Must stay below `scratch_`: members are built in declaration order and the lambda needs the
  // folder's path. In the reverse order of destruction the server goes before its folder.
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
  // The first automatic version is 1091, one above the 1090 that the next test calls not above the
  // threshold.
  EXPECT_EQ(list.at("dataVersions").at("products"), 1091);
  const json data = get("/plumoraslots/get/iOS/1.09/A/products.json?&a=1");
  EXPECT_EQ(data.at("dataName"), "products");
  EXPECT_EQ(data.at("dataVersion"), 1091);
  const auto& coins = data.at("products").at("coins");
  ASSERT_EQ(coins.size(), 5u);
  // Ids follow the order of the `--pack` options, and a pack given without a name is served with
  // an empty one.
  EXPECT_EQ(coins[0], (json{{"id", 1}, {"amount", 25000000}, {"bonus", 500}, {"name", ""}}));
  EXPECT_EQ(coins[4], (json{{"id", 5}, {"amount", 100000}, {"bonus", 100}, {"name", ""}}));

  ASSERT_EQ(publish("products", "A", kPacks).exitCode, 0);
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/products.json").at("dataVersion"), 1092);
  // The second publish raises the version but must not list the type twice.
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
  // The same number again is refused, because a version must be strictly above the current one;
  // 1091 then passes.
  const auto stale = withVersion("1090");
  EXPECT_EQ(stale.exitCode, 1);
  EXPECT_NE(stale.err.find("not above the current 1090"), std::string::npos) << stale.err;
  EXPECT_EQ(withVersion("1091").exitCode, 0);
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/products.json").at("dataVersion"), 1091);
}

TEST_F(Publish, VersionsStayWithinWhatTheGameReadsAndNeverGoBack) {
  auto withVersion = [&](const std::string& version) {
    auto more = kPacks;
    // An empty string leaves the option out, so the command picks the version itself.
    if (!version.empty()) more.insert(more.end(), {"--data-version", version});
    return publish("products", "A", more);
  };
  ASSERT_EQ(withVersion("1500").exitCode, 0);
  // The data file removed by hand: the list still knows 1500.
  fs::remove(content() / "plumoraslots/get/iOS/1.09/A/products.json");
  ASSERT_EQ(withVersion("").exitCode, 0);
  // Counts on from the 1500 kept under `dataVersions` in dataTypes.json; starting over without the
  // data file would have given 1091.
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/products.json").at("dataVersion"), 1501);

  // 2147483647 is the largest signed 32-bit number. The automatic step after it would be
  // 2147483648, so the publish is refused and the served version stays.
  ASSERT_EQ(withVersion("2147483647").exitCode, 0);
  const auto past = withVersion("");
  EXPECT_EQ(past.exitCode, 1);
  EXPECT_NE(past.err.find("2147483647"), std::string::npos) << past.err;
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/products.json").at("dataVersion"), 2147483647);
}

TEST_F(Publish, DamagedFilesRefuseThePublishAndAreKept) {
  const fs::path folder = content() / "plumoraslots/get/iOS/1.09/A";
  // The list is cut short, has a string for an array, a version of 1e30, or 100 nested arrays. The
  // data file is not JSON, or has a version one above the signed 64-bit maximum or below zero.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"dataTypes.json", "{\"dataTypes\": [\"prod"},
      {"dataTypes.json", R"({"dataTypes": "products"})"},
      {"dataTypes.json", R"({"dataTypes": ["products"], "dataVersions": {"products": 1e30}})"},
      {"dataTypes.json", std::string(100, '[') + std::string(100, ']')},
      {"products.json", "\x89PNG not json"},
      {"products.json", R"({"dataName": "products", "dataVersion": 9223372036854775808})"},
      {"products.json", R"({"dataName": "products", "dataVersion": -3})"},
  };
  for (const auto& [file, text] : cases) {
    SCOPED_TRACE(file + " " + text.substr(0, 40));
    // Clears the content so that each case meets just its own damaged file.
    fs::remove_all(content() / "plumoraslots");
    writeFile(folder / file, text);
    const auto result = publish("products", "A", kPacks);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("damaged"), std::string::npos) << result.err;
    // The damaged file must stay byte for byte, so that an operator can still repair it, and its
    // partner must not appear.
    EXPECT_EQ(readFile(folder / file), text);
    for (const auto& other : {"dataTypes.json", "products.json"})
      if (other != file) EXPECT_FALSE(fs::exists(folder / other)) << other;
  }
  // The platform defaults a new group would start from count as well.
  fs::remove_all(content() / "plumoraslots");
  // Group A has no folder here, so its first list would start from this broken default; the
  // refusal must come before the folder is made.
  writeFile(content() / "plumoraslots/get/iOS/1.09/dataTypes.json", "{");
  EXPECT_EQ(publish("products", "A", kPacks).exitCode, 1);
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(Publish, ConcurrentPublishesForANewGroupLoseNothing) {
  auto sale = kPacks;
  sale.insert(sale.end(), {"--text", "Spring SPECIAL", "--end", "+3600"});
  // Even runs publish products and odd ones a sale, 15 of each, all into one group that does not
  // exist yet.
  constexpr int kRuns = 30;
  // Sized before the threads start, so each thread writes its own element and the vector never
  // moves.
  std::vector<CommandRun> results(kRuns);
  std::vector<std::thread> runs;
  for (int i = 0; i < kRuns; ++i)
    runs.emplace_back([&, i] {
      std::vector<std::string> args{"publish",    i % 2 ? "sale" : "products",
                                    "--content",  content().string(),
                                    "--platform", "iOS",
                                    "--version",  "1.09",
                                    "--group",    "C"};
      const auto& more = i % 2 ? sale : kPacks;
      args.insert(args.end(), more.begin(), more.end());
      std::ostringstream out, err;
      results[i] = {runCommand(args, out, err, kNow).exitCode, out.str(), err.str()};
    });
  for (auto& run : runs) run.join();
  for (const auto& result : results) EXPECT_EQ(result.exitCode, 0) << result.err;

  const json list = get("/plumoraslots/get/iOS/1.09/C/dataTypes.json");
  ASSERT_TRUE(list.is_object());
  // A set, because the order in the list depends on which thread got there first.
  std::set<std::string> types(list.at("dataTypes").begin(), list.at("dataTypes").end());
  EXPECT_EQ(types, (std::set<std::string>{"products", "remoteSale"}));
  // Each publish got a version of its own: none was overwritten unseen.
  EXPECT_EQ(list.at("dataVersions").at("products"), 1091 + kRuns / 2 - 1);
  // Fifteen publishes starting at 1091 end at 1091 + 15 - 1 = 1105. Two runs that read the same
  // current version would leave a lower number.
  EXPECT_EQ(list.at("dataVersions").at("remoteSale"), 1091 + kRuns / 2 - 1);
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/C/remoteSale.json").at("dataVersion"), 1091 + kRuns / 2 - 1);
}

TEST_F(Publish, AGroupsFirstListKeepsWhatThePlatformDefaultsListed) {
  ASSERT_EQ(publish("products", "", kPacks).exitCode, 0);
  // Group A has no list yet, so the server answers with the platform defaults.
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/dataTypes.json").at("dataTypes"), json::array({"products"}));

  auto sale = kPacks;
  sale.insert(sale.end(), {"--text", "Halloween SPECIAL - MASSIVE SALE!", "--end", "+3600"});
  const auto published = publish("sale", "A", sale);
  ASSERT_EQ(published.exitCode, 0) << published.err;

  // A's new list replaces the defaults for that group, so it has to carry `products` over; with
  // `remoteSale` alone the group would lose its products.
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/dataTypes.json").at("dataTypes"),
            json::array({"products", "remoteSale"}));
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/B/dataTypes.json").at("dataTypes"), json::array({"products"}));
  EXPECT_EQ(get("/plumoraslots/get/iOS/1.09/A/products.json").at("dataVersion"), 1091);
  const json saleData = get("/plumoraslots/get/iOS/1.09/A/remoteSale.json");
  EXPECT_EQ(saleData.at("dataName"), "remoteSale");
  // Each data type counts its own versions, so the first sale gets 1091 although products already
  // has 1091.
  EXPECT_EQ(saleData.at("dataVersion"), 1091);
  EXPECT_EQ(saleData.at("remoteSale").at("text"), "Halloween SPECIAL - MASSIVE SALE!");
  // `+3600` is counted from the fixed clock: 1700000000 + 3600 = 1700003600.
  EXPECT_EQ(saleData.at("remoteSale").at("time"), kNow + 3600);
  EXPECT_EQ(saleData.at("remoteSale").at("coins").at(1).at("bonus"), 400);
}

TEST_F(Publish, MistakesAreRefusedAndLeaveTheContentAlone) {
  // Only four packs where five are needed; the next file has five, but with ids 2 and 1 swapped.
  writeFile(scratch_ / "four.json", R"({"coins":[{"id":1,"amount":1,"bonus":0},{"id":2,"amount":1,"bonus":0},
                                         {"id":3,"amount":1,"bonus":0},{"id":4,"amount":1,"bonus":0}]})");
  writeFile(scratch_ / "order.json", R"({"coins":[{"id":2,"amount":1,"bonus":0},{"id":1,"amount":1,"bonus":0},
        {"id":3,"amount":1,"bonus":0},{"id":4,"amount":1,"bonus":0},{"id":5,"amount":1,"bonus":0}]})");
  writeFile(scratch_ / "broken.json", "{");
  // 200000 nested arrays: valid JSON, but a reader that recurses once per level could run out of
  // stack. It must end as an ordinary refusal.
  writeFile(scratch_ / "deep.json", std::string(200000, '[') + std::string(200000, ']'));
  // The ids are in order here, but the amounts rise from 1 to 5 where they have to fall.
  writeFile(scratch_ / "rising.json", R"({"coins":[{"id":1,"amount":1,"bonus":0},{"id":2,"amount":2,"bonus":0},
        {"id":3,"amount":3,"bonus":0},{"id":4,"amount":4,"bonus":0},{"id":5,"amount":5,"bonus":0}]})");
  auto withPacks = [](const std::vector<std::string>& packs) {
    std::vector<std::string> more;
    for (const auto& pack : packs) more.insert(more.end(), {"--pack", pack});
    return more;
  };
  // Besides bad packs and files, the notices try characters that their served form, one line of
  // `title=...,content=...,link=...`, uses as separators: a comma in a title, an equals sign in a
  // link. Others try control characters, blank titles, links without a host or with another scheme
  // or a port above 65535, and texts one byte over NoticeLimits.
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
         // 1600000000 lies before kNow, so this sale would already be over.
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
      {"notice", {"--title", "   "}},
      {"notice", {"--title", "Clear \x1b[2J screen"}},
      {"notice", {"--title", "New version", "--link", "https://"}},
      {"notice", {"--title", "New version", "--link", "http:///path"}},
      {"notice", {"--title", "New version", "--link", "https://exa mple.invalid/"}},
      {"notice", {"--title", "New version", "--link", "https://example.invalid:99999/"}},
      {"notice", {"--title", "New version", "--link", "ftp://example.invalid/"}},
      {"products", {"--file", (scratch_ / "deep.json").string()}},
      {"products", {"--file", (scratch_ / "rising.json").string()}},
      {"products", withPacks({"0x10:5", "10000000:400", "2000000:300", "500000:200", "100000:100"})},
      {"products", withPacks({"25000000:1e3", "10000000:400", "2000000:300", "500000:200", "100000:100"})},
      {"products", withPacks({"25000000:nan", "10000000:400", "2000000:300", "500000:200", "100000:100"})},
      {"products", withPacks({"25000000:-5", "10000000:400", "2000000:300", "500000:200", "100000:100"})},
      {"products", withPacks({"99999999999999999:5", "10000000:400", "2000000:300", "500000:200", "100000:100"})},
      {"products", withPacks({"100000:100", "500000:200", "2000000:300", "10000000:400", "25000000:500"})},
      {"products",
       [] {
         auto m = kPacks;
         m.insert(m.end(), {"--data-version", "9223372036854775807"});
         return m;
       }()},
      {"products",
       [] {
         auto m = kPacks;
         // One above 2147483647, the highest version that the test above publishes.
         m.insert(m.end(), {"--data-version", "2147483648"});
         return m;
       }()},
      {"sale",
       [] {
         auto m = kPacks;
         // The offset alone is the signed 64-bit maximum, so adding it to kNow would overflow.
         m.insert(m.end(), {"--text", "Forever", "--end", "+9223372036854775807"});
         return m;
       }()},
      {"sale",
       [] {
         auto m = kPacks;
         // `+0` gives kNow itself, an end that is not in the future.
         m.insert(m.end(), {"--text", "Now", "--end", "+0"});
         return m;
       }()},
      {"sale",
       [] {
         auto m = kPacks;
         m.insert(m.end(), {"--text", "Beep\a", "--end", "+60"});
         return m;
       }()},
      {"notice", {"--title", std::string(NoticeLimits::kTitleBytes + 1, 't')}},
      {"notice", {"--title", "New version", "--message", std::string(NoticeLimits::kContentBytes + 1, 'm')}},
      {"fonts", {}},
  };
  for (const auto& [what, more] : cases) {
    // Names the kind and its first and last argument, enough to tell most cases apart when one
    // fails.
    SCOPED_TRACE(what + " " + (more.empty() ? "" : more.front() + " " + more.back()));
    const auto result = publish(what, "A", more);
    // Any nonzero code will do, as wrong usage and refused content may differ in theirs, but the
    // operator must be told something.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.err.empty());
  }
  // One check after the loop covers every case, since none of them may create this folder.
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
  // The notice is a single line with its fields in fixed order; the query string plays no part in
  // finding the file.
  EXPECT_EQ(text("/plumoraslots/get/updatesiOS1.09B.txt?a=1"),
            "title=Version 1.10 is out,content=New machines and bigger bonuses!,link=https://example.invalid/plumora");
  // The notice went to group B alone and no default exists yet, so A gets a 404.
  EXPECT_EQ(text("/plumoraslots/get/updatesiOS1.09A.txt?a=1"), "<404>");

  ASSERT_EQ(publish("notice", "", {"--title", "For everyone"}).exitCode, 0);
  // Fields that were not given stay in the line as empty values instead of being dropped.
  EXPECT_EQ(text("/plumoraslots/get/updatesiOS1.09A.txt?a=1"), "title=For everyone,content=,link=");

  const auto removed = publish("notice", "B", {"--remove"});
  EXPECT_EQ(removed.exitCode, 0);
  EXPECT_NE(removed.out.find("removed the notice for iOS 1.09 group B"), std::string::npos);
  // With its own notice gone, B falls back to the default published above, not to a 404.
  EXPECT_EQ(text("/plumoraslots/get/updatesiOS1.09B.txt?a=1"), "title=For everyone,content=,link=");
}

TEST_F(Publish, ReportNeedsAnExistingDatabase) {
  const auto missing = run({"report", "--db", (scratch_ / "nothing.db").string()});
  EXPECT_EQ(missing.exitCode, 1);
  // A mistyped path must not leave a new empty database behind that later reports would accept.
  EXPECT_FALSE(fs::exists(scratch_ / "nothing.db"));
  // This is the database in the fixture's server configuration; it exists, but no sync was ever
  // requested.
  const auto empty = run({"report", "--db", (scratch_ / "records.db").string()});
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(empty.out.rfind("data syncs: 0\n", 0), 0u) << empty.out;
  // A missing option or value is wrong usage and gives 2, unlike the 1 for a database that is not
  // there.
  EXPECT_EQ(run({"report"}).exitCode, 2);
  EXPECT_EQ(run({"--content"}).exitCode, 2);
}

}  // namespace
}  // namespace plumora::server::testing
