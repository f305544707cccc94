// Frame times of the real game, screen by screen, on the software renderer at 1365×768:
// a headless game taken through its screens with every frame drawn, as a window would.
// Per screen: p50, p95, p99 and max of the whole frame, the medians of its three parts
// (update: the engine's step, less any wait for the frame's due time; draw: the display
// tree into the back buffer; present: showing it), the p99 of the draw alone and that of
// the frame's time on the processor (on a busy machine, what a frame waited for another
// task to yield shows as the difference from the p99 of the whole frame). Each
// figure is the median over the runs (default 3; the first argument sets it; "stepped"
// after it turns anti-aliasing off, "objects" adds, for each screen over the goal (over N ms
// with "objects=N"), where its draw time goes by kind of object and what its slowest frame
// did, "paced" runs the frames at 60 a second as a window does, so that work behind the
// frame thread, such as decoding pictures ahead, has the time between frames that it has on
// a device). Goal: every screen's p99 at most 8 ms. Screens the game does not have yet are listed as skipped.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/scene_names.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/testing.h"
#include "scenes/bonus_hidden_item.h"
#include "scenes/lobby.h"
#include "scenes/play.h"
#include "slots/rules/grid.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

/// This thread's processor time: a frame waiting on the disk or the scheduler shows apart.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Samples {
  std::vector<double> total, update, draw, present, cpu;
};

struct Figures {
  double p50 = 0, p95 = 0, p99 = 0, max = 0, update = 0, draw = 0, present = 0, drawP99 = 0, cpuP99 = 0;
  int frames = 0;
};

Figures figures(const Samples& s) {
  Figures f;
  f.p50 = percentile(s.total, 0.5);
  f.p95 = percentile(s.total, 0.95);
  f.p99 = percentile(s.total, 0.99);
  f.max = s.total.empty() ? 0 : *std::max_element(s.total.begin(), s.total.end());
  f.update = percentile(s.update, 0.5);
  f.draw = percentile(s.draw, 0.5);
  f.drawP99 = percentile(s.draw, 0.99);
  f.cpuP99 = percentile(s.cpu, 0.99);
  f.present = percentile(s.present, 0.5);
  f.frames = static_cast<int>(s.total.size());
  return f;
}

plumora::rules::Grid grid(std::vector<int> ids) { return plumora::rules::Grid::fromList(ids); }
constexpr int kScatter = 10, kBonus = 12;
plumora::rules::Grid losingGrid() { return grid({1, 2, 3, 4, 5, 4, 1, 2, 3, 4, 5, 4, 1, 2, 3}); }
plumora::rules::Grid lineWinGrid() { return grid({2, 1, 3, 4, 1, 5, 2, 1, 3, 4, 5, 4, 2, 3, 2}); }
plumora::rules::Grid bigWinGrid() { return grid({2, 9, 3, 4, 9, 5, 2, 9, 3, 4, 9, 5, 2, 9, 3}); }
plumora::rules::Grid freeSpinGrid() { return grid({9, kScatter, 3, 9, kScatter, 5, 9, kScatter, 3, 4, 5, 4, 2, 3, 2}); }
plumora::rules::Grid bonusGrid() { return grid({1, kBonus, 3, 4, 5, 4, 1, kBonus, 3, 4, 5, 4, 1, kBonus, 3}); }

/// One run: a fresh game and documents folder, every screen measured in turn.
class Run {
public:
  /// Headless, but saving as the game does: records are written off the frame.
  static eng::EngineConfig gameConfig(bool paced) {
    eng::EngineConfig c = eng::testing::headlessConfig("", PLUMORA_TEST_RESOURCES);
    c.backgroundWrites = true;
    c.realtime = paced;
    return c;
  }

  Run(bool antiAlias, bool profile, bool paced) : te(gameConfig(paced)), profile(profile) {
    const std::string settings = te.docs.file("settings.json");
    std::ofstream(settings) << R"({"gameURL": "http://127.0.0.1:1/plumoraslots/"})";
    game = std::make_unique<plumora::Game>(*te.engine, plumora::GameOptions{settings});
    game->scriptedDraws = true;
    te.engine->display().setAntiAlias(antiAlias);
  }
  ~Run() { game.reset(); }

