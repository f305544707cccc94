// What the analytics layer costs over a long offline run: resident memory and the
// queue on disk after every 50,000 events (about the events of 10,000 spins), and
// how long recording one takes. Prints figures; asserts nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/testing.h"
#include "platform/analytics.h"

namespace {

long residentKB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

uintmax_t folderBytes(const std::filesystem::path& dir) {
  uintmax_t total = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) total += entry.file_size(ec);
  return total;
}

std::filesystem::path scratch() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "plumora-analytics-bench-XXXXXX").string();
  return ::mkdtemp(tmpl.data());
}

void LongRunOffline(benchmark::State& state) {
  const auto docs = scratch();
  {
    eng::Engine engine(eng::testing::headlessConfig(docs.string()));
    plumora::Analytics analytics(engine);
    analytics.start("1.09A", "bench-device", "");
    const long startKB = residentKB();
    int64_t n = 0;
    for (auto _ : state) {
      analytics.designEvent(n % 3 ? "slots:bet" : "Machines:cupcakeCarnage:spins", static_cast<double>(n));
      if (++n % 50000 == 0) {
        engine.files().flush();
        std::printf("%8lld events: resident +%ld KB, queue %zu segments, %ju KB on disk\n", static_cast<long long>(n),
                    residentKB() - startKB, analytics.queuedSegments(),
                    folderBytes(docs / plumora::Analytics::kQueueDir) / 1024);
      }
    }
  }
  std::filesystem::remove_all(docs);
}
BENCHMARK(LongRunOffline)->Iterations(300000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
