// The same routes through both ways of running the server: one
// plumora-server with SQLite, and the shipped nginx configuration in front
// of two plumora-server processes sharing a PostgreSQL database.
#include "deployment_support.h"

#include "server/report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace plumora::server::testing {
namespace {

// Sends the same HTTP requests to two deployments and expects the same answers from both. The test
// parameter chooses between one server on a SQLite file and nginx in front of two servers that
// share a fresh PostgreSQL database. The fixture's constructor writes the content tree, SetUp()
// then starts the processes and stores the port to talk to, and client() connects to that port.
// Reports are checked by reading the database directly, so the result does not depend on which
// process took a request.
enum class Setup { alone, behindNginx };

class Deployment : public ::testing::TestWithParam<Setup> {
protected:
  Deployment() {
    // Readable by nginx's workers, which drop root.
    ::chmod(scratch_.path().c_str(), 0755);
    // The tree has files for the platform and for group B, but none for group A. A request for
    // group A therefore shows the fallback to the platform's file, and one for group B shows that
    // the group's own file wins.
    const fs::path get = content() / "plumoraslots/get";
    writeFile(get / "iOS/1.09/dataTypes.json", R"({"dataTypes":["products"]})");
    writeFile(get / "iOS/1.09/products.json", "platform products");
    writeFile(get / "iOS/1.09/B/dataTypes.json", R"({"dataTypes":[]})");
    writeFile(get / "iOS/1.09/B/products.json", "group B products");
    writeFile(get / "updatesiOS1.09.txt", "title=For all,content=x,link=https://example.invalid/");
    writeFile(get / "updatesiOS1.09B.txt", "title=For B,content=y,link=https://example.invalid/b");
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('a' + i % 26);
    // Four bytes of signature and 100 letters make 104 bytes, the size the range test counts on.
    // The hex escape ends at 'P', which is not a hex digit.
    writeFile(content() / "plumoraslots/machines/m/images/tiles/1.png", "\x89PNG" + hundred);
    writeFile(content() / "plumoraslots/machines/m/music/spin.wav", "RIFFwav");
    // A dot file inside the content tree; asking for it must give 400.
    writeFile(content() / "plumoraslots/machines/m/.hidden.png", "hidden");
    // Lies beside the content directory, not in it, so a reply containing its text proves that a
    // path climbed out.
    writeFile(scratch_ / "secret.txt", "SECRET");
  }

  void SetUp() override {
    if (GetParam() == Setup::alone) {
      db_ = (scratch_ / "records.db").string();
      servers_.push_back(std::make_unique<ServerProcess>(content(), db_, scratch_ / "server.log"));
      port_ = servers_.front()->port();
      return;
    }
    // GTEST_SKIP returns from SetUp() and the test body is not run. The setup with a single server
    // needs neither program and runs everywhere.
    if (!PLUMORA_DEPLOYMENT_TESTS) GTEST_SKIP() << "nginx or PostgreSQL is not installed";
    // Both servers get this one database, while each writes its own log.
    db_ = TempPostgres::shared().freshDatabase();
    std::vector<int> ports;
    for (int i = 0; i < 2; ++i) {
      servers_.push_back(
          std::make_unique<ServerProcess>(content(), db_, scratch_ / ("server" + std::to_string(i) + ".log")));
      ports.push_back(servers_.back()->port());
    }
    // Each ServerProcess constructor returns only after its server has reported a port, so every
    // upstream is listening by now.
    nginx_ = std::make_unique<NginxProcess>(scratch_ / "nginx", content(), ports);
    port_ = nginx_->port();
  }

  fs::path content() const { return scratch_ / "content"; }

  httplib::Client client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    return client;
  }

  // Members are destroyed in reverse order: nginx stops first, then the servers, and the scratch
  // directory holding their files goes last.
  ScratchDir scratch_;
  std::string db_;
  std::vector<std::unique_ptr<ServerProcess>> servers_;
  std::unique_ptr<NginxProcess> nginx_;
  int port_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Setups, Deployment, ::testing::Values(Setup::alone, Setup::behindNginx),
                         [](const auto& info) { return info.param == Setup::alone ? "Alone" : "BehindNginx"; });

