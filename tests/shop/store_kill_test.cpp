// Every purchase is paid exactly once, whatever stops the run: a run killed at each
// point of a purchase against the emulated store, then relaunched on the same files,
// and reports that come again, late or restored.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>

#include "app/game.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/testing.h"

namespace plumora::testing {
namespace {

// Checks payment across process deaths. A forked child opens the game on a directory, starts a
// purchase and kills itself at a chosen point; the parent then opens a second run on the same
// directory and compares balances. The two runs share only files, so what was not written before
// the kill is lost, and the relaunch must settle whatever the store still holds as unfinished. The
// later tests drive the emulated store's product list, sheet and consumption within a single live
// run.
constexpr int64_t kPromised = 2000000;
// Each run starts its clock here, so a relaunch begins at the same moment as the killed run did.
constexpr int64_t kLaunchTime = 1443870000;

/// One run of the game on `dir`, held before its lobby, with the emulated store.
struct StoreRun {
  explicit StoreRun(const std::string& dir, const std::string& device = "iPhone")
      : engine(config(dir, device)), driver(engine) {
    // For ".../docs" this is "docs-settings.json" beside the directory, not in it. The path passes
    // through `dir`, which must therefore exist already.
    const std::string settings = dir + "/../" + std::filesystem::path(dir).filename().string() + "-settings.json";
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // Game is given their path.
    std::ofstream(settings) << nlohmann::json{
        {"gameURL", "http://127.0.0.1:1/plumoraslots/"},
        {"store", "emulated"},
        {"emulatedStoreProductsMs",
         100}}.dump();
    game = std::make_unique<Game>(engine, GameOptions{settings});
    game->start();
    // Must come after start, which sets the timers, and before the clock moves, or the lobby could
    // open.
    game->registries.cancelAllTimers();  // no splash end, no lobby
    driver.advance(500);                 // the product list; what the store repeats is settled
  }
  // Static because it is called to initialise `engine`, before the other members exist.
  static eng::EngineConfig config(const std::string& dir, const std::string& device) {
    eng::EngineConfig c = eng::testing::headlessConfig(dir, PLUMORA_TEST_RESOURCES);
    c.clockStart = kLaunchTime;
    c.deviceModel = device;
    return c;
  }
  EmulatedStore& store() { return *game->emulatedStore; }
  /// The balance loaded at launch plus what this run was paid for purchases.
  int64_t startPlusPurchases() const {
    const auto& by = game->model.ledger().byReason;
    const auto it = by.find("purchase");
    // Counts only the "purchase" reason, so other income in the run cannot hide or imitate a
    // payment. With no such entry the result is the loaded balance.
    return game->model.ledger().start + (it == by.end() ? 0 : it->second);
  }

