// The social network, push notifications and analytics delivery of a real headless
// game against a real plumora-server on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "app/game.h"
#include "server/cli.h"
#include "server/report.h"
#include "server/social_api.h"
#include "tests/server/server_test_support.h"
#include "tests/shell/game_support.h"

namespace plumora::testing {
namespace {

using nlohmann::json;
namespace srv = plumora::server;

/// A plumora-server with three social accounts: one with three friends, two with none.
struct Maker {
  // `dir` and `log` are declared before `server` because its initialiser uses both. Members are
  // destroyed in reverse order, so the server also goes before the log and the files it works
  // with.
  srv::testing::ScratchDir dir;
  srv::testing::LogLines log;
  srv::testing::RunningServer server{[this] {
    std::filesystem::create_directories(dir / "content");
    // Accounts hold the SHA-256 of a token, not the token. Friend 100004 has no account here but
    // still counts as one of Ada's three friends.
    const json accounts{{"accounts",
                         {{{"tokenSha256", srv::sha256Hex("fixed-ada")},
                           {"id", "100001"},
                           {"name", "Ada Quill"},
                           {"first_name", "Ada"},
                           {"last_name", "Quill"},
                           {"email", "ada@example.invalid"},
                           {"friends", {"100002", "100003", "100004"}}},
                          {{"tokenSha256", srv::sha256Hex("fixed-bo")}, {"id", "100002"}, {"name", "Bo Finch"}},
                          {{"tokenSha256", srv::sha256Hex("fixed-cy")}, {"id", "100003"}, {"name", "Cy Wren"}}}}};
    srv::testing::writeFile(dir / "social.json", accounts.dump());
    srv::ServerConfig config;
    config.content = dir / "content";
    // Other tests open this same file directly, to queue a push and to read the analytics report.
    config.db = dir / "records.db";
    config.socialAccounts = dir / "social.json";
    config.log = log.sink();
    return config;
  }()};
  std::string gameURL() const { return "http://127.0.0.1:" + std::to_string(server.port()) + "/plumoraslots/"; }
  int requestsTo(const std::string& path) const {
    int n = 0;
    // The spaces around the path make the match exact: "/social/v2.4/me" must not also count
    // "/social/v2.4/me/friends/".
    for (const auto& line : log.lines()) n += line.find(" " + path + " ") != std::string::npos;
    return n;
  }
};

/// One launch with its own settings: the server address and the account the login sheet uses.
struct Launched {
  // Relaunching with the same Install overwrites the settings but keeps its documents directory,
  // and that is how a test carries a save into the next launch.
  Launched(const Install& install, const std::string& gameURL, const std::string& account = "100001",
           std::optional<PushNotification> notification = {})
      : engine(install.config()), driver(engine) {
    const auto path = install.conf / "settings.json";
    std::ofstream(path, std::ios::trunc) << json{{"gameURL", gameURL}, {"socialAccount", account}}.dump();
    // Created in the body and not in the initialiser list, because the settings file has to be
    // written first.
    game = std::make_unique<Game>(engine, GameOptions{path.string(), std::move(notification)});
    game->start();
  }
  // The game works on the engine, so it has to go first.
  ~Launched() { game.reset(); }
  /// Steps frames until `done` holds; the replies of the loopback server take wall time.
  bool until(const std::function<bool()>& done, int wallMs = 10000) {
    // The deadline is in wall time because game time moves on with the frames stepped here,
    // however slow the server is. `done` is tested before the deadline and before a frame, so a
    // condition that already holds costs no step.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wallMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      driver.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  int64_t coins() const { return game->model.coins(); }
  int64_t byReason(const char* reason) const {
    const auto& r = game->model.ledger().byReason;
    auto it = r.find(reason);
    // A reason that was never booked counts as 0, so callers can check that nothing was paid.
    return it == r.end() ? 0 : it->second;
  }
  eng::Engine engine;
  eng::Driver driver;
  std::unique_ptr<Game> game;
};

// Reads the raw bytes, so a test can search a file without parsing it. A file that cannot be
// opened gives an empty string.
std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SocialLogin, FirstConnectionPaysOnceKeepsTheTokenSealedAndStoresTheFriends) {
  struct Case {
    const char* account;
    size_t friends;
  };
  // The account without friends matters because its list must be stored as an empty array,
  // distinct from a list not fetched yet.
  for (const Case c : {Case{"100001", 3}, Case{"100003", 0}}) {
    SCOPED_TRACE(c.account);
    Maker maker;
    Install install;
    std::string token;
    {
      Launched run(install, maker.gameURL(), c.account);
      run.driver.advance(2500);
      // Taken after 2500 ms of game time and right before the login, so the difference below holds
      // what the login pays.
      const int64_t before = run.coins();
      run.game->socialLogin.login();
      ASSERT_EQ(run.engine.alerts().activeAlert().title, EmulatedSocial::kSheetTitle);
      ASSERT_TRUE(run.game->social.answerSheet(true));
      // The profile and the friend list are separate requests, so both results have to be awaited.
      const bool arrived = run.until([&] { return run.game->gameSave.facebookID && run.game->gameSave.fbFriends; });
      ASSERT_TRUE(arrived);
      EXPECT_EQ(run.coins() - before, run.game->model.facebookBonus());
      EXPECT_EQ(run.byReason("socialBonus"), 1000000);
      EXPECT_EQ(*run.game->gameSave.facebookID, c.account);
      EXPECT_EQ(run.game->gameSave.fbFriends->size(), c.friends);
      EXPECT_TRUE(run.game->gameSave.fbFriends->is_array());
      EXPECT_EQ(run.game->analytics.count("Facebook:hasFriends"), static_cast<int>(c.friends));
      EXPECT_EQ(run.game->analytics.count("Facebook:loggedIn"), 1);
      token = run.game->socialLogin.accessToken();
      ASSERT_EQ(token.size(), 64u);
      for (const auto& e : run.game->analytics.events()) EXPECT_EQ(e.dump().find(token), std::string::npos);
    }
    // The first game is gone by now, so this is the save as it was left on disk.
    const std::string saved = fileText(install.docs / "gameSave.json");
    EXPECT_EQ(saved.find(token), std::string::npos) << "the token is never in clear at rest";
    // rfind with position 0 tests for a prefix: the stored token has to begin with the mark of a
    // sealed value.
    EXPECT_EQ(install.read("gameSave.json").value("fbToken", "").rfind(eng::SecretBox::kPrefix, 0), 0u);
    struct stat key {};
    ASSERT_EQ(::stat((install.docs / Game::kInstallKeyFile).c_str(), &key), 0);
    // The key that opens the token may be read and written by its owner alone.
    EXPECT_EQ(key.st_mode & 0777, 0600);
    for (const auto& line : maker.log.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_EQ(maker.requestsTo("/social/v2.4/me"), 1);

    // The next launch takes the session up again without a sheet, pays nothing and asks
    // for no profile; the friend list is fetched again.
    Launched again(install, maker.gameURL(), c.account);
    EXPECT_NE(again.engine.alerts().activeAlert().title, EmulatedSocial::kSheetTitle);
    // One request came from the first launch, so the second is from this one.
    ASSERT_TRUE(again.until([&] { return maker.requestsTo("/social/v2.4/me/friends/") == 2; }));
    // The server logs a request independently of the game's frames; a few more frames let the game
    // act on the reply before the checks that nothing was paid.
    again.driver.frames(5);
    EXPECT_EQ(again.byReason("socialBonus"), 0);
    EXPECT_EQ(maker.requestsTo("/social/v2.4/me"), 1);
    EXPECT_EQ(again.game->socialLogin.accessToken(), token);
  }
}

TEST(SocialLogin, AnAlteredOrForeignTokenOpensTheSheetAgain) {
  Maker maker;
  Install install;
  {
    Launched run(install, maker.gameURL());
    run.game->socialLogin.login();
    run.game->social.answerSheet(true);
    // Waiting for the friends ensures that the login is complete before the game closes.
    ASSERT_TRUE(run.until([&] { return run.game->gameSave.fbFriends.has_value(); }));
  }
  for (const char* how : {"altered", "another install's key"}) {
    SCOPED_TRACE(how);
    json save = install.read("gameSave.json");
    std::string sealed = save["fbToken"];
    if (std::string(how) == "altered") {
      // Swapping '0' and '1' guarantees a different last character, while the length and the
      // prefix stay intact.
      sealed.back() = sealed.back() == '0' ? '1' : '0';
      save["fbToken"] = sealed;
      install.write("gameSave.json", save);
    } else {
      // The sealed token stays in the save, but the key it was sealed with is gone.
      std::filesystem::remove(install.docs / Game::kInstallKeyFile);
    }
    Launched run(install, maker.gameURL());
    // No frame has been stepped yet: start() itself finds that the token cannot be opened and asks
    // again.
    EXPECT_EQ(run.engine.alerts().activeAlert().title, EmulatedSocial::kSheetTitle);
    EXPECT_TRUE(run.game->socialLogin.accessToken().empty());
  }
}

TEST(SocialLogin, CancelNothingAndAFailedLoginNamesTheGame) {
  Install install;
  {
    Launched run(install, kNoServer);
    run.game->socialLogin.login();
    ASSERT_TRUE(run.game->social.answerSheet(false));
    run.driver.frames(3);
    // A cancelled login is silent, with no error alert after the sheet.
    EXPECT_FALSE(run.engine.alerts().active());
    run.game->socialLogin.login();
    ASSERT_TRUE(run.game->social.answerSheet(true));
    // Accepting the sheet leads to a request that cannot connect, so the next alert to appear is
    // the failure message.
    ASSERT_TRUE(run.until([&] { return run.engine.alerts().active(); }));
    const auto alert = run.engine.alerts().activeAlert();
    EXPECT_EQ(alert.title, "Facebook");
    EXPECT_NE(alert.message.find("checking Plumora Slots is activated."), std::string::npos) << alert.message;
    EXPECT_EQ(run.byReason("socialBonus"), 0);
    // A failed login leaves no trace in the save, not even a false value.
    EXPECT_FALSE(run.game->gameSave.fbLoggedIn);
  }
}

TEST(SocialLogin, TheInvitationOffersTheBaseAndNamesTheGame) {
  // The amount is written with thousands separators; the dialog below must carry exactly this
  // text.
  EXPECT_EQ(SocialLogin::invitationMessage(1000000, "Plumora Slots"),
            "Get 1,000,000 free coins when you download Plumora Slots!");
  Install install;
  Launched run(install, kNoServer);
  run.game->socialLogin.inviteFbFriends();
  ASSERT_EQ(run.game->social.dialogs.size(), 1u);
  EXPECT_EQ(run.game->social.dialogs[0].at("app_id"), run.game->settings.fbAppID);
  EXPECT_EQ(run.game->social.dialogs[0].at("message"), "Get 1,000,000 free coins when you download Plumora Slots!");
  EXPECT_EQ(run.game->analytics.count("Facebook:invitedFriends"), 1);
}

TEST(PushNotifications, ACoinGiftPaysWhenItsAlertClosesAndOnlyASoundAmount) {
  struct Case {
    json data;
    const char* title;
    int64_t paid;
  };
  // Whole positive amounts pay, whether given as a number, as digits or as 7000.0. The rest pay
  // nothing: trailing letters, negatives, fractions, lists and oversized values. 99999999999999999
  // would still fit in 64 bits, so it is refused by a limit on the amount and not by overflow.
  // When coins and a discount come together, the coins decide the title.
  const std::vector<Case> cases{
      {{{"coins", 5000}}, "Your Bonus", 5000},
      {{{"coins", "25000"}}, "Your Bonus", 25000},
      {{{"coins", 7000.0}}, "Your Bonus", 7000},
      {{{"coins", 1000}, {"discount", 20}}, "Your Bonus", 1000},
      {{{"coins", "12abc"}}, "Your Bonus", 0},
      {{{"coins", "-500"}}, "Your Bonus", 0},
      {{{"coins", -500}}, "Your Bonus", 0},
      {{{"coins", 2.5}}, "Your Bonus", 0},
      {{{"coins", "99999999999999999"}}, "Your Bonus", 0},
      {{{"coins", 1e300}}, "Your Bonus", 0},
      {{{"coins", json::array({5})}}, "Your Bonus", 0},
      {{{"discount", 20}}, "Discount!", 0},
      {{{"actionSelected", "b2"}}, "Button Pressed!", 0},
  };
  Install install;
  Launched run(install, kNoServer);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.dump());
    // The cases share one running game, so coins and event counts are compared as differences.
    const int64_t before = run.coins();
    const int opened = run.game->analytics.count("Push:Opened");
    run.game->openNotification({"A gift for you", c.data});
    EXPECT_EQ(run.game->analytics.count("Push:Opened"), opened + 1);
    ASSERT_EQ(run.engine.alerts().activeAlert().title, c.title);
    EXPECT_EQ(run.coins(), before) << "nothing before the alert closes";
    ASSERT_TRUE(run.engine.alerts().pressAlertButton("OK"));
    // Paid within the button press itself; no frame is stepped in between.
    EXPECT_EQ(run.coins() - before, c.paid);
  }
  EXPECT_EQ(run.byReason("pushGift"), 5000 + 25000 + 7000 + 1000);
  // The seven cases with an unusable `coins` value; the two without the key are not refusals.
  EXPECT_EQ(run.game->analytics.count("Push:refusedCoins"), 7);