  /// Frames until done() or limit frames, each drawn and presented; the samples go to screen.
  void measure(const std::string& screen, int limit, const std::function<bool()>& done = {}) {
    order(screen);
    Samples& s = samples[screen];
    eng::Display& d = te.engine->display();
    eng::DrawProfile frame;
    // At least one frame: a transition asked for starts on the next one.
    for (int i = 0; i < limit && !(i > 0 && done && done()); ++i) {
      frame.clear();
      if (profile) d.setDrawProfile(&frame);
      const double cpu0 = threadCpuMs();
      const auto t0 = Clock::now();
      te.engine->stepFrame();
      const auto t1 = Clock::now();
      const double updateCpu = threadCpuMs() - cpu0;
      const double drawCpu0 = threadCpuMs();
      d.draw();
      const auto t2 = Clock::now();
      const double drawCpu = threadCpuMs() - drawCpu0;
      d.present();
      // Sleeping until a frame is due (game time held to the wall clock while transfers
      // are in flight) is a window's vsync wait, not the frame's work.
      const double update = std::chrono::duration<double, std::milli>(t1 - t0).count() - te.engine->lastPaceWaitMs();
      const double draw = std::chrono::duration<double, std::milli>(t2 - t1).count();
      const double present = msSince(t2);
      s.update.push_back(update);
      s.draw.push_back(draw);
      s.present.push_back(present);
      s.total.push_back(update + draw + present);
      s.cpu.push_back(threadCpuMs() - cpu0);
      d.setDrawProfile(nullptr);
      for (const auto& [what, c] : frame) {
        costs[screen][what].count += c.count;
        costs[screen][what].ms += c.ms;
      }
      if (profile && update + draw + present > slowest[screen].ms)
        slowest[screen] = {update, updateCpu, draw, drawCpu, frame};
    }
  }
  /// Frames for about ms of game time.
  void measureMs(const std::string& screen, double ms) { measure(screen, static_cast<int>(ms * 60 / 1000) + 1); }

  /// Taps spin with the next grid scripted when it can be (else the draw decides).
  bool spin(const plumora::rules::Grid& g, bool mustLand = false) {
    if (!game->play->scriptNextSpin(g) && mustLand) return false;
    return tapMiddle("spinButton") && game->play->slotM->isSpinning;
  }
  /// A touch at the object's middle, as a finger gives it.
  bool tapMiddle(const std::string& name) {
    auto obj = te.driver.find(name);
    if (!obj || !obj->isShownOnScreen()) return false;
    const eng::Bounds b = obj->contentBounds();
    te.driver.tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    return true;
  }

  /// spin(), retried for a few seconds while the game still presents the last one.
  bool spinSoon(const plumora::rules::Grid& g, bool mustLand = false) {
    for (int tries = 0; tries < 20; ++tries) {
      if (spin(g, mustLand)) return true;
      // A dialog the queue brought up (a level reached, say) is closed as the player would.
      if (auto host = game->dialogs.openQueueHost()) host->closeDialog(true);
      te.driver.advance(300);
    }
    return false;
  }
  bool spinning() const { return game->play->slotM->isSpinning; }
  std::string overlay() const { return te.engine->scenes().overlayName(); }

