// The HTTP layer against clients that trickle, flood, pipeline or ask for
// what the routes do not offer.
#include "server_test_support.h"

#include "server/sqlite_db.h"

#include <gtest/gtest.h>

#include <chrono>

namespace plumora::server::testing {
namespace {

// Drives the HTTP layer mostly over raw sockets, where a test decides which bytes go out, when,
// and from which loopback address. Each test takes config(), changes limits or timeouts where it
// needs to, starts its own server on the fixture's scratch directory and checks the bytes that
// come back. Where it matters whether a body was accepted, the batches are counted in the SQLite
// file through a second, read-only connection. Replies are picked apart by small helpers that work
// on the raw text.
constexpr std::size_t kMaxBody = 64 * 1024;

// The letters a to z over and over, so the byte at offset i is 'a' + i % 26 and a slice from a
// wrong offset is noticed.
std::string hundredBytes() {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// Matches the name exactly as written, including case, and gives an empty string when the header
// is absent. The 4 skips the leading line break and the ": " after the name.
std::string header(const std::string& reply, const std::string& name) {
  const auto at = reply.find("\r\n" + name + ": ");
  if (at == std::string::npos) return {};
  const auto start = at + name.size() + 4;
  return reply.substr(start, reply.find("\r\n", start) - start);
}

// Everything after the first blank line, without looking at Content-Length; use it on a connection
// that carried a single reply.
std::string bodyOf(const std::string& reply) {
  const auto at = reply.find("\r\n\r\n");
  return at == std::string::npos ? std::string{} : reply.substr(at + 4);
}

class HostileClients : public ::testing::Test {
protected:
  HostileClients() {
    writeFile(scratch_ / "content/plumoraslots/machines/m/data.bin", hundredBytes());
    writeFile(scratch_ / "content/plumoraslots/machines/m/one.txt", "one");
    writeFile(scratch_ / "content/plumoraslots/machines/m/two.txt", "two");
  }

  ServerConfig config() {
    ServerConfig config;
    config.content = scratch_ / "content";
    config.db = scratch_ / "records.db";
    config.maxBodyBytes = kMaxBody;
    return config;
  }

  // Opens the database afresh on each call, so it sees what has been committed while the server is
  // still running.
  std::int64_t storedBatches() {
    Database db(scratch_ / "records.db", Database::Mode::readOnly);
    auto statement = db.prepare("SELECT COUNT(*) FROM analytics_batches");
    return statement.step() ? statement.columnInt(0) : -1;
  }

  ScratchDir scratch_;
};

TEST_F(HostileClients, BodiesOverTheLimitAreRefusedWhateverTheirCoding) {
  RunningServer server(config());
  // A valid batch, only too big: the refusal must come from the size alone.
  std::string batch = R"({"events":[)";
  while (batch.size() < 3 * kMaxBody) batch += R"({"category":"design","id":"slots:bet","value":500},)";
  // Turns the comma after the last event into the closing bracket, which keeps the JSON valid.
  batch.back() = ']';
  batch += '}';
  std::string chunked;
  // Cuts the batch into pieces of 1000 bytes, each headed "3e8", its size in hex. The last piece
  // may be shorter, so the size is taken from the piece.
  for (std::size_t at = 0; at < batch.size(); at += 1000) {
    const std::string piece = batch.substr(at, 1000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    chunked += size + piece + "\r\n";
  }
  chunked += "0\r\n\r\n";
  const std::string head = "POST /plumoraslots/req/analytics HTTP/1.1\r\nHost: 127.0.0.1\r\n";

  struct Case {
    const char* what;
    std::string request;
  };
  const std::vector<Case> cases{
      {"chunked", head + "Transfer-Encoding: chunked\r\n\r\n" + chunked},
      {"length", head + "Content-Length: " + std::to_string(batch.size()) + "\r\n\r\n" + batch},
      // Only the head is sent: the refusal must not wait for the body.
      {"expect", head + "Content-Length: " + std::to_string(batch.size()) + "\r\nExpect: 100-continue\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.connected());
    connection.send(c.request);
    // The requests do not ask for the connection to be closed, so the test reads only to the end
    // of the head and does not wait for end of file.
    const std::string reply = connection.readUntil("\r\n\r\n");
    EXPECT_EQ(statusOf(reply), 413) << reply;
    // An interim "100 Continue" would invite the client to send a body that is going to be
    // refused.
    EXPECT_EQ(reply.find("100 Continue"), std::string::npos);
  }
  EXPECT_EQ(storedBatches(), 0);

  // Under the limit, chunked or announced with 100-continue, it is taken.
  const std::string small = R"({"events":[{"category":"design","id":"a"}]})";
  RawConnection chunkedSmall(server.port());
  // 2b is hex for 43, the length of small, and the same 43 is the Content-Length below. A change
  // to small must change both.
  chunkedSmall.send(head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + "2b\r\n" + small +
                    "\r\n0\r\n\r\n");
  EXPECT_EQ(statusOf(chunkedSmall.readAll()), 200);
  RawConnection announced(server.port());
  announced.send(head + "Content-Length: 43\r\nExpect: 100-continue\r\nConnection: close\r\n\r\n");
  // The body is held back until the interim reply has arrived, as a client using Expect does.
  EXPECT_EQ(statusOf(announced.readUntil("\r\n\r\n")), 100);
  announced.send(small);
  EXPECT_NE(announced.readAll().find("{\"stored\":1}"), std::string::npos);
  // One batch from each of the two small requests, and still none from the three refused ones.
  EXPECT_EQ(storedBatches(), 2);
}

TEST_F(HostileClients, OneByteRangeIsServedAndEverythingElseGetsTheWholeFileOrA416) {
  RunningServer server(config());
  std::string manyRanges = "bytes=0-0";
  for (int i = 1; i < 800; ++i) manyRanges += "," + std::to_string(i % 100) + "-" + std::to_string(i % 100);
  struct Case {
    std::string range;
    int status;
    std::string body;          ///< expected body
    std::string contentRange;  ///< expected Content-Range, empty = none
  };
  const std::string file = hundredBytes();
  // "-5" asks for the last five bytes, 95 to 99. An end past the file is cut to 99, and a suffix
  // longer than the file gives all of it, still as 206. A start at 100 or a suffix of zero selects
  // nothing and gives 416. Several ranges, a reversed range, another unit or text that does not
  // parse are ignored, and the whole file comes with 200.
  const std::vector<Case> cases{
      {"bytes=0-9", 206, file.substr(0, 10), "bytes 0-9/100"},
      {"bytes=90-", 206, file.substr(90), "bytes 90-99/100"},
      {"bytes=-5", 206, file.substr(95), "bytes 95-99/100"},
      {"bytes=95-5000", 206, file.substr(95), "bytes 95-99/100"},
      {"bytes=-500", 206, file, "bytes 0-99/100"},
      {"bytes=100-", 416, "range not satisfiable\n", "bytes */100"},
      {"bytes=-0", 416, "range not satisfiable\n", "bytes */100"},
      {manyRanges, 200, file, ""},
      {"bytes=0-1,5-6", 200, file, ""},
      {"bytes=9-0", 200, file, ""},
      {"lines=0-9", 200, file, ""},
      {"bytes=abc", 200, file, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range.substr(0, 40));
    const std::string reply = rawRequest(server.port(),
                                         "GET /plumoraslots/machines/m/data.bin HTTP/1.1\r\nHost: x\r\n"
                                         "Connection: close\r\nRange: " +
                                             c.range + "\r\n\r\n");
    EXPECT_EQ(statusOf(reply), c.status);
    EXPECT_EQ(bodyOf(reply), c.body);
    EXPECT_EQ(header(reply, "Content-Range"), c.contentRange);
    // Derived from the expected body, so the length must fit the part or the error text that was
    // sent, not the file.
    EXPECT_EQ(header(reply, "Content-Length"), std::to_string(c.body.size()));
  }

  // A range of an older version of the file must not be glued to this one.
  const std::string stale = rawRequest(server.port(),
                                       "GET /plumoraslots/machines/m/data.bin HTTP/1.1\r\nHost: x\r\nConnection: "
                                       "close\r\nRange: bytes=0-9\r\nIf-Range: \"old\"\r\n\r\n");
  // The ETag in If-Range does not match the file's present one, so the Range header is dropped and
  // the full file is sent.
  EXPECT_EQ(statusOf(stale), 200);
  EXPECT_EQ(bodyOf(stale), file);
}

TEST_F(HostileClients, PipelinedRequestsAreAnsweredInOrder) {
  RunningServer server(config());
  RawConnection connection(server.port());
  // All four requests leave in one send, before any reply is read. Only the last asks to close,
  // which is what lets readAll() come to an end.
  connection.send(
      "GET /plumoraslots/machines/m/two.txt HTTP/1.1\r\nHost: x\r\n\r\n"
      "HEAD /plumoraslots/machines/m/one.txt HTTP/1.1\r\nHost: x\r\n\r\n"
      "GET /plumoraslots/machines/m/none.txt HTTP/1.1\r\nHost: x\r\n\r\n"
      "GET /plumoraslots/machines/m/one.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  const std::string replies = connection.readAll();
  std::vector<std::string> statusLines;
  // Twelve characters are "HTTP/1.1 " and the three digits of the status.
  for (auto at = replies.find("HTTP/1.1 "); at != std::string::npos; at = replies.find("HTTP/1.1 ", at + 1))
    statusLines.push_back(replies.substr(at, 12));
  EXPECT_EQ(statusLines, (std::vector<std::string>{"HTTP/1.1 200", "HTTP/1.1 200", "HTTP/1.1 404", "HTTP/1.1 200"}));
  const auto two = replies.find("\r\n\r\ntwo");
  const auto missing = replies.find("not found");
  // rfind takes the last match and the check further down takes the first; they agree only if the
  // body "one" was sent once.
  const auto one = replies.rfind("\r\n\r\none");
  ASSERT_NE(two, std::string::npos);
  ASSERT_NE(missing, std::string::npos);
  ASSERT_NE(one, std::string::npos);
  // The three bodies differ, so their positions show the order: two.txt, then the 404, then
  // one.txt.
  EXPECT_LT(two, missing);
  EXPECT_LT(missing, one);
  // The HEAD reply carried no body: "one" appears once, at the end.
  EXPECT_EQ(replies.find("\r\n\r\none"), one);
  EXPECT_EQ(replies.substr(replies.size() - 3), "one");
}

TEST_F(HostileClients, AWrongMethodGets405WithTheAllowedOnes) {
  RunningServer server(config());
  struct Case {
    std::string request;
    std::string allow;
  };
  // The sync route stores data but is called with GET, so a POST to it is refused just like a POST
  // to a file. The analytics and tag routes are the reverse and allow POST only.
  const std::vector<Case> cases{
      {"POST /plumoraslots/machines/m/one.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", "GET, HEAD"},
      {"DELETE /plumoraslots/get/iOS/1.09/A/dataTypes.json HTTP/1.1\r\nHost: x\r\n\r\n", "GET, HEAD"},
      {"POST /plumoraslots/req/logDataSync.php?dataName=products HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n",
       "GET, HEAD"},
      {"GET /plumoraslots/req/analytics HTTP/1.1\r\nHost: x\r\n\r\n", "POST"},
      {"PUT /plumoraslots/req/pushTags HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", "POST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.substr(0, 40));
    RawConnection connection(server.port());
    connection.send(c.request);
    const std::string reply = connection.readUntil("\r\n\r\n");
    EXPECT_EQ(statusOf(reply), 405);
    EXPECT_EQ(header(reply, "Allow"), c.allow);
  }
}

TEST_F(HostileClients, ATricklingClientIsCutAtItsDeadlineAndStarvesNoOne) {
  auto settings = config();
  // The client sends one byte every 50 ms, so about six bytes fit into these 300 ms. The whole
  // request has 107 bytes and would take over five seconds.
  settings.requestTimeout = std::chrono::milliseconds(300);
  RunningServer server(settings);
  RawConnection slow(server.port());
  ASSERT_TRUE(slow.connected());
  const std::string request =
      "GET /plumoraslots/machines/m/one.txt HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(40, 'p') + "\r\n\r\n";
  // Each byte would renew a read timeout; the deadline is for the whole head.
  std::size_t sent = 0;
  bool servedMeanwhile = false;
  // send() failing is how the client learns that the server has closed the connection.
  while (sent < request.size() && slow.send(request.substr(sent, 1))) {
    ++sent;
    // Partway through the slow request another client asks for a file and must get it, so the open
    // request does not block the server.
    if (sent == 3) {
      auto reply = server.client().Get("/plumoraslots/machines/m/two.txt");
      servedMeanwhile = reply && reply->status == 200 && reply->body == "two";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (sent == request.size() - 1) break;  // the last byte would complete it
  }
  EXPECT_TRUE(servedMeanwhile);
  // The loop stops before the final byte at the latest. Reaching that point means the server kept
  // the connection the whole time.
  EXPECT_LT(sent, request.size() - 1) << "the connection outlived its deadline";
  // The connection is dropped without any reply, not even an error status.
  EXPECT_TRUE(slow.readAll().empty());
}

TEST_F(HostileClients, ConnectionsAreLimitedPerAddressAndInTotal) {
  auto settings = config();
  settings.maxConnectionsPerAddress = 2;
  settings.maxConnections = 3;
  RunningServer server(settings);
  const std::string get = "GET /plumoraslots/machines/m/one.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  // Connections held open with a request answered, so the server has
  // counted them before the next arrives.
  auto held = [&](const char* from) {
    auto connection = std::make_unique<RawConnection>(server.port(), from);
    connection->send(get);
    EXPECT_EQ(statusOf(connection->readUntil("one")), 200) << from;
    return connection;
  };
  auto first = held("127.0.0.1");
  auto second = held("127.0.0.1");
  // The third from one address, with a limit of two. It gets 503 without having sent a request, so
  // the refusal comes on connecting.
  RawConnection thirdSameAddress(server.port(), "127.0.0.1");
  EXPECT_EQ(statusOf(thirdSameAddress.readAll()), 503);
  auto other = held("127.0.0.2");
  RawConnection overTotal(server.port(), "127.0.0.3");
  EXPECT_EQ(statusOf(overTotal.readAll()), 503);

  // Closing one frees its place.
  first.reset();
  // The server notices the closed connection a little later, so the test tries again for about two
  // seconds. Each attempt asks to close, so that it does not occupy a place itself.
  for (int attempt = 0; attempt < 200; ++attempt) {
    RawConnection again(server.port(), "127.0.0.1");
    again.send("GET /plumoraslots/machines/m/one.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    if (statusOf(again.readAll()) == 200) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "a closed connection kept its place";
}

TEST_F(HostileClients, StoppingClosesIdleConnectionsAndFinishesRunningRequests) {
  // Declared before the server, so it is destroyed after it and can take lines until the server
  // has gone.
  LogLines log;
  auto settings = config();
  settings.log = log.sink();
  RunningServer server(settings);
  RawConnection idle(server.port());
  idle.send("GET /plumoraslots/machines/m/one.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_EQ(statusOf(idle.readUntil("one")), 200);

  const std::string batch = R"({"events":[{"category":"design","id":"late"}]})";
  // Served once first, so the server holds the connection before it stops.
  RawConnection running(server.port());
  running.send("GET /plumoraslots/machines/m/two.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_EQ(statusOf(running.readUntil("two")), 200);
  // The head and the first ten bytes of the body: the request has begun but cannot be completed
  // yet.
  running.send("POST /plumoraslots/req/analytics HTTP/1.1\r\nHost: x\r\nContent-Length: " +
               std::to_string(batch.size()) + "\r\n\r\n" + batch.substr(0, 10));

  // Stopping waits for the running request, whose remaining bytes this thread still has to send;
  // called here directly it would wait for itself.
  std::thread stopper([&] { server.stopAndWait(); });
  // This read returns once the server has closed the idle connection, so the rest of the body goes
  // out only after stopping has begun.
  EXPECT_TRUE(idle.readAll().empty());  // closed without a reply
  running.send(batch.substr(10));
  const std::string reply = running.readAll();
  stopper.join();
  EXPECT_EQ(statusOf(reply), 200) << reply << ::testing::PrintToString(log.lines());
  // The finished request is told that the connection ends here, although it never asked for that.
  EXPECT_NE(reply.find("Connection: close"), std::string::npos);
  EXPECT_EQ(storedBatches(), 1);
}

}  // namespace
}  // namespace plumora::server::testing
