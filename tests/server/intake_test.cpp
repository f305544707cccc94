// What the game reports back: data syncs, analytics batches, push tags.
#include "postgres_support.h"
#include "server_test_support.h"

#include "server/cli.h"
#include "server/intake.h"
#include "server/report.h"
#include "server/sqlite_db.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace plumora::server::testing {
namespace {

// Posts what the game reports to a running server and compares the stored rows, the replies and
// the printed report. Every Intake test runs on SQLite and on PostgreSQL: the parameter decides
// the database address, and the fixture starts a server on it with a fixed clock, so that times
// can be compared exactly. Tests write through HTTP, or through the push command for
// notifications, and read back with SQL directly or with readReport(). After a refusal they look
// for leftovers, as a bad request must store nothing.
constexpr std::int64_t kNow = 1700000000;

enum class Backend { sqlite, postgresql };

// Every intake test runs against both kinds of records.
class Intake : public ::testing::TestWithParam<Backend> {
protected:
  // An empty result means that this backend is not available. server_ then stays null and SetUp()
  // skips the test.
  static std::string recordsFor(Backend backend, const ScratchDir& scratch) {
    if (backend == Backend::sqlite) return (scratch / "records.db").string();
    if (!PLUMORA_DEPLOYMENT_TESTS) return {};
    return TempPostgres::shared().freshDatabase();
  }

  void SetUp() override {
    if (db_.empty()) GTEST_SKIP() << "no PostgreSQL installed";
  }

  const std::string& db() const { return db_; }

  // The 6 fits queries that select six columns; those with fewer fill up with ''.
  std::vector<std::vector<std::string>> rows(const char* sql) { return queryRows(db_, sql, 6); }

  httplib::Result post(const std::string& path, const std::string& body) {
    return server_->client().Post(path.c_str(), body, "application/json");
  }

  // The order of these three matters: the address may lie in the scratch directory and the server
  // needs the address. On destruction the server goes first.
  ScratchDir scratch_;
  std::string db_ = recordsFor(GetParam(), scratch_);
  std::unique_ptr<RunningServer> server_ = [this] {
    if (db_.empty()) return std::unique_ptr<RunningServer>();
    fs::create_directories(scratch_ / "content");
    ServerConfig config;
    config.content = scratch_ / "content";
    config.db = db_;
    config.maxBodyBytes = 64 * 1024;
    // Every received_at written through the server is therefore 1700000000.
    config.clock = [] { return kNow; };
    return std::make_unique<RunningServer>(config);
  }();
};

INSTANTIATE_TEST_SUITE_P(Records, Intake, ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return info.param == Backend::sqlite ? "SQLite" : "PostgreSQL"; });

TEST_P(Intake, DataSyncIsRecordedWithEveryValueAsSent) {
  auto client = server_->client();
  // As the game sends it, and a value crafted to break string-built SQL.
  auto first = client.Get(
      "/plumoraslots/req/logDataSync.php?dataName=products&deviceID=dev-1&openudid="
      "&version=1091&group=A");
  // Decoded, the device is x'); DROP TABLE data_syncs;-- and must come back as exactly that text.
  // In a statement built by joining strings, the quote would end the value and the rest would run
  // as SQL.
  auto second = client.Get(
      "/plumoraslots/req/logDataSync.php?dataName=remoteSale&deviceID=x%27%29%3B%20DROP%20"
      "TABLE%20data_syncs%3B--&openudid=u%20d&version=1092&group=B");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(second->status, 200);

  // Ordering by id gives the rows in the order in which they were stored. Numbers are compared as
  // text.
  const auto stored =
      rows("SELECT data_name, device_id, openudid, version, grp, received_at FROM data_syncs ORDER BY id");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], (std::vector<std::string>{"products", "dev-1", "", "1091", "A", "1700000000"}));
  EXPECT_EQ(stored[1], (std::vector<std::string>{"remoteSale", "x'); DROP TABLE data_syncs;--", "u d", "1092", "B",
                                                 "1700000000"}));
}