TEST_P(Deployment, ContentIsServedWithItsTypesCachingAndFallbacks) {
  // An empty type or caching is not compared either; the row for the hidden file checks the status
  // alone.
  struct Case {
    std::string path;
    int status;
    std::string body;  ///< empty: not compared
    std::string type;
    std::string caching;
  };
  const std::string json = "application/json; charset=utf-8";
  const std::string text = "text/plain; charset=utf-8";
  // For iOS 1.09, group A gets "platform products" and group B "group B products". The updates
  // files work alike: 1.09A has no file and gets the general text, 1.09B has its own. Directories
  // and a platform without files give 404 with no-store, so that a miss is not kept by caches.
  const std::vector<Case> cases{
      {"/plumoraslots/get/iOS/1.09/A/dataTypes.json?&a=1700000000", 200, R"({"dataTypes":["products"]})", json,
       "no-cache"},
      {"/plumoraslots/get/iOS/1.09/A/products.json?&a=1", 200, "platform products", json, "no-cache"},
      {"/plumoraslots/get/iOS/1.09/B/products.json?&a=1", 200, "group B products", json, "no-cache"},
      {"/plumoraslots/get/updatesiOS1.09A.txt?a=1", 200, "title=For all,content=x,link=https://example.invalid/", text,
       "no-cache"},
      {"/plumoraslots/get/updatesiOS1.09B.txt?a=1", 200, "title=For B,content=y,link=https://example.invalid/b", text,
       "no-cache"},
      {"/plumoraslots/get/Android/1.09/A/products.json", 404, "", "", "no-store"},
      {"/plumoraslots/get/iOS/1.09/B", 404, "", "", "no-store"},
      {"/plumoraslots/machines/m/music/spin.wav", 200, "RIFFwav", "audio/wav", "public, max-age=86400"},
      {"/plumoraslots/machines/m", 404, "", "", "no-store"},
      {"/plumoraslots/machines/m/.hidden.png", 400, "", "", ""},
      {"/plumoraslots/", 404, "", "", "no-store"},
  };
  auto http = client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto reply = http.Get(c.path);
    // The result is false when no reply arrived at all; reading its status would then be invalid.
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    if (!c.body.empty()) EXPECT_EQ(reply->body, c.body);
    if (!c.type.empty()) EXPECT_EQ(reply->get_header_value("Content-Type"), c.type);
    if (!c.caching.empty()) EXPECT_EQ(reply->get_header_value("Cache-Control"), c.caching);
    if (reply->status == 200) EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff");
    // The two updates texts are the only bodies that may contain "title". nginx's built-in error
    // pages are HTML with a title tag, so this also catches one of those showing through on a 404
    // or 400.
    EXPECT_EQ(reply->body.find("title") != std::string::npos, c.status == 200 && c.type == text);
  }

  // %2e is a dot and %5c a backslash. From content/plumoraslots/machines three steps up reach the
  // scratch directory where secret.txt lies; the second path starts one level deeper, in m, and
  // needs four.
  for (const std::string escape :
       {"/plumoraslots/machines/%2e%2e/%2e%2e/%2e%2e/secret.txt", "/plumoraslots/machines/m/../../../../secret.txt",
        "/plumoraslots/machines/..%5c..%5c..%5csecret.txt"}) {
    SCOPED_TRACE(escape);
    // Sent over a raw socket so that the path arrives exactly as written, with its dots and
    // escapes unchanged.
    const std::string reply =
        rawRequest(port_, "GET " + escape + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // Any error status will do, since the two setups may refuse such a path at different stages.
    EXPECT_GE(statusOf(reply), 400);
    EXPECT_EQ(reply.find("SECRET"), std::string::npos);
  }
}