  // Declaration order matters: the driver is built on the engine, and the game, declared last, is
  // destroyed first while both still live.
  eng::Engine engine;
  eng::Driver driver;
  std::unique_ptr<Game> game;
};

// The points in the order a purchase passes them: sheet unanswered, answered with the clock not
// yet moved, credit saved from inside the coin event, and nothing left unfinished.
enum class KillAt { afterRequest, afterReport, afterCredit, afterFinish };

/// Runs a purchase in a child process and kills it at `at`; the balance before the purchase.
int64_t purchaseKilled(const std::string& dir, KillAt at) {
  // The child's memory is not visible to the parent after the fork, so the balance travels through
  // this file.
  const std::string before = dir + "/../before.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    StoreRun run(dir);
    Game& game = *run.game;
    // Puts the launch state on disk first, so the relaunch starts from the balance noted on the
    // next line even if nothing else is saved.
    game.engine.files().flush();
    std::ofstream(before) << game.model.coins() << "\n";
    auto sub = game.model.coinsChanged.subscribe([&](const CoinsChanged& e) {
      // Lets other coin changes and other kill points pass; only the purchase's own credit may end
      // the run here.
      if (e.reason != Reason::purchase || at != KillAt::afterCredit) return;
      game.engine.files().flush();  // the credit is saved; nothing is finished yet
      ::kill(::getpid(), SIGKILL);
    });
    // The callback is empty, so the payment cannot depend on anyone listening for the result.
    game.purchases.iapPurchase(game.purchases.packProduct(3), kPromised, {});
    run.driver.advance(50);
    if (at == KillAt::afterRequest) ::kill(::getpid(), SIGKILL);
    run.store().answer(SheetAnswer::buy);
    if (at == KillAt::afterReport) ::kill(::getpid(), SIGKILL);
    // Gives time for credit and finish. With afterCredit the handler has killed the process by the
    // end of this step.
    run.driver.advance(1000);
    // A purchase still open here means the last kill point was not reached. Exiting normally with
    // 3 lets the parent tell this from a kill, and _exit skips the test process's exit handlers.
    if (!run.store().unfinished().empty()) ::_exit(3);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed (" << WEXITSTATUS(status) << ")";
  int64_t coins = 0;
  // If the child never wrote the file, the read fails and the balance stays 0.
  std::ifstream(before) >> coins;
  return coins;
}

TEST(StoreKill, APurchaseKilledAtAnyPointIsPaidOnceOrNotAtAllAndTheLedgerBalances) {
  const struct {
    KillAt at;
    const char* what;
    // Serves as the number of credited purchases and as the factor on kPromised, so 0 expects the
    // old balance and 1 expects 2,000,000 more.
    int paid;
  } cases[] = {{KillAt::afterRequest, "after the request", 0},
               {KillAt::afterReport, "after the store's report", 1},
               {KillAt::afterCredit, "after the credit is saved", 1},
               {KillAt::afterFinish, "after the finish", 1}};
  for (const auto& c : cases) {
    eng::testing::TempDir base;
    const std::string dir = base.path() + "/docs";
    std::filesystem::create_directories(dir);
    const int64_t before = purchaseKilled(dir, c.at);

    StoreRun again(dir);
    again.driver.advance(1000);
    EXPECT_EQ(again.game->gameSave.creditedPurchases.size(), static_cast<size_t>(c.paid)) << c.what;
    // The sum holds wherever the credit fell: before the kill it is part of the loaded start,
    // after the relaunch it is in the ledger under "purchase".
    EXPECT_EQ(again.startPlusPurchases(), before + c.paid * kPromised) << c.what;
    EXPECT_TRUE(again.store().unfinished().empty()) << c.what << ": finished once paid";
    const auto& ledger = again.game->model.ledger();
    // Start plus every booked reason must equal the balance, so coins that bypass the ledger show
    // up here.
    int64_t sum = ledger.start;
    for (const auto& [reason, amount] : ledger.byReason) sum += amount;
    EXPECT_EQ(sum, again.game->model.coins()) << c.what;
  }
}

TEST(StoreKill, RepeatedLateAndRestoredReportsPayNothingMore) {
  eng::testing::TempDir base;
  const std::string dir = base.path() + "/docs";
  std::filesystem::create_directories(dir);
  const int64_t before = purchaseKilled(dir, KillAt::afterFinish);
  const int64_t paid = before + kPromised;

  // The store reports a finished transaction once more (its file says it is unfinished).
  {
    // Edits the store's file while no game is running, and the block ends before the next run
    // opens the directory.
    eng::Files files(PLUMORA_TEST_RESOURCES, dir);
    auto state = *files.readJson(EmulatedStoreConfig::kFile);
    // The next line takes the first history entry, so the test must stop if there is none.
    ASSERT_EQ(state["history"].size(), 1u);
    state["unfinished"].push_back(state["history"][0]);
    files.writeJsonAtomic(EmulatedStoreConfig::kFile, state);
  }
  {
    StoreRun repeated(dir);
    repeated.driver.advance(1000);
    EXPECT_EQ(repeated.startPlusPurchases(), paid) << "a repeated report";
    EXPECT_TRUE(repeated.store().unfinished().empty()) << "finished without credit";

    // Restore: consumables are not paid again.
    repeated.game->purchases.restore();
    repeated.driver.advance(1000);
    EXPECT_EQ(repeated.startPlusPurchases(), paid) << "a restored report";
    EXPECT_EQ(repeated.game->gameSave.creditedPurchases.size(), 1u);

    // A purchase whose screen went away before the report is paid all the same, once.
    bool told = false;
    // A new transaction, unlike the repeated ones, so it must pay: the total becomes the earlier
    // balance plus 2,105,000.
    repeated.game->purchases.iapPurchase(repeated.game->purchases.packProduct(5), 105000,
                                         [&told](const Bought&) { told = true; });
    repeated.driver.advance(50);
    ASSERT_TRUE(repeated.store().sheetOpen());
    repeated.store().answer(SheetAnswer::buy);
    repeated.driver.advance(1000);
    EXPECT_TRUE(told);
    EXPECT_EQ(repeated.startPlusPurchases(), paid + 105000);
    EXPECT_EQ(repeated.game->gameSave.creditedPurchases.size(), 2u);
  }
}

TEST(EmulatedStore, ProductsArriveLateNeverOrWithoutSomeAndTheSheetCanBeCancelledOrFail) {
  eng::testing::TempDir base;
  const std::string dir = base.path() + "/docs";
  std::filesystem::create_directories(dir);
  StoreRun run(dir);
  EmulatedStore& store = run.store();
  Purchases& purchases = run.game->purchases;
  EXPECT_EQ(store.requested().size(), 6u);
  EXPECT_EQ(purchases.packPrice(4), "$0.99");

  store.config().missing = {".piggy"};
  // With a delay of 1,000 ms, the check at 500 ms still sees the old list and the one at 1,100 ms
  // sees the new.
  store.config().productsMs = 1000;
  purchases.createStore();
  run.driver.advance(500);
  EXPECT_EQ(purchases.packPrice(1), "$49.99") << "the old list stands until the new one arrives";
  run.driver.advance(600);
  EXPECT_FALSE(purchases.price(purchases.piggyProduct())) << "a missing product has no price";
  // All six were asked for; the piggy product is left out of the answer, not of the request.
  EXPECT_EQ(store.requested().size(), 6u);
  {
    EmulatedStoreConfig never;
    // A negative delay stands for a list that never arrives. This is a separate store, so the
    // run's own one keeps its prices.
    never.productsMs = -1;
    EmulatedStore offline(run.engine.timers(), run.engine.files(), run.engine.alerts(), never);
    offline.reload(purchases.iapProducts());
    run.driver.advance(5000);
    EXPECT_FALSE(offline.price(purchases.packProduct(1))) << "a list that never comes";
  }

  const struct {
    SheetAnswer answer;
    const char* alert;
  } answers[] = {{SheetAnswer::cancel, "Purchase Cancelled"}, {SheetAnswer::fail, "Error"}};
  for (const auto& a : answers) {
    // Stays empty until the callback runs, which tells "never called" from "called with a
    // failure".
    std::optional<PurchaseStatus> heard;
    const int64_t coins = run.game->model.coins();
    purchases.iapPurchase(purchases.packProduct(2), 5, [&heard](const Bought& b) { heard = b.status; });
    run.driver.advance(50);
    ASSERT_TRUE(store.sheetOpen());
    store.answer(a.answer);
    run.driver.advance(300);
    EXPECT_TRUE(heard && *heard != PurchaseStatus::completed) << a.alert;
    EXPECT_EQ(run.game->model.coins(), coins) << a.alert;
    // Also dismisses the alert, so the next round's tap cannot hit this one.
    EXPECT_TRUE(run.driver.tap("alert:OK").ok) << a.alert;
  }
}

TEST(EmulatedStore, OnAndroidAPurchaseIsConsumedAndTheConsumptionOnlyFinishesIt) {
  eng::testing::TempDir base;
  const std::string dir = base.path() + "/docs";
  std::filesystem::create_directories(dir);
  StoreRun run(dir, "Nexus 5");
  Purchases& purchases = run.game->purchases;
  // The second round shows that consuming the first purchase makes the same pack available again.
  for (int round = 1; round <= 2; ++round) {
    purchases.iapPurchase(purchases.packProduct(4), 650000, {});
    run.driver.advance(50);
    ASSERT_TRUE(run.store().sheetOpen()) << "the pack can be bought again, round " << round;
    run.store().answer(SheetAnswer::buy);
    run.driver.advance(150);
    EXPECT_EQ(run.store().unfinished().size(), 1u) << "consumed, not finished yet";
    run.driver.advance(500);
    EXPECT_TRUE(run.store().unfinished().empty()) << "the consumption report finishes it";
    // Leaves only this run's purchases: 650,000 after round 1 and 1,300,000 after round 2. A
    // consumption report that paid as well would push it higher.
    EXPECT_EQ(run.startPlusPurchases() - run.game->model.ledger().start, round * 650000);
  }
  // find_if returns end when nothing matches, so a distance of 0 means that no such event was
  // recorded.
  EXPECT_EQ(run.game->analytics.events().end() -
                std::find_if(run.game->analytics.events().begin(), run.game->analytics.events().end(),
                             [](const nlohmann::json& e) { return e.value("category", "") == "business"; }),
            0)
      << "no business event off Apple devices";
}

}  // namespace
}  // namespace plumora::testing