  void all() {
    game->start();
    measureMs("splash", plumora::Game::kSplashMs + 200);
    // A new player's start dialogs come up in the lobby.
    measureMs("dialog (start queue)", 1500);
    for (int i = 0; i < 10; ++i) {
      auto host = game->dialogs.openQueueHost();
      if (!host) break;
      host->closeDialog(true);
      te.driver.advance(800);
    }
    te.driver.advance(6000);  // tiles and badges in
    measureMs("lobby idle", 3000);
    te.driver.drag("machine:cupcakeCarnage", -600, 0);
    measureMs("lobby scrolling", 1500);
    te.driver.drag("machine:cupcakeCarnage", 2000, 0);
    te.driver.advance(2000);
    if (auto tile = game->menu.tile("theHorror")) {
      plumora::lobby::showDownloadPanel(game->lobbyServices(), tile);
      measureMs("lobby downloading", 2000);
    }
    if (game->dialogs.hasTemplate(plumora::DialogType::showPiggy) &&
        game->dialogs.append(plumora::DialogEntry{plumora::ShowPiggyDialog{}})) {
      game->dialogs.processDialogs();
      measureMs("piggy", 1500);
      if (auto host = game->dialogs.openQueueHost()) host->closeDialog(true);
      te.driver.advance(800);
    } else {
      skipped.push_back("piggy (no piggy bank screen yet)");
    }
    if (game->dialogs.hasTemplate(plumora::DialogType::dailySpin) &&
        game->dialogs.append(plumora::DialogEntry{plumora::DailySpinDialog{}})) {
      game->dialogs.processDialogs();
      measureMs("wheel", 2500);
      if (auto host = game->dialogs.openQueueHost()) host->closeDialog(true);
      te.driver.advance(800);
    } else {
      skipped.push_back("wheel (no wheel screen yet)");
    }

    if (game->shop.newShop()) {
      measureMs("shop", 1500);
      game->shop.closeShop(false);
      te.driver.advance(800);
    } else {
      skipped.push_back("shop (it did not open)");
    }

    plumora::lobby::openMachine(game->lobbyServices(), "cupcakeCarnage");
    measure("fade lobby -> play", 240, [&] { return !te.engine->scenes().transitioning(); });
    te.driver.advance(1600);
    measureMs("play idle", 3000);
    if (tapMiddle("payTableButton")) {
      measureMs("pay table", 2000);
      te.driver.advance(500);
      tapMiddle("payTable.close");
      te.driver.advance(1000);
    }

    if (spin(losingGrid())) measure("spinning", 400, [&] { return !spinning(); });
    te.driver.advance(500);
    if (spin(lineWinGrid())) {
      te.driver.frames(400 / 16);
      while (spinning()) te.driver.frames(1);
      measureMs("line wins", 3000);
    }
    te.driver.advance(1000);
    if (spin(bigWinGrid())) {
      while (spinning()) te.driver.frames(1);
      measureMs("big win", 7500);
    }
    te.driver.advance(1500);
    te.driver.advance(1000);
    bool bonusSpin = spinSoon(bonusGrid(), true);
    if (!bonusSpin) std::fprintf(stderr, "the bonus spin did not start\n");
    if (bonusSpin) {
      while (spinning()) te.driver.frames(1);
      te.driver.advance(500);
      measure("fade to bonus game", 240, [&] { return overlay() == plumora::sceneNames::hiddenItem; });
      measure("fade to bonus game", 60, [&] { return !te.engine->scenes().transitioning(); });
      for (int guard = 0; guard < 40 && !overlay().empty(); ++guard) {
        auto* bonus =
            dynamic_cast<plumora::HiddenItemBonus*>(te.engine->scenes().scene(plumora::HiddenItemBonus::kName));
        if (bonus && bonus->pickAllowed())
          for (size_t k = 0; k < bonus->cells().size(); ++k)
            if (!bonus->cells()[k].done) {
              te.driver.tap("bonus.cell." + std::to_string(k + 1));
              break;
            }
        measureMs("bonus game", 700);
      }
      te.driver.advance(9000);
    }
    if (spinSoon(freeSpinGrid(), true)) {
      while (spinning()) te.driver.frames(1);
      measureMs("free spins award", 2500);
      te.driver.advance(500);
      for (int i = 0; i < 3 && spinSoon(losingGrid()); ++i) {
        measure("free spins", 400, [&] { return !spinning(); });
        te.driver.advance(600);
      }
      if (!samples.count("free spins")) skipped.push_back("free spins (the spin after the award did not start)");
    }
    // Home as the menu button leaves (the way through the reset scene).
    te.engine->scenes().gotoScene(plumora::sceneNames::reset);
    measure("fade play -> lobby", 240,
            [&] { return !te.engine->scenes().transitioning() && te.engine->scenes().currentSceneName() == "menu"; });
    te.driver.advance(1000);
    measureMs("lobby after play", 2000);
  }

  void order(const std::string& screen) {
    if (std::find(screens.begin(), screens.end(), screen) == screens.end()) screens.push_back(screen);
  }

