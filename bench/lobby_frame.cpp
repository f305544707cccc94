// The lobby's frame cost in the software renderer at 1365×768: a headless game in
// the lobby with every tile, cover and badge in, measured at rest, while the row
// glides after a drag, during the lobby bonus's coin fountain and while a machine
// download panel is on a tile. Prints the logic step and the drawing separately,
// with the objects drawn and skipped. Goal: step + draw well under 16.7 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Figures {
  double stepMedian = 0, stepP95 = 0, drawMedian = 0, drawP95 = 0;
  int drawn = 0, skipped = 0;
};

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

Figures measure(eng::Engine& engine, int frames) {
  std::vector<double> step, draw;
  Figures f;
  for (int i = 0; i < frames; ++i) {
    auto t0 = Clock::now();
    engine.stepFrame();
    step.push_back(msSince(t0));
    t0 = Clock::now();
    engine.display().render();
    draw.push_back(msSince(t0));
    f.drawn = std::max(f.drawn, engine.display().lastDrawn());
    f.skipped = std::max(f.skipped, engine.display().lastSkipped());
  }
  f.stepMedian = percentile(step, 0.5);
  f.stepP95 = percentile(step, 0.95);
  f.drawMedian = percentile(draw, 0.5);
  f.drawP95 = percentile(draw, 0.95);
  return f;
}

void print(const char* what, const Figures& f) {
  std::printf("%-34s step %6.3f ms (p95 %6.3f)   draw %6.3f ms (p95 %6.3f)   objects drawn %4d, skipped %4d\n", what,
              f.stepMedian, f.stepP95, f.drawMedian, f.drawP95, f.drawn, f.skipped);
}

}  // namespace

int main() {
  eng::testing::TempDir docs("plumora-bench-lobby");
  eng::EngineConfig config = eng::testing::headlessConfig(docs.path(), PLUMORA_TEST_RESOURCES);
  config.deviceModel = "iPhone";
  eng::Engine engine(config);
  eng::Driver driver(engine);
  const std::string settings = docs.file("settings.json");
  std::FILE* out = std::fopen(settings.c_str(), "w");
  std::fputs("{\"gameURL\": \"http://127.0.0.1:1/plumoraslots/\"}", out);
  std::fclose(out);
  plumora::Game game(engine, plumora::GameOptions{settings});
  game.start();
  driver.advance(plumora::Game::kSplashMs + 600);
  // Close the start dialogs so the lobby itself is measured.
  for (int i = 0; i < 10; ++i) {
    auto host = game.dialogs.openQueueHost();
    if (!host) break;
    host->closeDialog(true);
    driver.advance(800);
  }
  driver.advance(9000);  // every tile and badge has come in

  std::printf("Lobby frame, software renderer, %d × %d\n", engine.display().pixelWidth(),
              engine.display().pixelHeight());
  print("at rest", measure(engine, 300));

  driver.drag("machine:cupcakeCarnage", -600, 0);
  print("gliding after a drag", measure(engine, 120));

  driver.tap("mainBonus");
  print("coin fountain (80 coins)", measure(engine, 90));

  driver.advance(3000);
  auto horror = game.menu.tile("theHorror");
  if (horror) plumora::lobby::showDownloadPanel(game.lobbyServices(), horror);
  print("download panel on a tile", measure(engine, 120));

  driver.drag("machine:theHorror", -4000, 0);
  driver.advance(3000);
  print("at the end of the row", measure(engine, 300));
  return 0;
}
