// What one Http::pump() costs on the frame thread while transfers run flat out
// on loopback: a machine's worth of files (39 of 150 KB, four at a time, as
// the lobby fetches them), an endless body cut at its bound, and a body
// dripped slowly. Prints the median, p95 and largest pump and the bytes a pump
// took in. Goal: the largest pump well under a frame (16.7 ms).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/http.h"
#include "engine/testing.h"
#include "tests/support/raw_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void run(const char* what, eng::Http& http, const std::function<void(int&)>& startAll, int expected) {
  int finished = 0;
  startAll(finished);
  std::vector<double> ms;
  size_t peakBytes = 0;
  const auto t0 = Clock::now();
  while (finished < expected && Clock::now() - t0 < std::chrono::seconds(60)) {
    const auto a = Clock::now();
    http.pump();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    peakBytes = std::max(peakBytes, http.lastPumpBytes());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the rest of a frame
  }
  std::printf("%-38s pumps %6zu   median %6.3f ms   p95 %6.3f ms   max %7.3f ms   peak %7zu bytes/pump\n", what,
              ms.size(), percentile(ms, 0.5), percentile(ms, 0.95), percentile(ms, 1.0), peakBytes);
}

}  // namespace

int main() {
  const std::string file(150 * 1024, 'x');
  testsupport::RawServer server([&](const testsupport::RawRequest& req) {
    testsupport::RawReply r;
    r.body = file;
    if (req.path == "/endless") r.endless = true;
    if (req.path == "/drip") {
      r.dripBytes = 4096;
      r.dripMs = 20;
    }
    return r;
  });
  eng::testing::TempDir dir("plumora-bench-http");
  eng::Http http;

  run(
      "machine files, 4 at a time", http,
      [&](int& finished) {
        auto next = std::make_shared<int>(0);
        auto one = std::make_shared<std::function<void()>>();
        *one = [&, next, one] {
          const int i = (*next)++;
          if (i >= 39) return;
          http.download(server.url("/f" + std::to_string(i)), dir.file("f" + std::to_string(i)),
                        [&, one](const eng::HttpResult&) {
                          ++finished;
                          (*one)();
                        });
        };
        for (int k = 0; k < 4; ++k) (*one)();
      },
      39);
  run(
      "endless body, cut at the 4 MB default", http,
      [&](int& finished) { http.get(server.url("/endless"), [&](const eng::HttpResult&) { ++finished; }); }, 1);
  run(
      "endless body, cut at 2 MB", http,
      [&](int& finished) {
        eng::HttpOptions o = http.defaults();
        o.maxBytes = 2 << 20;
        http.get(
            server.url("/endless"), [&](const eng::HttpResult&) { ++finished; }, o);
      },
      1);
  run(
      "endless download, cut at 4 MB", http,
      [&](int& finished) {
        http.download(server.url("/endless"), dir.file("endless"), [&](const eng::HttpResult&) { ++finished; });
      },
      1);
  run(
      "dripped body", http,
      [&](int& finished) { http.get(server.url("/drip"), [&](const eng::HttpResult&) { ++finished; }); }, 1);
  return 0;
}
