// Long unscripted runs played as a player would: every symbol drawn by weight,
// across three machines, with the dialogs, pick games and lobby bonuses that come
// up answered. At the end the run's ledger balances to the coin and agrees with
// the saved record; so does a run that is killed mid-play and launched again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/played_run.h"

namespace plumora::testing {
namespace {

int spinsFromEnv(int fallback) {
  const char* env = std::getenv("PLUMORA_LEDGER_SPINS");
  return env ? std::max(1, std::atoi(env)) : fallback;
}

/// start + Σ changes = balance, and the balance is what the saved record holds.
void expectBalanced(PlayedRun& run) {
  const Ledger& ledger = run.game->model.ledger();
  EXPECT_TRUE(ledger.balances()) << ledger.toJson().dump();
  const auto saved = run.engine.files().readJson("gameSave.json");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->at("coins").get<int64_t>(), ledger.balance) << ledger.toJson().dump();
  EXPECT_EQ(run.game->model.coins(), ledger.balance);
}

TEST(LedgerRun, TwoThousandSpinsOnThreeMachinesBalanceToTheCoin) {
  eng::testing::TempDir docs;
  PlayedRun run(docs.path(), 20261224);
  run.play(spinsFromEnv(2000), 700);
  const Seen& s = run.seen;
  EXPECT_EQ(s.spins, spinsFromEnv(2000));
  EXPECT_GT(s.bigWins, 0);
  EXPECT_GT(s.freeSpinAwards, 0);
  EXPECT_GT(s.bonusGames, 0);
  EXPECT_GT(s.levelUps, 0);
  EXPECT_GT(s.lobbyBonuses, 1);
  expectBalanced(run);
  // The script step writes the same ledger.
  const auto& byReason = run.game->model.ledger().byReason;
  for (const char* reason :
       {"stake", "lineWin", "bigWin", "bonusGame", "levelReward", "lobbyBonus", "rebasing", "purchase"})
    EXPECT_TRUE(byReason.count(reason)) << reason;
}

TEST(LedgerRun, AKilledRunRelaunchesFromAWholeRecordAndBalancesAgain) {
  eng::testing::TempDir docs;
  const std::string dir = docs.path();
  for (int kill = 0; kill < 3; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        PlayedRun run(dir, 1000 + kill);
        run.play(100000, 300);
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500 + 700 * kill));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

    eng::Files files(PLUMORA_TEST_RESOURCES, dir);
    const auto left = files.readJson("gameSave.json");
    ASSERT_TRUE(left && left->contains("coins")) << "the killed run left a whole record";
    PlayedRun again(dir, 77 + kill);
    EXPECT_EQ(again.game->model.ledger().start, left->at("coins").get<int64_t>());
    again.play(150, 75);
    expectBalanced(again);
  }
}

}  // namespace
}  // namespace plumora::testing
