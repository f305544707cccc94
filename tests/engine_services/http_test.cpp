/*
 * Runs the HTTP client against local servers and checks what reaches the caller: status, body,
 * errors, files on disk and the moment of delivery. Requests only queue work, and transfers
 * advance and callbacks run when a test calls pump(), so the tests loop over pump() until a
 * callback has filled an optional. The HttpTest cases share one loopback server. The HttpLinks
 * cases script each reply themselves to get slow, cut, endless or resumed transfers.
 */
#include "engine/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "server/social_api.h"
#include "tests/engine_services/loopback_server.h"
#include "tests/engine_services/temp_dir.h"
#include "tests/support/raw_server.h"

namespace eng {
namespace {

using testing::LoopbackServer;
using testing::TempDir;

// Pumps once per "frame" until `done` or about five seconds of wall time.
template <typename Pred>
bool pumpUntil(Http& http, Pred done) {
  // 300 rounds of 16 ms are 4.8 s of sleep. The condition is tested after the pump, so a reply
  // delivered by the last round still counts.
  for (int frame = 0; frame < 300; ++frame) {
    http.pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return false;
}

// Turns the callback style into a plain return value. An empty optional means that no reply came
// within pumpUntil's bound, so callers assert on it before looking inside.
std::optional<HttpResult> fetch(Http& http, const std::string& url, const HttpOptions& options) {
  std::optional<HttpResult> got;
  http.get(
      url, [&](const HttpResult& r) { got = r; }, options);
  pumpUntil(http, [&] { return got.has_value(); });
  return got;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty expected
// bytes also catches a missing file.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// A port with nothing listening: bound, never listened on, held for the test.
class RefusingPort {
public:
  RefusingPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes bind() pick any free one. getsockname() then reads back
    // which one it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  // Until this point the port stays taken, so no other program can start listening on it while a
  // test expects a refusal.
  ~RefusingPort() { close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ok"; }

private:
  int fd_ = -1;
  int port_ = 0;
};

class HttpTest : public ::testing::Test {
protected:
  // Declared before http and so destroyed after it: the client drops its transfers while the
  // server still exists.
  LoopbackServer server;
  Http http;
};

TEST_F(HttpTest, RepliesAndFailuresReachTheCaller) {
  RefusingPort refusing;
  // The short total limit lets the slow page time out quickly. Its connect limit is larger, so the
  // total is the one that ends the request.
  HttpOptions quick{.connectTimeoutMs = 2000, .timeoutMs = 300};
  HttpOptions small{.maxBytes = 1024 * 1024};
  // complete says the whole reply arrived, ok says it also succeeded: a 404 with its page is
  // complete but not ok. The status is kept when a transfer fails after the headers, hence 200 for
  // a cut body and 302 for the refused redirect, and 0 where no reply began.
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
    // The result carries the address as the caller gave it, also after a redirect.
    EXPECT_EQ(r->url, c.url);
    // For an incomplete reply the body is left unchecked, so the empty strings in those rows
    // promise nothing about it.
    if (c.complete) {
      EXPECT_EQ(r->body, c.body);
    }
    // A request counts as in flight until its callback has run, failed ones included.
    EXPECT_EQ(http.inFlight(), 0u);
  }
}

TEST_F(HttpTest, RepliesArriveOnlyFromPumpNeverInsideACallback) {
  int depth = 0, first = 0, second = 0, cancelled = 0;
  http.get(server.url("/ok"), [&](const HttpResult& r) {
    // depth is 1 from here until the end of the callback. A reply delivered by the nested pump()
    // would see that 1 and fail its own check for 0.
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

  // Enough time for the local server to answer both requests, yet without a pump no callback may
  // run.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(first, 0) << "nothing moves between pumps";
  EXPECT_TRUE(http.cancel(dropped));
  // A handle can be cancelled once. The second call finds nothing and reports false.
  EXPECT_FALSE(http.cancel(dropped));

  ASSERT_TRUE(pumpUntil(http, [&] { return first == 1; }));
  // The failure queued inside the first callback is still waiting: it counts as in flight and
  // takes exactly one more pump to arrive.
  EXPECT_EQ(second, 0);
  EXPECT_EQ(http.inFlight(), 1u);
  http.pump();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(http.inFlight(), 0u);
  // Extra pumps would bring out a late reply to the cancelled request or a second delivery of the
  // first.
  for (int i = 0; i < 10; ++i) http.pump();
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(first, 1);
}

TEST_F(HttpTest, PostSendsBodyAndType) {
  std::optional<HttpResult> got;
  // The echo page answers with the content type, a bar and the body, so one comparison covers both
  // things sent.
  http.post(server.url("/echo"), R"({"events":[1]})", "application/json", [&](const HttpResult& r) { got = r; });
  ASSERT_TRUE(pumpUntil(http, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok);
  EXPECT_EQ(got->body, R"(application/json|{"events":[1]})");
}

TEST_F(HttpTest, DownloadReplacesTheFileOnlyWhenWholeAndSuccessful) {
  TempDir dir;
  const auto dest = dir / "bg.png";
  // The cases run in order on this one file: the two failures must leave the old content, and the
  // success comes last because it replaces it.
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
      // Counted inside the callback, so the temporary must already be renamed or deleted when the
      // caller is told. The count after the loop alone would miss a later clean-up.
      entriesSeen = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    });
    ASSERT_TRUE(pumpUntil(http, [&] { return got.has_value(); }));
    EXPECT_EQ(entriesSeen, 1u) << "the caller saw the temporary";
    EXPECT_EQ(got->ok, c.ok) << got->error;
    EXPECT_EQ(got->path, dest);
    // Downloaded bytes go to the file only, and the body stays empty on success and failure alike.
    EXPECT_TRUE(got->body.empty());
    EXPECT_EQ(slurp(dest), c.after);
    size_t entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    EXPECT_EQ(entries, 1u) << "temporary left behind";
  }
  // A destination folder that does not exist fails through pump(), like any error.
  std::optional<HttpResult> got;
  http.download(server.url("/file"), dir / "no/such/dir/x.png", [&](const HttpResult& r) { got = r; });
  // The failure is not reported from within download(): got is still empty here and is filled by
  // the single pump that follows.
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
    // A few pumps get both transfers under way, so that the destructor has open connections and
    // possibly a temporary file to give up, not just queued requests.
    for (int i = 0; i < 5; ++i) {
      local.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_FALSE(called);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

/// `text` gzip-compressed.
std::string gzipped(const std::string& text) {
  z_stream z{};
  // A window size of 31 is 15, the largest window, plus 16, which tells zlib to write a gzip
  // header and trailer instead of its own.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  // deflateBound() gives the worst-case size, so one deflate() call with Z_FINISH can complete.
  // The string is cut to the bytes really written afterwards.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

/// A file's bytes that no two offsets share by chance.
std::string payload(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 12345;
  // The multiplication wraps at 32 bits by design, and the top byte is used because the low bits
  // of such a generator repeat after short periods. The seed is fixed, so equal lengths give equal
  // bytes and a shorter payload is a prefix of a longer one.
  for (auto& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  return s;
}

// A slow link that keeps moving finishes however long it takes; one that stops moving ends
// at the low-speed limit, with no total limit on either.
TEST(HttpLinks, SlowButMovingFinishesStalledEnds) {
  const std::string body = payload(6000);
  testsupport::RawServer server([&](const testsupport::RawRequest& req) {
    testsupport::RawReply r;
    r.body = body;
    if (req.path == "/drip") {
      // 600 bytes every 200 ms is about 3000 bytes per second, above the low-speed limit of 1000,
      // so only a total limit can end this transfer.
      r.dripBytes = 600;  // ten pieces over about two seconds: beyond the total limit of old
      r.dripMs = 200;
    } else {
      r.cutAfter = 1000;  // then silence, the connection still open
      r.stallMs = 8000;
    }
    return r;
  });
  Http http;
  // A timeoutMs of 0 means no total limit. What remains is the rule that a transfer below 1000
  // bytes per second for 1000 ms is ended.
  HttpOptions o{.connectTimeoutMs = 2000, .timeoutMs = 0, .lowSpeedBytesPerSecond = 1000, .lowSpeedTimeMs = 1000};
  HttpOptions old = o;
  old.timeoutMs = 1000;
  struct Case {
    const char* what;
    std::string path;
    HttpOptions options;
    bool ok, timedOut;
  } cases[] = {
      {"dripping, no total limit", "/drip", o, true, false},
      {"dripping, a total limit cuts it", "/drip", old, false, true},
      {"stalled", "/stall", o, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<HttpResult> got;
    http.get(
        server.url(c.path), [&](const HttpResult& r) { got = r; }, c.options);
    // 600 rounds of 16 ms are 9.6 s, longer than the 8 s stall and about twice what pumpUntil
    // allows.
    for (int i = 0; i < 600 && !got; ++i) {
      http.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ASSERT_TRUE(got) << "still running";
    EXPECT_EQ(got->ok, c.ok) << got->error;
    EXPECT_EQ(got->timedOut, c.timedOut);
    if (c.ok) {
      EXPECT_EQ(got->body, body);
    }
  }
}

// Bodies come in at a bounded rate per pump, however fast the server sends; a body that never
// ends and a gzip bomb end at their bound; a download never decodes.
TEST(HttpLinks, EachPumpTakesInABoundedShareAndBodiesStopAtTheirBound) {
  const std::string bomb = gzipped(std::string(64 * 1024 * 1024, ' '));
  // Shows that the compressed bytes lie far below the 2 MiB bound used later, so the plain request
  // can fail only by counting decoded bytes.
  ASSERT_LT(bomb.size(), 200u * 1024);
  testsupport::RawServer server([&](const testsupport::RawRequest& req) {
    testsupport::RawReply r;
    if (req.path == "/endless") {
      r.body = payload(64 * 1024);
      r.endless = true;
    } else if (req.path == "/bomb") {
      r.body = bomb;
      r.headers.push_back("Content-Encoding: gzip");
    } else {
      r.body = payload(3 * 1024 * 1024);
    }
    return r;
  });
  TempDir dir;
  Http http;
  const size_t curlChunk = 16 * 1024;  // the largest piece a transfer hands over at once
  struct Case {
    const char* what;
    std::string path;
    bool download;
    size_t maxBytes;
    bool ok;
    // Compared for successful rows only. For the downloaded bomb it is the compressed size,
    // because a download stores the bytes as sent.
    size_t bytes;
  } cases[] = {
      {"fast, whole", "/fast", false, 4 << 20, true, 3u << 20},
      {"fast download, whole", "/fast", true, 4 << 20, true, 3u << 20},
      {"endless body", "/endless", false, 2 << 20, false, 0},
      {"endless download", "/endless", true, 2 << 20, false, 0},
      {"gzip bomb", "/bomb", false, 2 << 20, false, 0},
      {"gzip bomb, downloaded as it is", "/bomb", true, 2 << 20, true, bomb.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<HttpResult> got;
    size_t peak = 0;
    HttpOptions o{.maxBytes = c.maxBytes};
    auto done = [&](const HttpResult& r) { got = r; };
    if (c.download) {
      http.download(server.url(c.path), dir / "file", done, o);
    } else {
      http.get(server.url(c.path), done, o);
    }
    // The pause is only 1 ms because each pump takes a limited share, so a body of 3 MiB needs
    // many of them.
    for (int i = 0; i < 3000 && !got; ++i) {
      http.pump();
      peak = std::max(peak, http.lastPumpBytes());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(got) << "still running";
    EXPECT_EQ(got->ok, c.ok) << got->error;
    // The limit can be noticed only after a piece has been handed over, so one pump may exceed its
    // share by up to one such piece.
    EXPECT_LE(peak, Http::kBytesPerPump + curlChunk);
    // Holds for the failed rows too: what is reported as received does not pass the bound.
    EXPECT_LE(got->bytes, c.maxBytes);
    if (c.ok) {
      EXPECT_EQ(got->bytes, c.bytes);
    } else {
      EXPECT_NE(got->error.find("larger than"), std::string::npos) << got->error;
    }
  }
  // All downloads use the same name, so the two that succeed leave one entry. A second one would
  // be a temporary from the endless download.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only the whole download";
}

// A cut download keeps what came; the next one asks for the rest and the file ends whole and
// checked. A server that ignores the range sends it all again, and that is taken instead.
// A file of another size or digest never stands under its name.
TEST(HttpLinks, ResumedDownloadsEndWholeAndCheckedOrNotAtAll) {
  const std::string file = payload(300 * 1024);
  const std::string digest = plumora::server::sha256Hex(file);
  {
    testsupport::RawServer plain([&](const testsupport::RawRequest& req) { return testsupport::fileReply(file, req); });
    TempDir d;
    Http http;
    std::optional<HttpResult> got;
    // The expected size is the true one, so the length check passes and it is the digest that
    // rejects the file.
    HttpOptions wrong{.expectBytes = file.size(), .expectSha256 = std::string(64, '0')};
    http.download(
        plain.url("/f"), d / "f", [&](const HttpResult& r) { got = r; }, wrong);
    ASSERT_TRUE(pumpUntil(http, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok) << "a wrong digest fails the file";
    EXPECT_TRUE(std::filesystem::is_empty(d.path())) << "nothing kept of a file that is not the one";
  }
  struct Case {
    const char* what;
    bool ranges;
    size_t resumedFrom;
  } cases[] = {{"server allows ranges", true, 100 * 1024}, {"server ignores ranges", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Counts replies in the server's handler so that only the first one is cut. It is fresh for
    // each case, since both cases need a broken first attempt.
    std::atomic<int> served{0};
    testsupport::RawServer server([&](const testsupport::RawRequest& req) {
      auto r = testsupport::fileReply(file, req, c.ranges);
      if (served++ == 0) r.cutAfter = 100 * 1024;  // the first reply breaks off
      return r;
    });
    TempDir dir;
    const auto dest = dir / "bg.png";
    Http http;
    // Size and digest describe the whole file, not the part still missing, so a resumed download
    // is checked over the kept and new bytes together.
    HttpOptions o{.resume = true, .expectBytes = file.size(), .expectSha256 = digest};
    std::optional<HttpResult> first, second;
    http.download(
        server.url("/bg.png"), dest, [&](const HttpResult& r) { first = r; }, o);
    ASSERT_TRUE(pumpUntil(http, [&] { return first.has_value(); }));
    EXPECT_FALSE(first->ok);
    // The 102400 bytes that came are kept, but not under the final name, where they could be taken
    // for the finished file.
    EXPECT_FALSE(std::filesystem::exists(dest));
    http.download(
        server.url("/bg.png"), dest, [&](const HttpResult& r) { second = r; }, o);
    ASSERT_TRUE(pumpUntil(http, [&] { return second.has_value(); }));
    ASSERT_TRUE(second->ok) << second->error;
    EXPECT_EQ(slurp(dest), file);
    EXPECT_EQ(second->resumedFrom, c.resumedFrom);
    // Of 307200 bytes, a resumed transfer fetches only the remaining 204800. When the range is
    // ignored, resumedFrom is 0 and all 307200 are counted again.
    EXPECT_EQ(second->bytes, file.size() - c.resumedFrom);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].range, "");
    // The client asks for the rest in both cases. It learns whether the range was honoured only
    // from the reply.
    EXPECT_EQ(requests[1].range, "bytes=102400-");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "the partial file is gone";
  }

  // Error pages, too long or too short bodies, and a wrong digest: failed, nothing under the name.
  testsupport::RawServer bad([&](const testsupport::RawRequest& req) {
    testsupport::RawReply r;
    if (req.path == "/html") r.body = "<html>sign in to the network</html>";
    if (req.path == "/longer") r.body = file + "x";
    if (req.path == "/shorter") r.body = file.substr(1);
    // Has exactly the expected length but is shifted by one byte, so the size check passes and
    // only the digest can tell it apart.
    if (req.path == "/other") r.body = payload(file.size() + 1).substr(1);
    if (req.path == "/503") {
      r.status = 503;
      r.body = "busy";
    }
    return r;
  });
  for (const char* path : {"/html", "/longer", "/shorter", "/other", "/503"}) {
    SCOPED_TRACE(path);
    // A new folder for each path, so nothing kept from one bad reply can change the next request.
    TempDir dir;
    Http http;
    std::optional<HttpResult> got;
    HttpOptions o{.resume = true, .expectBytes = file.size(), .expectSha256 = digest};
    http.download(
        bad.url(path), dir / "bg.png", [&](const HttpResult& r) { got = r; }, o);
    ASSERT_TRUE(pumpUntil(http, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok);
    // Only the final name is checked. With resume set, the test makes no demand about a partial
    // file beside it.
    EXPECT_FALSE(std::filesystem::exists(dir / "bg.png"));
  }
}

}  // namespace
}  // namespace eng