  eng::testing::TestEngine te;
  bool profile;
  std::unique_ptr<plumora::Game> game;
  std::map<std::string, eng::DrawProfile> costs;
  /// Per screen, its slowest frame: update, draw and the objects drawn in it.
  struct Slowest {
    double update = 0, updateCpu = 0, draw = 0, drawCpu = 0;
    eng::DrawProfile objects;
    double ms = 0;
    Slowest() = default;
    Slowest(double u, double uc, double dr, double dc, eng::DrawProfile o)
        : update(u), updateCpu(uc), draw(dr), drawCpu(dc), objects(std::move(o)), ms(u + dr) {}
  };
  std::map<std::string, Slowest> slowest;
  std::vector<std::string> screens;
  std::map<std::string, Samples> samples;
  std::vector<std::string> skipped;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  bool antiAlias = true, profile = false, paced = false;
  double listOver = 8;  // the screens whose objects are listed: p99 over this
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    antiAlias = antiAlias && arg != "stepped";  // to tell its cost apart
    if (arg == "objects" || arg.rfind("objects=", 0) == 0) {
      profile = true;
      if (arg.size() > 8) listOver = std::atof(arg.c_str() + 8);
    }
    paced = paced || arg == "paced";
  }
  std::map<std::string, eng::DrawProfile> costs;
  std::map<std::string, Run::Slowest> slowest;
  std::vector<std::string> screens, skipped;
  std::map<std::string, std::vector<Figures>> per;
  for (int r = 0; r < runs; ++r) {
    Run run(antiAlias, profile, paced);
    run.all();
    slowest = run.slowest;
    for (auto& [screen, p] : run.costs)
      for (auto& [what, c] : p) {
        costs[screen][what].count += c.count;
        costs[screen][what].ms += c.ms;
      }
    for (const auto& s : run.screens) {
      if (std::find(screens.begin(), screens.end(), s) == screens.end()) screens.push_back(s);
      per[s].push_back(figures(run.samples[s]));
    }
    skipped = run.skipped;
  }
  auto median = [](std::vector<Figures> v, double Figures::*field) {
    std::vector<double> x;
    for (const auto& f : v) x.push_back(f.*field);
    return percentile(x, 0.5);
  };
  std::printf("Frames per screen, software renderer, 1365 x 768, anti-aliasing %s, %s, median of %d runs (ms)\n",
              antiAlias ? "on" : "off", paced ? "paced at 60 a second" : "back to back", runs);
  std::printf("%-22s %6s %7s %7s %7s %7s   %7s %7s %7s %8s %8s\n", "screen", "frames", "p50", "p95", "p99", "max",
              "update", "draw", "present", "draw p99", "cpu p99");
  for (const auto& s : screens) {
    const auto& v = per[s];
    std::printf("%-22s %6d %7.2f %7.2f %7.2f %7.2f   %7.3f %7.2f %7.3f %8.2f %8.2f%s\n", s.c_str(), v.front().frames,
                median(v, &Figures::p50), median(v, &Figures::p95), median(v, &Figures::p99), median(v, &Figures::max),
                median(v, &Figures::update), median(v, &Figures::draw), median(v, &Figures::present),
                median(v, &Figures::drawP99), median(v, &Figures::cpuP99),
                median(v, &Figures::p99) > 8 ? "   over 8 ms" : "");
  }
  for (const auto& s : skipped) std::printf("skipped: %s\n", s.c_str());
  if (profile) {
    std::printf("\nDraw time by object, screens over %g ms: ms per frame (draws per frame), the 12 costliest\n",
                listOver);
    for (const auto& s : screens) {
      if (median(per[s], &Figures::p99) <= listOver) continue;
      const double frames = runs * double(per[s].front().frames);
      std::vector<std::pair<std::string, eng::DrawCost>> top(costs[s].begin(), costs[s].end());
      std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
      double all = 0;
      for (const auto& t : top) all += t.second.ms;
      std::printf("%s: %.2f ms a frame in objects\n", s.c_str(), all / frames);
      for (size_t i = 0; i < top.size() && i < 12; ++i)
        std::printf("  %7.3f (%5.1f)  %s\n", top[i].second.ms / frames, top[i].second.count / frames,
                    top[i].first.c_str());
      const Run::Slowest& w = slowest[s];
      std::vector<std::pair<std::string, eng::DrawCost>> worst(w.objects.begin(), w.objects.end());
      std::sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
      std::printf(
          "  slowest frame of the last run: update %.2f (on the processor %.2f), draw %.2f (on the processor %.2f) ms; "
          "in it:\n",
          w.update, w.updateCpu, w.draw, w.drawCpu);
      for (size_t i = 0; i < worst.size() && i < 5; ++i)
        std::printf("  %7.3f (%3d)  %s\n", worst[i].second.ms, worst[i].second.count, worst[i].first.c_str());
    }
  }
  return 0;
}
