// The disk failing under a scripted run of play: the Nth write, fsync or rename on a file
// in the documents folder fails (EIO, ENOSPC, or a write taking half its bytes), for every
// N the run makes. The game plays on, shows the player nothing, and the records left are
// whole and the model's own: a failed write is made good by the writes after it.
// PLUMORA_FAULT_SPINS lengthens the scripted run (and so the sweep).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/reliability/file_faults.h"
#include "tests/support/played_run.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

int spinsFromEnv(int fallback) {
  const char* env = std::getenv("PLUMORA_FAULT_SPINS");
  return env ? std::max(1, std::atoi(env)) : fallback;
}

struct Outcome {
  int spins = 0;
  std::vector<std::string> alerts;
  int64_t injected = 0, calls = 0;
  std::string problem;  ///< empty when every record is whole and agrees with the model
};

/// The scripted run on a fresh folder under `plan` (its folder filled in here).
Outcome scriptedRun(faults::Plan plan, int spins) {
  eng::testing::TempDir temp;
  const fs::path docs = fs::canonical(temp.path());
  Outcome out;
  {
    plan.folder = docs.string();
    PlayedRun::writeSettings(docs.string());
    faults::arm(plan);
    PlayedRun run(docs.string(), 4242);
    run.play(spins, 8);
    run.engine.files().flush();
    out.injected = faults::injected();
    out.calls = faults::count(plan.call);
    faults::disarm();
    out.spins = run.seen.spins;
    out.alerts = run.seen.alerts;
    if (run.engine.alerts().active()) out.alerts.push_back(run.engine.alerts().activeAlert().title);
    const Ledger& ledger = run.game->model.ledger();
    if (!ledger.balances()) out.problem = "the ledger does not balance";
    // What a launch would read now: every record whole, the save the model's last.
    eng::Files files(PLUMORA_TEST_RESOURCES, docs);
    for (const auto& e : fs::directory_iterator(docs))
      if (e.path().extension() == ".json" && !files.readJson(e.path().filename().string()))
        out.problem += " " + e.path().filename().string() + " does not load;";
    const auto save = files.readJson("gameSave.json");
    if (!save || save->value("coins", int64_t(-1)) != ledger.balance)
      out.problem += " the saved balance is not the model's;";
    if (save && save->value("level", -1) != run.game->gameSave.level)
      out.problem += " the saved level is not the model's;";
  }
  return out;
}

TEST(IoFaultSweep, EveryFailedWriteFsyncOrRenameLeavesTheGamePlayingAndTheRecordsWhole) {
  const int spins = spinsFromEnv(3);
  struct Case {
    faults::Call call;
    faults::Fault fault;
    const char* name;
  };
  const Case cases[] = {
      {faults::Call::write, faults::Fault::error, "write EIO"},
      {faults::Call::write, faults::Fault::full, "write ENOSPC"},
      {faults::Call::write, faults::Fault::shortWrite, "short write"},
      {faults::Call::fsync, faults::Fault::error, "fsync EIO"},
      {faults::Call::rename, faults::Fault::error, "rename EIO"},
  };
  int runs = 0, hit = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome clean = scriptedRun({"", c.call, -1}, spins);
    ASSERT_EQ(clean.problem, "");
    ASSERT_GT(clean.calls, 0);
    // Writes coalesce on a busy disk, so a run makes about as many calls as the clean one.
    for (int64_t n = 0; n < clean.calls; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(clean.calls));
      const Outcome o = scriptedRun({"", c.call, n, c.fault}, spins);
      ++runs;
      hit += o.injected > 0 ? 1 : 0;
      EXPECT_EQ(o.spins, spins) << "the game stopped playing";
      EXPECT_EQ(o.alerts, clean.alerts) << "the player was told";
      EXPECT_EQ(o.problem, "");
    }
  }
  EXPECT_GT(hit, runs / 2) << "the faults missed the run's calls";
  std::printf("fault runs %d, runs the fault struck %d\n", runs, hit);
}

TEST(IoFaultSweep, ADiskThatStaysFullLosesNothingWholeAndTheGamePlaysOn) {
  const int spins = spinsFromEnv(3);
  for (const int64_t from : {0, 5, 20}) {
    SCOPED_TRACE("full from write " + std::to_string(from));
    eng::testing::TempDir temp;
    const fs::path docs = fs::canonical(temp.path());
    PlayedRun::writeSettings(docs.string());
    faults::arm({docs.string(), faults::Call::write, from, faults::Fault::full, true});
    {
      PlayedRun run(docs.string(), 77);
      run.play(spins, 8);
      run.engine.files().flush();
      EXPECT_EQ(run.seen.spins, spins);
      EXPECT_FALSE(run.engine.alerts().active());
      EXPECT_GT(faults::injected(), 0);
    }
    faults::disarm();
    eng::Files files(PLUMORA_TEST_RESOURCES, docs);
    for (const auto& e : fs::directory_iterator(docs)) {
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "a temporary was left";
      if (e.path().extension() == ".json") {
        EXPECT_TRUE(files.readJson(e.path().filename().string())) << e.path();
      }
    }
    // Space again: the next launch saves its whole state.
    PlayedRun again(docs.string(), 78);
    again.play(2, 8);
    again.engine.files().flush();
    const auto save = files.readJson("gameSave.json");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->at("coins").get<int64_t>(), again.game->model.ledger().balance);
  }
}

}  // namespace
}  // namespace plumora::testing
