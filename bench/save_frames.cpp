// Frames that save: a headless game plays 100 spins on one machine (the bot answers
// the dialogs), and every frame's logic step is timed on the wall clock, once with
// the records written on the frame (fsync and all) and once by the writer thread,
// each on an idle disk and while another thread keeps the same disk busy with
// large fsynced writes. Prints p50, p99 and the longest frame, and the writes made.
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Another program writing to the same disk: 8 MB at a time, each fsynced.
class DiskLoad {
public:
  explicit DiskLoad(const std::string& dir) : path_(dir + "/load.bin") {
    thread_ = std::thread([this] {
      const std::string block(8 << 20, 'x');
      while (!stop_) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        if (::write(fd, block.data(), block.size()) < 0) break;
        ::fsync(fd);
        ::close(fd);
      }
    });
  }
  ~DiskLoad() {
    stop_ = true;
    thread_.join();
    ::unlink(path_.c_str());
  }

private:
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Figures {
  double p50 = 0, p99 = 0, longest = 0;
  int spins = 0, backgroundWrites = 0;
  int64_t coins = 0;
};

Figures run(bool background, bool loaded) {
  eng::testing::TempDir docs("plumora-bench");
  std::unique_ptr<DiskLoad> load;
  if (loaded) load = std::make_unique<DiskLoad>(docs.path());
  eng::EngineConfig c = eng::testing::headlessConfig(docs.path(), PLUMORA_TEST_RESOURCES);
  c.backgroundWrites = background;
  eng::Engine engine(c);
  eng::Driver driver(engine);
  const std::string settings = docs.file("bench-settings.json");
  std::ofstream(settings) << R"({"gameURL": "http://127.0.0.1:1/plumoraslots/"})";
  Figures f;
  {
    plumora::Game game(engine, plumora::GameOptions{settings});
    game.start();
    driver.advance(2500);
    game.selection.select(game.machines, "cupcakeCarnage");
    engine.scenes().gotoScene("play");
    driver.advance(1600);
    std::vector<double> frames;
    const char* buttons[] = {"levelUp.collect", "newGame.ok", "rate.later", "fbLogin.close", "piggyIntro.bg"};
    for (int frame = 0; frame < 100 * 400 && f.spins < 100; ++frame) {
      // A frame is the input it handles (a tap that spins saves there) and its step.
      const auto t0 = Clock::now();
      if (frame % 10 == 0) {
        if (engine.alerts().count() > 0) driver.alert("OK");
        for (const char* b : buttons)
          if (driver.find(b)) driver.tap(b);
        // A pick game: the next cell in turn (taps on uncovered ones change nothing).
        if (const std::string cell = "bonus.cell." + std::to_string(frame / 10 % 10 + 1); driver.find(cell))
          driver.tap(cell);
        auto spin = driver.find("spinButton");
        if (spin && spin->flag("enabled", true) && driver.tap("spinButton").ok) ++f.spins;
      }
      engine.stepFrame();
      frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    f.p50 = percentile(frames, 0.5);
    f.p99 = percentile(frames, 0.99);
    f.longest = *std::max_element(frames.begin(), frames.end());
    f.backgroundWrites = engine.files().backgroundWrites();
    f.coins = game.model.coins();
  }
  return f;
}

}  // namespace

int main() {
  std::printf("100 spins, logic step per frame (ms), software renderer not drawn\n");
  std::printf("%-28s %8s %8s %8s %8s\n", "saves", "p50", "p99", "longest", "spins");
  for (const bool loaded : {false, true})
    for (const bool background : {false, true}) {
      const Figures f = run(background, loaded);
      char label[64];
      std::snprintf(label, sizeof label, "%s, %s disk", background ? "writer thread" : "on the frame",
                    loaded ? "busy" : "idle");
      std::printf("%-28s %8.3f %8.3f %8.2f %8d  (balance %lld)\n", label, f.p50, f.p99, f.longest, f.spins,
                  static_cast<long long>(f.coins));
      if (background) std::printf("%-28s %d disk writes made (the rest coalesced)\n", "", f.backgroundWrites);
    }
  return 0;
}