TEST_P(Intake, DataSyncWithoutNameOrWithOverlongValuesIsRefused) {
  auto client = server_->client();
  // The name is missing, the name is empty, and a device of 300 characters is too long.
  for (const std::string& query : std::vector<std::string>{"deviceID=d&version=1091&group=A", "dataName=&deviceID=d",
                                                           "dataName=products&deviceID=" + std::string(300, 'x')}) {
    SCOPED_TRACE(query);
    auto reply = client.Get("/plumoraslots/req/logDataSync.php?" + query);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
  }
  EXPECT_TRUE(rows("SELECT * FROM data_syncs").empty());
}

TEST_P(Intake, AnalyticsBatchesAreStoredWhole) {
  const auto object = post("/plumoraslots/req/analytics", R"({"deviceID":"dev-1","events":[
        {"category":"design","id":"slots:bet","value":500},
        {"category":"design","id":"Machines:theHorror:spins"},
        {"category":"business","currency":"USD","amount":99}]})");
  // The short form, a bare array with no device. It is stored with an empty device_id, and the
  // missing category becomes "design".
  const auto bare = post("/plumoraslots/req/analytics", R"([{"id":"slots:bet"}])");
  ASSERT_TRUE(object && bare);
  EXPECT_EQ(object->status, 200);
  EXPECT_EQ(object->body, R"({"stored":3})");
  EXPECT_EQ(bare->status, 200);

  const auto events = rows(
      "SELECT b.device_id, e.category, e.event_id, e.body, b.received_at, '' FROM analytics_events e "
      "JOIN analytics_batches b ON b.id = e.batch_id ORDER BY e.id");
  // Three events from the object and one from the bare array; the join gives each event the device
  // and time of its batch.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0][0], "dev-1");
  EXPECT_EQ(events[0][2], "slots:bet");
  // value has no column of its own; it is kept in the event's JSON body.
  EXPECT_EQ(nlohmann::json::parse(events[0][3]).at("value"), 500);
  EXPECT_EQ(events[0][4], "1700000000");
  EXPECT_EQ(events[2][1], "business");
  // An event without an id is accepted and stored with an empty one.
  EXPECT_EQ(events[2][2], "");
  EXPECT_EQ(events[3][0], "");
  EXPECT_EQ(events[3][1], "design");
}

TEST_P(Intake, PushTagsAreStoredPerDevice) {
  const auto reply = post("/plumoraslots/req/pushTags",
                          R"({"deviceID":"dev-1","tags":{"Group":"A","Platform":"iOS","Coins":1500000,"Level":7}})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, R"({"stored":4})");
  // Sorted by tag the rows are Coins, Group, Level and Platform, so tags[2] is the level. Numbers
  // are stored as text, 1500000 as "1500000".
  const auto tags = rows("SELECT device_id, tag, value, received_at, '', '' FROM push_tags ORDER BY tag");
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[0], (std::vector<std::string>{"dev-1", "Coins", "1500000", "1700000000", "", ""}));
  EXPECT_EQ(tags[1][1], "Group");
  EXPECT_EQ(tags[1][2], "A");
  EXPECT_EQ(tags[2][2], "7");
}

