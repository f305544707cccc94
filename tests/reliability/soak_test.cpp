// A long headless run across the machines: at the end the ledger balances, and back in
// the lobby, and on the first machine, the game holds as many display objects, frame
// listeners, timers, tweens and model listeners as it did there after the warm-up, or fewer
// (what a screen shows varies a little with the level and the bonus due; nothing may pile up
// spin after spin). The resident memory and the heap in use at the warm-up and at the end are
// printed, not checked.
//   PLUMORA_SOAK_SPINS=100000 build/tests/test_reliability --gtest_filter=Soak.*
#include <gtest/gtest.h>
#include <malloc.h>

#include <fstream>
#include <string>

#include "platform/analytics.h"
#include "tests/support/played_run.h"

namespace plumora::testing {
namespace {

struct Held {
  int objects = 0, frameListeners = 0, timers = 0, tweens = 0;
  size_t modelListeners = 0;
  bool operator==(const Held&) const = default;
  bool within(const Held& o) const {
    return objects <= o.objects && frameListeners <= o.frameListeners && timers <= o.timers && tweens <= o.tweens &&
           modelListeners <= o.modelListeners;
  }
};

std::ostream& operator<<(std::ostream& out, const Held& h) {
  return out << h.objects << " objects, " << h.frameListeners << " frame listeners, " << h.timers << " timers, "
             << h.tweens << " tweens, " << h.modelListeners << " model listeners";
}

int objectsUnder(const eng::DisplayObject& obj) {
  int n = 1;
  if (const auto* group = dynamic_cast<const eng::Group*>(&obj))
    for (const auto& child : group->children())
      if (child) n += objectsUnder(*child);
  return n;
}

Held held(PlayedRun& run) {
  eng::Engine& e = run.engine;
  const PlayerModel& m = run.game->model;
  return {objectsUnder(*e.display().stage()) + objectsUnder(*e.display().systemLayer()), e.runtime().enterFrameCount(),
          e.timers().count(), e.tweens().count(),
          m.coinsChanged.listenerCount() + m.freeSpinsChanged.listenerCount() + m.levelUp.listenerCount() +
              m.levelProgress.listenerCount() + m.piggyChanged.listenerCount()};
}

long residentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

/// The resident memory once the allocator has handed its free pages back: what the game
/// holds, without what malloc keeps for later.
long trimmedResidentKb() {
  ::malloc_trim(0);
  return residentKb();
}

/// Bytes the allocator has handed out and not had back (what the run holds, apart from
/// what the allocator keeps for reuse).
size_t heapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

/// On the first machine, settled, with nothing spinning.
void settleInPlay(PlayedRun& run) {
  run.visitLobby();
  run.open(kMachines[0]);
  run.driver.advance(3000);
}

/// In the lobby with its transitions and dialogs done.
void settleInLobby(PlayedRun& run) {
  run.visitLobby();
  run.driver.advance(3000);
}

TEST(Soak, ALongRunBalancesAndNothingPilesUpInTheLobby) {
  const char* env = std::getenv("PLUMORA_SOAK_SPINS");
  const int spins = env ? std::max(400, std::atoi(env)) : 400;
  const int warmUp = std::max(200, spins / 20);
  eng::testing::TempDir docs;
  Held atWarmUp, atEnd, inPlayAtWarmUp, inPlayAtEnd;
  long kbAtWarmUp = 0, kbAtEnd = 0, trimmedAtWarmUp = 0, trimmedAtEnd = 0;
  size_t heapAtWarmUp = 0, heapAtEnd = 0;
  {
    PlayedRun run(docs.path(), 31337);
    run.play(warmUp, 100);
    settleInPlay(run);
    inPlayAtWarmUp = held(run);
    run.goHome();
    settleInLobby(run);
    atWarmUp = held(run);
    kbAtWarmUp = residentKb();
    heapAtWarmUp = heapInUse();
    trimmedAtWarmUp = trimmedResidentKb();
    // In stages, each with a line of figures, so that a long run shows how it goes.
    for (int stage = warmUp; stage < spins;) {
      stage = std::min(spins, stage + 10000);
      run.play(stage, 100);
      std::printf("soak: %d spins, resident %ld kB, heap in use %zu kB, ledger %s\n", run.seen.spins, residentKb(),
                  heapInUse() / 1024, run.game->model.ledger().balances() ? "balances" : "does not balance");
      std::fflush(stdout);
    }
    settleInPlay(run);
    inPlayAtEnd = held(run);
    run.goHome();
    settleInLobby(run);
    atEnd = held(run);
    kbAtEnd = residentKb();
    heapAtEnd = heapInUse();
    trimmedAtEnd = trimmedResidentKb();
    const Ledger& ledger = run.game->model.ledger();
    EXPECT_TRUE(ledger.balances()) << ledger.toJson().dump();
    run.engine.files().flush();
    EXPECT_EQ(run.engine.files().readJson("gameSave.json")->at("coins").get<int64_t>(), ledger.balance);
    std::ostringstream figures;
    figures << "soak: " << run.seen.spins << " spins; resident " << kbAtWarmUp << " kB after " << warmUp << " spins, "
            << kbAtEnd << " kB at the end (" << (kbAtEnd - kbAtWarmUp) * 100.0 / double(kbAtWarmUp)
            << " %); heap in use " << heapAtWarmUp / 1024 << " kB, " << heapAtEnd / 1024 << " kB ("
            << (double(heapAtEnd) - double(heapAtWarmUp)) * 100.0 / double(heapAtWarmUp)
            << " %); resident with the allocator's free pages given back " << trimmedAtWarmUp << " kB, " << trimmedAtEnd
            << " kB (" << (trimmedAtEnd - trimmedAtWarmUp) * 100.0 / double(trimmedAtWarmUp)
            << " %); in the lobby: " << atEnd << "; on " << kMachines[0] << ": " << inPlayAtEnd << " ("
            << inPlayAtWarmUp << " after the warm-up); ledger " << ledger.start << " -> " << ledger.balance << "\n";
    std::fputs(figures.str().c_str(), stdout);
  }
  EXPECT_TRUE(atEnd.within(atWarmUp)) << "lobby after the warm-up: " << atWarmUp << "\nat the end: " << atEnd;
  EXPECT_TRUE(inPlayAtEnd.within(inPlayAtWarmUp))
      << "machine after the warm-up: " << inPlayAtWarmUp << "\nat the end: " << inPlayAtEnd;
}

TEST(Soak, AnalyticsKeepsTheLatestEventsAndExactCountsInMemory) {
  eng::testing::TestEngine t;
  Analytics analytics(*t);
  const size_t kept = AnalyticsLimits{}.recentEvents;
  const int events = 20 * static_cast<int>(kept);
  for (int i = 0; i < events; ++i) analytics.designEvent(i % 2 ? "slots:spins" : "slots:bet", i);
  EXPECT_EQ(analytics.count("slots:spins"), events / 2);
  EXPECT_EQ(analytics.count("slots:bet"), events / 2);
  EXPECT_EQ(analytics.events().size(), kept);
  EXPECT_EQ(analytics.events().back().value("value", 0.0), events - 1);
}

}  // namespace
}  // namespace plumora::testing
