// Load check of plumora-server on loopback: requests per second for the data
// type list and for a 100 KB machine file at 64 concurrent connections, kept
// alive and opened afresh per request. Each run is bounded in requests and
// time, so the program stops by itself. Prints figures; not a test.
#include "server/http_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kConnections = 64;
constexpr long kMaxRequests = 400000;
constexpr auto kMaxTime = std::chrono::seconds(4);
constexpr std::size_t kMachineFileBytes = 100 * 1024;

struct Figures {
  long requests = 0;
  long failures = 0;
  double seconds = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  double maxMs = 0;
  std::size_t bytes = 0;
};

Figures load(int port, const std::string& path, std::size_t expectedBytes, bool keepAlive) {
  std::atomic<long> issued{0};
  std::atomic<long> failures{0};
  std::atomic<std::size_t> bytes{0};
  std::vector<std::vector<double>> latencies(kConnections);
  const auto start = Clock::now();
  const auto deadline = start + kMaxTime;

  std::vector<std::thread> clients;
  for (int c = 0; c < kConnections; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(keepAlive);
      client.set_connection_timeout(5);
      client.set_read_timeout(5);
      auto& mine = latencies[c];
      while (Clock::now() < deadline && issued.fetch_add(1) < kMaxRequests) {
        const auto sent = Clock::now();
        auto reply = client.Get(path);
        const auto took = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (!reply || reply->status != 200 || reply->body.size() != expectedBytes) {
          failures.fetch_add(1);
          continue;
        }
        bytes.fetch_add(reply->body.size());
        mine.push_back(took);
      }
    });
  }
  for (auto& client : clients) client.join();

  Figures figures;
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (const auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
  std::sort(all.begin(), all.end());
  figures.requests = static_cast<long>(all.size());
  figures.failures = failures.load();
  figures.bytes = bytes.load();
  if (!all.empty()) {
    figures.p50Ms = all[all.size() / 2];
    figures.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    figures.maxMs = all.back();
  }
  return figures;
}

void print(const char* what, const char* mode, const Figures& f) {
  std::printf(
      "%-26s %-10s %9.0f req/s  %8.1f MB/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  "
      "(%ld ok, %ld failed, %.2f s)\n",
      what, mode, f.requests / f.seconds, f.bytes / f.seconds / 1e6, f.p50Ms, f.p99Ms, f.maxMs, f.requests, f.failures,
      f.seconds);
  std::fflush(stdout);
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "plumora-server-load-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path scratch = pattern;
  const fs::path content = scratch / "content";
  const std::string list =
      R"({"dataTypes":["products","remoteSale"],"dataVersions":{"products":1091,"remoteSale":1091}})";
  fs::create_directories(content / "plumoraslots/get/iOS/1.09/A");
  std::ofstream(content / "plumoraslots/get/iOS/1.09/A/dataTypes.json") << list;
  std::string picture(kMachineFileBytes, '\0');
  std::mt19937 random(7);
  for (auto& byte : picture) byte = static_cast<char>(random());
  fs::create_directories(content / "plumoraslots/machines/theHorror/images/layout");
  std::ofstream(content / "plumoraslots/machines/theHorror/images/layout/bg.png", std::ios::binary) << picture;

  {
    // Log lines are formatted and written as in service, to a sink that keeps nothing.
    FILE* devNull = std::fopen("/dev/null", "w");
    std::mutex logMutex;
    plumora::server::ServerConfig config;
    config.content = content;
    config.db = scratch / "records.db";
    config.threads = kConnections;
    config.log = [&](std::string_view line) {
      std::lock_guard lock(logMutex);
      std::fwrite(line.data(), 1, line.size(), devNull);
      std::fputc('\n', devNull);
    };
    plumora::server::PlumoraServer server(config);
    const int port = server.bind();
    std::thread serving([&] { server.run(); });

    std::printf(
        "plumora-server on 127.0.0.1:%d, %d client connections, %u cores; each run at most %ld "
        "requests or %lld s\n",
        port, kConnections, std::thread::hardware_concurrency(), kMaxRequests,
        static_cast<long long>(kMaxTime.count()));
    const std::string listPath = "/plumoraslots/get/iOS/1.09/A/dataTypes.json?&a=1700000000";
    const std::string filePath = "/plumoraslots/machines/theHorror/images/layout/bg.png";
    print("data type list", "keep-alive", load(port, listPath, list.size(), true));
    print("data type list", "new conn", load(port, listPath, list.size(), false));
    print("100 KB machine file", "keep-alive", load(port, filePath, picture.size(), true));
    print("100 KB machine file", "new conn", load(port, filePath, picture.size(), false));

    server.stop();
    serving.join();
    std::fclose(devNull);
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