  run.game->openNotification({"Plain", nullptr});
  EXPECT_FALSE(run.engine.alerts().active()) << "no data, nothing but the open event";
}

TEST(PushNotifications, ALaunchNotificationIsOpenedAndTheDeviceRegisters) {
  Install install;
  Launched run(install, kNoServer, "100001",
               PushNotification{"Welcome back", {{"coins", 300}, {"extraMessage", "300 coins!"}}});
  // The launch notification is opened while frames run, not necessarily during start().
  run.driver.frames(2);
  const auto alert = run.engine.alerts().activeAlert();
  EXPECT_EQ(alert.title, "Your Bonus");
  // extraMessage takes the place of the notification's own text, "Welcome back".
  EXPECT_EQ(alert.message, "300 coins!");
  const int64_t before = run.coins();
  run.engine.alerts().pressAlertButton("OK");
  EXPECT_EQ(run.coins() - before, 300);
  ASSERT_TRUE(run.game->gameSave.pushToken);
  EXPECT_EQ(run.game->gameSave.pushToken->size(), 64u);
  EXPECT_EQ(run.game->analytics.count("Push:Registered"), 1);
}

TEST(PushNotifications, AnOperatorsPushReachesTheRunningGame) {
  Maker maker;
  Install install;
  Launched run(install, maker.gameURL());
  // This first poll happens before the push is queued, so the gift can only arrive with a later
  // one.
  ASSERT_TRUE(run.until([&] { return maker.requestsTo("/plumoraslots/req/pushPoll") == 1; }));
  run.driver.frames(3);
  std::ostringstream out, err;
  const auto device = run.game->gameSave.deviceID;
  // The command runs inside the test process but writes to the database file of the running
  // server, as an operator would beside a live server.
  ASSERT_EQ(srv::runCommand({"push", "--db", (maker.dir / "records.db").string(), "--device", device, "--message",
                             "A gift", "--coins", "4000"},
                            out, err, 4102444800)
                .exitCode,
            0)
      << err.str();
  // Moves game time by one poll interval, which makes the next poll due; its reply then takes wall
  // time.
  run.driver.advance(PushService::kPollMs);
  ASSERT_TRUE(run.until([&] { return run.engine.alerts().activeAlert().title == "Your Bonus"; }));
  const int64_t before = run.coins();
  run.engine.alerts().pressAlertButton("OK");
  EXPECT_EQ(run.coins() - before, 4000);
}

TEST(PushNotifications, APollReplyYieldsItsNotificationsInOrderAndNothingFromAnotherShape) {
  // A notification whose data nests deeper than any record may: the whole reply is refused.
  std::string deep = R"({"notifications":[{"message":"deep","data":)";
  // Seventy nested objects, all closed again below, so the text is valid JSON and is refused for
  // its depth alone.
  for (int i = 0; i < 70; ++i) deep += R"({"a":)";
  deep += "1" + std::string(70, '}') + "}]}";
  struct Case {
    std::string body;
    std::vector<std::string> messages;
  };
  // Entries that are not objects are skipped. An object with fields of the wrong type is kept,
  // with an empty message and no data, so it still appears in the list as "".
  const std::vector<Case> cases{
      {R"({"notifications":[{"message":"A gift","data":{"coins":4000}},{"message":"Plain"}]})", {"A gift", "Plain"}},
      {R"({"notifications":[5,"x",null,{"message":7,"data":[1]},{"message":"Kept"}]})", {"", "Kept"}},
      {R"({"notifications":[]})", {}},
      {R"({"notifications":{"message":"not a list"}})", {}},
      {R"({"error":"unknown device or token"})", {}},
      {R"([{"message":"a bare list"}])", {}},
      {R"({"notifications":[{"message":"cut)", {}},
      {deep, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 80));
    const auto notifications = parsePollReply(c.body);
    std::vector<std::string> messages;
    for (const auto& n : notifications) {
      messages.push_back(n.message);
      EXPECT_TRUE(n.data.is_null() || n.data.is_object());
    }
    EXPECT_EQ(messages, c.messages);
  }
  // The parser leaves the amount as text; turning it into coins is left to the opening of the
  // notification.
  EXPECT_EQ(parsePollReply(R"({"notifications":[{"message":"m","data":{"coins":"25000"}}]})")[0].data.at("coins"),
            "25000");
}