TEST_P(Deployment, FilesAnswerConditionalAndRangeRequests) {
  auto http = client();
  const std::string path = "/plumoraslots/machines/m/images/tiles/1.png";
  auto whole = http.Get(path);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->status, 200);
  EXPECT_EQ(whole->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(whole->body.size(), 104u);
  const std::string etag = whole->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());
  EXPECT_FALSE(whole->get_header_value("Last-Modified").empty());

  // Sending the ETag back tells the server that the client has this version, so the answer is 304
  // without a body.
  auto again = http.Get(path, {{"If-None-Match", etag}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  EXPECT_TRUE(again->body.empty());

  // Both ends of a byte range are inclusive: 0-9 is ten bytes, and the total in Content-Range is
  // the full 104.
  auto part = http.Get(path, {{"Range", "bytes=0-9"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, whole->body.substr(0, 10));
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 0-9/104");

  // 800 ranges of one byte each, in a header of under 5 KB. Every range could be satisfied, yet
  // the expected answer is the plain file with 200 and not a multipart reply.
  std::string many = "bytes=0-0";
  for (int i = 1; i < 800; ++i) many += "," + std::to_string(i % 100) + "-" + std::to_string(i % 100);
  auto flood = http.Get(path, {{"Range", many}});
  ASSERT_TRUE(flood);
  EXPECT_EQ(flood->status, 200);
  EXPECT_EQ(flood->body, whole->body);

  // The range starts at 500 in a file of 104 bytes, so nothing of it can be served.
  auto beyond = http.Get(path, {{"Range", "bytes=500-"}});
  ASSERT_TRUE(beyond);
  EXPECT_EQ(beyond->status, 416);
}

TEST_P(Deployment, ReportsAreRecordedOnceWhicheverProcessTakesThem) {
  auto http = client();
  // i % 3 uses the devices d0, d1 and d2 twice each, which the report shows as six syncs from
  // three devices.
  for (int i = 0; i < 6; ++i) {
    auto sync = http.Get("/plumoraslots/req/logDataSync.php?dataName=products&deviceID=d" + std::to_string(i % 3) +
                         "&openudid=&version=1091&group=A");
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->status, 200);
    EXPECT_EQ(sync->body, "OK\n");
  }
  auto batch = http.Post("/plumoraslots/req/analytics",
                         R"({"deviceID":"d1","events":[{"id":"slots:bet"},{"id":"slots:bet"}]})", "application/json");
  ASSERT_TRUE(batch);
  // The number stored counts events, not batches: this one request adds one batch and two events.
  EXPECT_EQ(batch->body, R"({"stored":2})");
  auto tags = http.Post("/plumoraslots/req/pushTags", R"({"deviceID":"d1","tags":{"Group":"A"}})", "application/json");
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->body, R"({"stored":1})");

  auto wrongMethod = http.Get("/plumoraslots/req/analytics");
  ASSERT_TRUE(wrongMethod);
  EXPECT_EQ(wrongMethod->status, 405);
  EXPECT_EQ(wrongMethod->get_header_value("Allow"), "POST");
  auto postToFile = http.Post("/plumoraslots/machines/m/music/spin.wav", "{}", "application/json");
  ASSERT_TRUE(postToFile);
  EXPECT_EQ(postToFile->status, 405);
  EXPECT_EQ(postToFile->get_header_value("Allow"), "GET, HEAD");

  // Over the limit, sent chunked: refused, nothing stored.
  std::string chunked;
  // Each chunk is announced as hex 400, that is 1024 bytes. A hundred of them make 102400 bytes,
  // above the 65536 that ServerProcess passes as --max-body. No Content-Length gives the size away
  // beforehand.
  for (int i = 0; i < 100; ++i) chunked += "400\r\n" + std::string(1024, ' ') + "\r\n";
  const std::string refused = rawRequest(port_,
                                         "POST /plumoraslots/req/analytics HTTP/1.1\r\nHost: x\r\nConnection: "
                                         "close\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                             chunked + "0\r\n\r\n");
  EXPECT_EQ(statusOf(refused), 413);

  // One analytics batch, not two: the refused body left no trace. The events were sent without a
  // category and are counted under "design".
  EXPECT_EQ(formatReport(readReport(db_)),
            "data syncs: 6\n"
            "synced devices: 3\n"
            "  products 1091 group A: 6\n"
            "analytics batches: 1\n"
            "analytics events: 2\n"
            "  design slots:bet: 2\n"
            "push tags: 1\n"
            "push tag devices:\n"
            "  Group: 1\n");
}

}  // namespace
}  // namespace plumora::server::testing
