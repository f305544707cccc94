// Memory of a headless game that opens machine after machine: the resident size after
// start-up, after each machine (played a moment, then home), and the peak. The picture cache
// keeps what the screens in use show and drops the rest beyond its budget, so the figure
// should level off instead of climbing with every machine. Goal: under 120 MB after 10.
// Also the longest frame from the splash to the lobby, paced at 60 a second (its pictures
// are decoded meanwhile).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "app/scene_names.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/testing.h"
#include "scenes/lobby.h"

namespace {

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

double peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

}  // namespace

int main() {
  eng::testing::TestEngine te(PLUMORA_TEST_RESOURCES);
  const std::string settings = te.docs.file("settings.json");
  std::ofstream(settings) << R"({"gameURL": "http://127.0.0.1:1/plumoraslots/"})";
  plumora::Game game(*te.engine, plumora::GameOptions{settings});
  game.start();
  // Every frame drawn at 60 a second, as a window would: what is decoded ahead during the
  // splash has the time between frames it has on a device. The longest one until the lobby is in.
  double longest = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < int((plumora::Game::kSplashMs + 1500) * 60 / 1000); ++i) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(i) * 16667));
    const auto t0 = std::chrono::steady_clock::now();
    te.engine->stepFrame();
    te.engine->display().render();
    // Less any sleep that held game time to the wall clock while a transfer was in flight:
    // a window's vsync wait, not the frame's work.
    longest =
        std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() -
                              te.engine->lastPaceWaitMs());
  }
  std::printf("longest frame from the splash to the lobby: %.1f ms\n", longest);
  for (int i = 0; i < 10; ++i) {
    auto host = game.dialogs.openQueueHost();
    if (!host) break;
    host->closeDialog(true);
    te.driver.advance(800);
  }
  // The machines that live on the server as a finished download leaves them.
  for (const auto& m : game.machines) {
    const std::filesystem::path from =
        std::filesystem::path(PLUMORA_TEST_SERVER_CONTENT) / "plumoraslots/machines" / m.name;
    if (!m.filesOnServer.value_or(false) || !std::filesystem::exists(from)) continue;
    const auto to = std::filesystem::path(te.docs.path()) / "machines" / m.name;
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    game.model.setMachineDownloaded(m.name);
  }
  te.driver.advance(3000);
  std::printf("after start-up: %.1f MB resident\n", residentMb());
  int opened = 0;
  for (const auto& m : game.machines) {
    if (opened == 10) break;
    if (!plumora::lobby::openMachine(game.lobbyServices(), m.name)) continue;
    for (int i = 0; i < 150; ++i) {  // 2.5 s, drawn
      te.engine->stepFrame();
      te.engine->display().render();
    }
    if (te.engine->scenes().currentSceneName() != plumora::sceneNames::play) continue;
    ++opened;
    te.engine->scenes().gotoScene(plumora::sceneNames::reset);
    for (int i = 0; i < 120; ++i) {
      te.engine->stepFrame();
      te.engine->display().render();
    }
    std::printf("after %2d machines (%s): %.1f MB resident\n", opened, m.name.c_str(), residentMb());
  }
  std::printf("peak: %.1f MB resident after %d machines\n", peakMb(), opened);
  return 0;
}