TEST(GameCenter, SignsInOnAppleModelsOnly) {
  // A new Install for each model keeps one sign-in from showing up in the next round.
  for (const auto& [model, apple] : {std::pair{"iPhone", true}, std::pair{"iPad", true}, std::pair{"KFTHWI", false}}) {
    SCOPED_TRACE(model);
    Install install;
    eng::Engine engine(install.config(1443870000, model));
    eng::Driver driver(engine);
    Game game(engine, GameOptions{install.settingsFor(kNoServer)});
    game.start();
    driver.frames(5);
    // On other models the network is not even initialised, rather than initialised and refused.
    EXPECT_EQ(game.gameNetwork.initialised.size(), apple ? 1u : 0u);
    EXPECT_EQ(game.loggedIntoGC, apple);
    EXPECT_EQ(game.gameCenter.name, apple ? EmulatedGameCenter::kAlias : "");
  }
}

int64_t reportCount(const std::vector<srv::ReportLine>& lines, const std::string& label) {
  for (const auto& l : lines)
    if (l.label == label) return l.count;
  // An absent label counts as 0, so a lost event shows up as a failed comparison and not as an
  // error.
  return 0;
}

TEST(AnalyticsDelivery, ARunOfflineThenOnlineLosesNoEventAndTheReportCountsTags) {
  Maker maker;
  Install install;
  constexpr int kOffline = 173;
  {
    Launched offline(install, kNoServer);
    offline.driver.advance(2500);
    EXPECT_TRUE(offline.game->analytics.started());
    // No server answers, so when this game closes these events have to survive in the documents
    // directory that the next launch shares.
    for (int i = 0; i < kOffline; ++i) offline.game->analytics.designEvent("Test:offline", i);
    offline.driver.advance(1000);
  }
  int64_t online = 0;
  {
    Launched run(install, maker.gameURL());
    run.driver.advance(2500);
    for (int i = 0; i < 20; ++i) run.game->analytics.designEvent("Test:online");
    run.game->analytics.flush();
    // An empty queue means the segments left by the offline run have been delivered too.
    ASSERT_TRUE(run.until([&] { return run.game->analytics.queuedSegments() == 0; }));
    online = run.game->analytics.recorded();
    for (const auto& e : run.game->analytics.events()) EXPECT_EQ(e.value("build", ""), "1.09A");
  }
  const srv::Report report = srv::readReport(maker.dir / "records.db");
  // Equality catches both losses and double deliveries, for instance of a segment sent again after
  // a failure.
  EXPECT_EQ(reportCount(report.eventsById, "design Test:offline"), kOffline);
  EXPECT_EQ(reportCount(report.eventsById, "design Test:online"), 20);
  // A lower bound, because the offline run may also have recorded events of its own besides the
  // 173.
  EXPECT_GE(report.analyticsEvents, kOffline + online);
  for (const char* tag : {"Group", "Platform", "Coins", "Level"})
    EXPECT_GE(reportCount(report.tagsByName, tag), 1) << tag;
}

