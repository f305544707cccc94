#include "engine/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "tests/engine_services/loopback_server.h"
#include "tests/engine_services/temp_dir.h"

namespace eng {
namespace {

using testing::LoopbackServer;
using testing::TempDir;

// Pumps once per "frame" until `done` or about five seconds of wall time.
template <typename Pred>
bool pumpUntil(Http& http, Pred done) {
  for (int frame = 0; frame < 300; ++frame) {
    http.pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return false;
}

std::optional<HttpResult> fetch(Http& http, const std::string& url, const HttpOptions& options) {
  std::optional<HttpResult> got;
  http.get(
      url, [&](const HttpResult& r) { got = r; }, options);
  pumpUntil(http, [&] { return got.has_value(); });
  return got;
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// A port with nothing listening: bound, never listened on, held for the test.
class RefusingPort {
public:
  RefusingPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~RefusingPort() { close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ok"; }

private:
  int fd_ = -1;
  int port_ = 0;
};

class HttpTest : public ::testing::Test {
protected:
  LoopbackServer server;
  Http http;
};

TEST_F(HttpTest, RepliesAndFailuresReachTheCaller) {
  RefusingPort refusing;
  HttpOptions quick{.connectTimeoutMs = 2000, .timeoutMs = 300};
  HttpOptions small{.maxBytes = 1024 * 1024};
  struct Case {
    const char* what;
    std::string url;
    HttpOptions options;
    bool ok, complete;
    int status;
    bool timedOut;
    std::string body;
  } cases[] = {
      {"success", server.url("/ok"), {}, true, true, 200, false, "hello"},
      {"404 with its page", server.url("/missing"), {}, false, true, 404, false, "<html>not here</html>"},
      {"time-out", server.url("/slow"), quick, false, false, 0, true, ""},
      {"refused", refusing.url(), {}, false, false, 0, false, ""},
      {"oversized, length announced", server.url("/big"), small, false, false, 200, false, ""},
      {"oversized, chunked", server.url("/big-chunked"), small, false, false, 200, false, ""},
      {"cut mid-body", server.url("/cut"), {}, false, false, 200, false, ""},
      {"not a web address", "file:///etc/passwd", {}, false, false, 0, false, ""},
      {"redirect to a file", server.url("/to-file"), {}, false, false, 302, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = fetch(http, c.url, c.options);
    ASSERT_TRUE(r) << "no reply delivered";
    EXPECT_EQ(r->ok, c.ok);
    EXPECT_EQ(r->complete, c.complete);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->timedOut, c.timedOut);
    EXPECT_EQ(r->error.empty(), c.ok) << r->error;
    EXPECT_EQ(r->url, c.url);
    if (c.complete) {
      EXPECT_EQ(r->body, c.body);
    }
    EXPECT_EQ(http.inFlight(), 0u);
  }
}

TEST_F(HttpTest, RepliesArriveOnlyFromPumpNeverInsideACallback) {
  int depth = 0, first = 0, second = 0, cancelled = 0;
  http.get(server.url("/ok"), [&](const HttpResult& r) {
    EXPECT_EQ(depth++, 0);
    ++first;
    EXPECT_TRUE(r.ok);
    // Fails at once, yet is delivered at the next pump, not inside this one.
    http.get("gopher://nowhere", [&](const HttpResult& r2) {
      EXPECT_EQ(depth, 0);
      EXPECT_FALSE(r2.ok);
      ++second;
    });
    http.pump();  // ignored while delivering
    --depth;
  });
  RequestId dropped = http.get(server.url("/ok"), [&](const HttpResult&) { ++cancelled; });
  EXPECT_EQ(http.inFlight(), 2u);

  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(first, 0) << "nothing moves between pumps";
  EXPECT_TRUE(http.cancel(dropped));
  EXPECT_FALSE(http.cancel(dropped));

  ASSERT_TRUE(pumpUntil(http, [&] { return first == 1; }));
  EXPECT_EQ(second, 0);
  EXPECT_EQ(http.inFlight(), 1u);
  http.pump();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(http.inFlight(), 0u);
  for (int i = 0; i < 10; ++i) http.pump();
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(first, 1);
}

TEST_F(HttpTest, PostSendsBodyAndType) {
  std::optional<HttpResult> got;
  http.post(server.url("/echo"), R"({"events":[1]})", "application/json", [&](const HttpResult& r) { got = r; });
  ASSERT_TRUE(pumpUntil(http, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok);
  EXPECT_EQ(got->body, R"(application/json|{"events":[1]})");
}

TEST_F(HttpTest, DownloadReplacesTheFileOnlyWhenWholeAndSuccessful) {
  TempDir dir;
  const auto dest = dir / "bg.png";
  std::ofstream(dest) << "previous";
  struct Case {
    const char* what;
    std::string path;
    bool ok;
    std::string after;
  } cases[] = {
      {"404", "/missing", false, "previous"},
      {"cut", "/cut", false, "previous"},
      {"success", "/file", true, "machine art"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<HttpResult> got;
    size_t entriesSeen = 0;
    http.download(server.url(c.path), dest, [&](const HttpResult& r) {
      got = r;
      entriesSeen = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    });
    ASSERT_TRUE(pumpUntil(http, [&] { return got.has_value(); }));
    EXPECT_EQ(entriesSeen, 1u) << "the caller saw the temporary";
    EXPECT_EQ(got->ok, c.ok) << got->error;
    EXPECT_EQ(got->path, dest);
    EXPECT_TRUE(got->body.empty());
    EXPECT_EQ(slurp(dest), c.after);
    size_t entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    EXPECT_EQ(entries, 1u) << "temporary left behind";
  }
  // A destination folder that does not exist fails through pump(), like any error.
  std::optional<HttpResult> got;
  http.download(server.url("/file"), dir / "no/such/dir/x.png", [&](const HttpResult& r) { got = r; });
  EXPECT_FALSE(got);
  http.pump();
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok);
}

TEST_F(HttpTest, DestroyingWithTransfersInFlightCallsNobody) {
  TempDir dir;
  bool called = false;
  {
    Http local;
    local.get(server.url("/slow"), [&](const HttpResult&) { called = true; });
    local.download(server.url("/slow"), dir / "x", [&](const HttpResult&) { called = true; });
    for (int i = 0; i < 5; ++i) {
      local.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_FALSE(called);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace eng