TEST_P(Intake, QueuedNotificationsReachTheirDevicesOnceAndOnlyWithTheirTokens) {
  // Runs the command-line push against the same database the server uses, so what it queues is
  // found by the next poll.
  auto push = [&](std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), {"push", "--db", db()});
    return runCommand(args, out, err, kNow).exitCode;
  };
  auto poll = [&](const std::string& device, const std::string& token) {
    return post("/plumoraslots/req/pushPoll", nlohmann::json{{"deviceID", device}, {"token", token}}.dump());
  };
  // dev-a is tagged with group B and dev-b with group A, so the push to group A below must reach
  // dev-b alone.
  for (const auto& [device, group] : {std::pair{"dev-a", "B"}, std::pair{"dev-b", "A"}}) {
    post("/plumoraslots/req/pushTags", nlohmann::json{{"deviceID", device}, {"tags", {{"Group", group}}}}.dump());
    const auto registered =
        post("/plumoraslots/req/pushRegister",
             nlohmann::json{{"deviceID", device}, {"token", std::string("token-") + device}}.dump());
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->status, 200);
  }
  ASSERT_EQ(push({"--device", "dev-a", "--message", "For you", "--coins", "5000"}), 0);
  ASSERT_EQ(push({"--group", "A", "--message", "Sale", "--discount", "20"}), 0);

  auto a = poll("dev-a", "token-dev-a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200);
  // The coins come back as a JSON number, while the discount further down stays a string.
  EXPECT_EQ(nlohmann::json::parse(a->body),
            (nlohmann::json{{"notifications", {{{"message", "For you"}, {"data", {{"coins", 5000}}}}}}}));
  // The first poll used the notification up, so the same device and token now get an empty list.
  EXPECT_EQ(nlohmann::json::parse(poll("dev-a", "token-dev-a")->body)["notifications"].size(), 0u) << "once";
  auto b = poll("dev-b", "token-dev-b");
  EXPECT_EQ(nlohmann::json::parse(b->body),
            (nlohmann::json{{"notifications", {{{"message", "Sale"}, {"data", {{"discount", "20"}}}}}}}));

  ASSERT_EQ(push({"--device", "dev-b", "--message", "Later"}), 0);
  // Polling with a wrong token must not use the notification up: "Later" is still delivered to the
  // right token two lines below.
  EXPECT_EQ(poll("dev-b", "token-dev-a")->status, 401) << "another device's token";
  EXPECT_EQ(poll("dev-c", "token-dev-b")->status, 401) << "a device never registered";
  EXPECT_EQ(poll("dev-b", "token-dev-b")->body, R"({"notifications":[{"message":"Later"}]})");
  // An empty body, an array instead of an object, a missing token and a numeric device. Both
  // routes refuse all four with 400, not 401, since the request itself is malformed.
  for (const char* body : {"", "[]", R"({"deviceID":"dev-a"})", R"({"deviceID":7,"token":"t"})"}) {
    EXPECT_EQ(post("/plumoraslots/req/pushPoll", body)->status, 400) << body;
    EXPECT_EQ(post("/plumoraslots/req/pushRegister", body)->status, 400) << body;
  }

  // No target, two targets, no message, an empty message, and amounts that have trailing letters,
  // are negative, zero or too large. Each must exit with 2.
  const std::vector<std::vector<std::string>> refused{
      {"--message", "no target"},
      {"--device", "dev-a", "--group", "A", "--message", "both"},
      {"--device", "dev-a"},
      {"--device", "dev-a", "--message", ""},
      {"--device", "dev-a", "--message", "x", "--coins", "12abc"},
      {"--device", "dev-a", "--message", "x", "--coins", "-5"},
      {"--device", "dev-a", "--message", "x", "--coins", "0"},
      {"--device", "dev-a", "--message", "x", "--coins", "99999999999"},
  };
  for (const auto& args : refused) EXPECT_EQ(push(args), 2) << args.back();
  // Several of the refused commands named dev-a; its empty queue shows that none was stored before
  // being rejected.
  EXPECT_EQ(nlohmann::json::parse(poll("dev-a", "token-dev-a")->body)["notifications"].size(), 0u);
}