TEST(AnalyticsDelivery, TheQueueOnDiskIsBoundedAndKeepsTheNewest) {
  ScratchDir docs{"plumora-analytics"};
  // One mebibyte in the place of the old log, to be removed by the time of the last check.
  std::ofstream(docs / Analytics::kOldLogFile) << std::string(1 << 20, 'x');
  eng::Engine engine(eng::testing::headlessConfig(docs.path().string()));
  AnalyticsLimits limits;
  limits.batchSize = 10;
  limits.maxSegments = 4;
  {
    Analytics analytics(engine, limits);
    analytics.start("1.09A", "device", "");
    // Batches of 10 make nine full segments, 0-9 up to 80-89, and leave 90-94 in memory. With room
    // for four segments, those holding 50-89 remain at this point.
    for (int i = 0; i < 95; ++i) analytics.designEvent("Test:n", i);
    EXPECT_EQ(analytics.queuedSegments(), 4u);
    EXPECT_LE(analytics.events().size(), limits.recentEvents);
    // The count covers events whose segments have already been dropped.
    EXPECT_EQ(analytics.count("Test:n"), 95);
  }
  // Pending writes have to reach the disk before the directory is listed.
  engine.files().flush();
  std::vector<double> kept;
  for (const auto& name : engine.files().list(Analytics::kQueueDir)) {
    auto segment = engine.files().readJson(std::string(Analytics::kQueueDir) + "/" + name);
    ASSERT_TRUE(segment);
    for (const auto& e : (*segment)["events"]) kept.push_back(e["value"]);
  }
  // Closing writes 90-94 as a segment of their own, which pushes out 50-59. That leaves 60-94, and
  // 3 * 10 + 5 = 35.
  ASSERT_EQ(kept.size(), 35u) << "three full segments and the five of the exit";
  // This also relies on the files being listed from oldest to newest, as the values are collected
  // in that order.
  EXPECT_EQ(kept.front(), 60);
  EXPECT_EQ(kept.back(), 94);
  Analytics reopened(engine, limits);
  // The queue length is taken from the files found on disk, so a restart goes on with the same
  // limit.
  EXPECT_EQ(reopened.queuedSegments(), 4u);
  EXPECT_FALSE(std::filesystem::exists(docs / Analytics::kOldLogFile)) << "the old unbounded log is gone";
}

}  // namespace
}  // namespace plumora::testing