TEST_P(Intake, BadBodiesAreRefusedAndStoreNothing) {
  std::string manyEvents = "[";
  // The first event gets no comma in front, so the array of 1001 events is valid JSON and is
  // refused for its number.
  for (int i = 0; i < 1001; ++i) manyEvents += std::string(i ? "," : "") + R"({"id":"e"})";
  manyEvents += "]";
  // In the array ending in 2 the first event is valid, but the batch is taken whole or not at all,
  // so "ok" must not be stored. The 5000 nested brackets are well-formed JSON and are refused for
  // their depth.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/plumoraslots/req/analytics", "not json"},
      {"/plumoraslots/req/analytics", ""},
      {"/plumoraslots/req/analytics", R"({"events":5})"},
      {"/plumoraslots/req/analytics", R"({"deviceID":"d"})"},
      {"/plumoraslots/req/analytics", R"([{"id":"ok"}, 2])"},
      {"/plumoraslots/req/analytics", R"([{"id":7}])"},
      {"/plumoraslots/req/analytics", R"([{"id":"x","category":""}])"},
      {"/plumoraslots/req/analytics", std::string(5000, '[') + std::string(5000, ']')},
      {"/plumoraslots/req/analytics", manyEvents},
      {"/plumoraslots/req/pushTags", R"({"tags":{"Group":"A"}})"},
      {"/plumoraslots/req/pushTags", R"({"deviceID":"d","tags":["Group"]})"},
      {"/plumoraslots/req/pushTags", R"({"deviceID":"d","tags":{}})"},
      {"/plumoraslots/req/pushTags", R"({"deviceID":"d","tags":{"Group":{"x":1}}})"},
      {"/plumoraslots/req/pushTags", R"({"deviceID":"d","tags":{"Group":")" + std::string(300, 'x') + R"("}})"},
  };
  for (const auto& [path, body] : cases) {
    SCOPED_TRACE(path + " " + body.substr(0, 60));
    const auto reply = post(path, body);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
  }
  EXPECT_TRUE(rows("SELECT * FROM analytics_events").empty());
  EXPECT_TRUE(rows("SELECT * FROM push_tags").empty());
}

TEST_P(Intake, RequestsOverTheSizeLimitAreRefused) {
  // 70 KB of spaces inside brackets is still a valid empty array, so only its size can be the
  // reason for the refusal: 71682 bytes against a limit of 65536.
  const std::string big = "[" + std::string(70 * 1024, ' ') + "]";
  const auto reply = post("/plumoraslots/req/analytics", big);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 413);

  // Here the request line is too long, not the body, which has a status of its own, 414.
  const std::string longTarget = "/plumoraslots/req/logDataSync.php?dataName=" + std::string(9000, 'x');
  EXPECT_EQ(rawGetStatus(server_->port(), longTarget), 414);
  EXPECT_TRUE(rows("SELECT * FROM data_syncs").empty());
}

TEST_P(Intake, ReportCountsSyncsEventsAndTags) {
  auto client = server_->client();
  // d1 appears in two of the three syncs, so the report counts two synced devices.
  for (const std::string query :
       {"dataName=products&deviceID=d1&version=1091&group=A", "dataName=products&deviceID=d2&version=1091&group=A",
        "dataName=remoteSale&deviceID=d1&version=1092&group=B"})
    ASSERT_EQ(client.Get("/plumoraslots/req/logDataSync.php?" + query)->status, 200);
  ASSERT_EQ(
      post("/plumoraslots/req/analytics", R"([{"id":"slots:bet"},{"id":"slots:bet"},{"id":"Push:Opened"}])")->status,
      200);
  ASSERT_EQ(post("/plumoraslots/req/pushTags", R"({"deviceID":"d1","tags":{"Group":"A","Coins":5}})")->status, 200);
  ASSERT_EQ(post("/plumoraslots/req/pushTags", R"({"deviceID":"d2","tags":{"Group":"B"}})")->status, 200);

  // Push tags are counted singly, two from d1 and one from d2, while the lines below them count
  // devices: both have Group, only d1 has Coins. Events are listed by name, not by count.
  EXPECT_EQ(formatReport(readReport(db())),
            "data syncs: 3\n"
            "synced devices: 2\n"
            "  products 1091 group A: 2\n"
            "  remoteSale 1092 group B: 1\n"
            "analytics batches: 1\n"
            "analytics events: 3\n"
            "  design Push:Opened: 1\n"
            "  design slots:bet: 2\n"
            "push tags: 3\n"
            "push tag devices:\n"
            "  Coins: 1\n"
            "  Group: 2\n");
}

TEST_P(Intake, ControlCharactersAreRefusedAndNeverReachTheReportAsLines) {
  auto client = server_->client();
  // Percent-decoded, these hold a line feed, an escape sequence that clears a terminal, the
  // control character U+009B, bytes that are not valid UTF-8, and a carriage return.
  for (const std::string query :
       {"dataName=products%0Aanalytics%20batches:%2099&deviceID=d1", "dataName=products%1B%5B2J&deviceID=d1",
        "dataName=products&deviceID=%C2%9B31m", "dataName=products&deviceID=%FF%FE", "dataName=products&group=A%0D"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(client.Get("/plumoraslots/req/logDataSync.php?" + query)->status, 400);
  }
  // JSON escapes: the parser takes them, the checks must not.
  const std::vector<std::pair<std::string, std::string>> bodies{
      {"/plumoraslots/req/analytics", R"([{"id":"slots:bet\n  design forged: 99"}])"},
      {"/plumoraslots/req/analytics", R"([{"category":"\u001b]0;x\u0007"}])"},
      {"/plumoraslots/req/analytics", R"({"deviceID":"d\u0000","events":[]})"},
      {"/plumoraslots/req/pushTags", R"({"deviceID":"d1","tags":{"Group":"A\r\nCoins: 7"}})"},
      {"/plumoraslots/req/pushTags", R"({"deviceID":"d1","tags":{"G\u009broup":"A"}})"},
  };
  // Decoded, the bodies hold a line feed, ESC and BEL, a null character, a carriage return with
  // line feed, and U+009B. The last one sits in a tag's name, so names are checked as well as
  // values.
  for (const auto& [path, body] : bodies) {
    SCOPED_TRACE(body);
    EXPECT_EQ(post(path, body)->status, 400);
  }
  // Text beyond ASCII is still taken.
  EXPECT_EQ(client.Get("/plumoraslots/req/logDataSync.php?dataName=products&deviceID=caf%C3%A9")->status, 200);

  // A row stored before these checks, or by another writer, still prints
  // as one line.
  const std::string forged = "remoteSale\ndata syncs: 999\x1b[2J\r";
  // Writes to the table directly, past the checks on requests. The two databases differ in how a
  // parameter is written, $1 and ?1.
  if (isPostgresAddress(db())) {
    PgConnection(db()).query(
        "INSERT INTO data_syncs(received_at, data_name, device_id, openudid, version, grp) "
        "VALUES(1, $1, 'd9', '', '1091', 'A')",
        {forged});
  } else {
    Database(db())
        .prepare(
            "INSERT INTO data_syncs(received_at, data_name, device_id, openudid, version, grp) "
            "VALUES(1, ?1, 'd9', '', '1091', 'A')")
        .bind(1, forged)
        .run();
  }
  // The first sync is the accepted one with the accented device; it had no version and no group,
  // which leaves the gaps in its line. In the forged name each control character is printed as \x
  // and two hex digits, so the false "data syncs: 999" stays within its line.
  EXPECT_EQ(formatReport(readReport(db())),
            "data syncs: 2\n"
            "synced devices: 2\n"
            "  products  group : 1\n"
            "  remoteSale\\x0adata syncs: 999\\x1b[2J\\x0d 1091 group A: 1\n"
            "analytics batches: 0\n"
            "analytics events: 0\n"
            "push tags: 0\n"
            "push tag devices:\n");
}

TEST(JsonDepth, BracketsInsideStringsDoNotCount) {
  // The object, the array and the inner array make three levels; the eight brackets in the string
  // add none.
  EXPECT_TRUE(jsonDepthWithin(R"({"a":"[[[[[[[[","b":[1,[2]]})", 3));
  EXPECT_FALSE(jsonDepthWithin(R"({"a":[[1]]})", 2));
  // The escaped quote does not end the string, so the brackets after it are still text and the
  // depth is one.
  EXPECT_TRUE(jsonDepthWithin(R"({"a":"\"[[[[","b":1})", 1));
}

}  // namespace
}  // namespace plumora::server::testing
