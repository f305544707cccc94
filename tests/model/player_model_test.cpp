// The player model on its own: no engine, records in memory, a clock the test moves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>

#include "machines/catalogue.h"
#include "model/daily_wheel.h"
#include "model/player_model.h"
#include "slots/rules/bets.h"
#include "support/memory_store.h"
#include "support/model_access.h"

namespace plumora {
namespace {

// Puts a player through stakes, credits, purchases, wheel draws and settled spins, and compares
// the model's memory with the stored records, the ledger and the events sent. Rig creates a fresh
// player over a store and a clock that the test holds. A relaunch is played by putting a second
// PlayerModel on the same store, so what that one knows has come from the written records. Where
// both are loaded, the save record comes before the timers. The wheel's odds and prizes and the
// event subscriptions have tests of their own.
struct Rig {
  explicit Rig(int64_t coins = 1000000) {
    model.setCatalogue(machines::catalogue(1000000));
    model.loadOrCreate([coins](int64_t base) {
      GameSave s = GameSave::create(NewPlayer{"d", "m", "US", 1443870000, "2015276", 1, base});
      s.coins = coins;
      return s;
    });
    model.loadTimers();
  }
  int64_t saved(const char* key) const { return store.files.at(PlayerModel::kSaveFile).at(key).get<int64_t>(); }

  MemoryStore store;
  int64_t now = 1443870000;
  // Declared last because members are built in order of declaration: the model takes the store,
  // and its clock reads now. The clock keeps this, so a copied Rig would still read the first
  // one's time.
  PlayerModel model{store, [this] { return now; }};
};

TEST(PlayerModel, EveryChangeLandsInTheLedgerAndTheSavedRecord) {
  Rig rig(100000);
  PlayerModel& m = rig.model;
  m.stake(15000);
  m.credit(22500, Reason::bigWin);
  m.credit(500, Reason::lineWin);
  m.credit(40000, Reason::bonusGame);
  EXPECT_TRUE(m.creditPurchase("tx-1", 2500000));
  EXPECT_FALSE(m.creditPurchase("tx-1", 2500000)) << "a transaction is paid once";
  m.awardFreeSpins(5);
  m.stake(15000);  // a free spin: no coins
  rig.now += 10;
  ASSERT_TRUE(m.claimLobbyBonus());
  EXPECT_FALSE(m.claimLobbyBonus()) << "one claim at a time";
  m.payLobbyBonus();
  m.payLobbyBonus();  // nothing claimed: nothing paid
  m.rebase(1000000);

  const Ledger& l = m.ledger();
  EXPECT_TRUE(l.balances());
  EXPECT_EQ(l.start, 100000);
  EXPECT_EQ(l.balance, m.coins());
  EXPECT_EQ(rig.saved("coins"), m.coins());
  const nlohmann::json j = l.toJson();
  EXPECT_EQ(j.at("start"), 100000);
  EXPECT_EQ(j.at("balance"), 2000000);
  EXPECT_EQ(j.at("byReason").at("stake"), -15000);
  EXPECT_EQ(j.at("byReason").at("bigWin"), 22500);
  EXPECT_EQ(j.at("byReason").at("purchase"), 2500000);
  EXPECT_EQ(j.at("byReason").at("lobbyBonus"), 100000);
  // Before the rebase the entries come to 2,748,000 and afterwards the balance is 2,000,000, so
  // the difference of -748,000 is booked under its own reason. Without it, start plus reasons
  // would no longer equal the balance.
  EXPECT_EQ(j.at("byReason").at("rebasing"), 2000000 - (100000 - 15000 + 22500 + 500 + 40000 + 2500000 + 100000));
  EXPECT_EQ(m.timers().mainBonus, rig.now + 7200);
  EXPECT_EQ(rig.store.files.at(PlayerModel::kTimerFile).at("mainBonus"), rig.now + 7200);

  // The paid transaction is remembered across launches.
  PlayerModel again(rig.store, [&rig] { return rig.now; });
  // The creator is for a missing record, so one that throws proves that the stored record was
  // taken up.
  again.loadOrCreate([](int64_t) -> GameSave { throw std::logic_error("a record exists"); });
  EXPECT_FALSE(again.creditPurchase("tx-1", 2500000));
  // The new ledger starts from the coins that were loaded, not from the first run's 100,000.
  EXPECT_EQ(again.ledger().start, m.coins());
}

// A stake counts in full towards XP and the piggy bank even when a free spin pays for it. The
// piggy gains 5% of the bet: 1,000 + 750 = 1,750. With no content recorded it is set to 500,000
// and gets no share of that stake.
TEST(PlayerModel, AStakeTakesAFreeSpinOrTheCoinsAndFeedsLevelAndPiggy) {
  struct Case {
    const char* what;
    int64_t freeSpins;
    std::optional<int64_t> piggy;
    int64_t coinsAfter, freeSpinsAfter, piggyAfter;
  };
  const Case cases[] = {
      {"paid", 0, 1000, 1000000 - 15000, 0, 1750},
      {"free", 2, 1000, 1000000, 1, 1750},
      {"no piggy content yet: half of base, not the share", 0, std::nullopt, 1000000 - 15000, 0, 500000},
  };
  for (const Case& c : cases) {
    Rig rig;
    // Set up as a saved record could hold it, then taken up again.
    nlohmann::json j = rig.store.files.at(PlayerModel::kSaveFile);
    j["freeSpins"] = c.freeSpins;
    if (c.piggy)
      j["piggyBank"] = *c.piggy;
    else
      j.erase("piggyBank");
    rig.store.files[PlayerModel::kSaveFile] = j;
    rig.model.loadOrCreate({});
    std::vector<std::string> heard;
    auto a = rig.model.coinsChanged.subscribe([&](const CoinsChanged& e) {
      heard.push_back("coins " + std::to_string(e.delta()));
      EXPECT_EQ(rig.saved("coins"), e.after) << "saved before it is told";
    });
    auto b = rig.model.freeSpinsChanged.subscribe(
        [&](const FreeSpinsChanged& e) { heard.push_back("spins " + std::to_string(e.after)); });
    auto p = rig.model.levelProgress.subscribe(
        [&](const LevelProgress& e) { heard.push_back("xp " + std::to_string(static_cast<int64_t>(e.levelAmount))); });
    rig.model.stake(15000);
    EXPECT_EQ(rig.model.coins(), c.coinsAfter) << c.what;
    EXPECT_EQ(rig.model.record().freeSpins, c.freeSpinsAfter) << c.what;
    EXPECT_EQ(rig.model.record().piggyBank, c.piggyAfter) << c.what;
    EXPECT_EQ(rig.model.record().levelAmount, 15000) << c.what;
    // XP is told before the payment, and a stake sends either a coins or a spins event, not both.
    // Comparing the whole list catches an extra event as well as a wrong order.
    const std::vector<std::string> expected = c.freeSpins ? std::vector<std::string>{"xp 15000", "spins 1"}
                                                          : std::vector<std::string>{"xp 15000", "coins -15000"};
    EXPECT_EQ(heard, expected) << c.what;
  }
}

TEST(PlayerModel, LevelUpsOneAtATimeWithTheirMachinesBetAndRewardOwedOnce) {
  Rig rig;
  std::vector<LevelUp> ups;
  auto s = rig.model.levelUp.subscribe([&](const LevelUp& e) { ups.push_back(e); });
  // Enough XP for two levels still raises one per stake; the overflow carries.
  rig.model.stake(70000 + 87500 + 10);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(rig.model.record().level, 2);
  EXPECT_EQ(rig.model.record().levelAmount, 87510);
  // Adds no XP but runs the level check again: 87,510 covers 87,500, so level 3 is reached.
  rig.model.stake(0);
  ASSERT_EQ(ups.size(), 2u);
  // Refers into the vector, so no further level-up may be recorded while it is in use: push_back
  // could move the elements.
  const LevelUp& three = ups.back();
  EXPECT_EQ(three.level, 3);
  ASSERT_EQ(three.machines.size(), 1u);
  EXPECT_EQ(three.machines[0].name, "onTheFarm");
  EXPECT_EQ(three.maxBet, rules::getMaxBet(3));
  EXPECT_EQ(rig.saved("level"), 3);

  const int64_t before = rig.model.coins();
  EXPECT_FALSE(rig.model.collectLevelReward(4)) << "not reached";
  // Rewards are owed per level and need not be collected in order; here level 3 goes before level
  // 2.
  EXPECT_TRUE(rig.model.collectLevelReward(3));
  EXPECT_FALSE(rig.model.collectLevelReward(3)) << "paid once";
  EXPECT_TRUE(rig.model.collectLevelReward(2));
  EXPECT_EQ(rig.model.coins() - before, 75000 + 50000);
  EXPECT_EQ(rig.model.ledger().byReason.at("levelReward"), 125000);
  // Past the end of the curve every level asks for the last requirement again.
  EXPECT_EQ(rig.model.requirement(151), rig.model.levelAmounts().back());
}

TEST(PlayerModel, TheDailyWheelFallsDueOncePerDueTime) {
  Rig rig;
  int due = 0;
  auto s = rig.model.dailyBonusDue.subscribe([&](const DailyBonusDue&) { ++due; });
  rig.model.pollDailyBonus();  // a new player's wheel is 100 s overdue
  rig.model.pollDailyBonus();
  EXPECT_EQ(due, 1);
  // Zero in memory marks the wheel as already announced, which keeps the second poll silent. The
  // file keeps a due time, so the announcement alone does not use up the wheel.
  EXPECT_EQ(rig.model.timers().dailyBonus, 0);
  EXPECT_NE(rig.store.files.at(PlayerModel::kTimerFile).at("dailyBonus"), 0) << "due only in memory";
  rig.model.setDailyReward();
  rig.model.pollDailyBonus();
  EXPECT_EQ(due, 1);
  rig.now = rig.model.timers().dailyBonus + 1;
  rig.model.pollDailyBonus();
  EXPECT_EQ(due, 2);
}

TEST(PlayerModel, CoinsSaturateAtTheTopOfTheirRangeAndTheLedgerNotesWhatWasPaid) {
  Rig rig(RecordRanges::kMaxCoins - 10);
  rig.model.credit(1000, Reason::pushGift);
  EXPECT_EQ(rig.model.coins(), RecordRanges::kMaxCoins);
  // Booking the full 1,000 would break balances(), since only 10 coins fitted below the maximum.
  EXPECT_EQ(rig.model.ledger().byReason.at("pushGift"), 10);
  EXPECT_TRUE(rig.model.ledger().balances());
}

TEST(PlayerModel, AFailedWriteIsNeitherUndoneByAReloadNorLost) {
  Rig rig;
  rig.store.failWrites = true;
  rig.model.credit(5000, Reason::pushGift);
  // The file still says 1,000,000 after the failed write; reading it back would take the 5,000
  // away.
  rig.model.reload();
  EXPECT_EQ(rig.model.coins(), 1005000) << "the older file is not read back over it";
  rig.store.failWrites = false;
  // This write carries the whole record, so the 5,000 that missed the store goes out along with
  // the one coin.
  rig.model.credit(1, Reason::pushGift);
  EXPECT_EQ(rig.saved("coins"), 1005001);
  EXPECT_TRUE(rig.model.ledger().balances());
}

// settleSpin books the result in the record at once, while shownCoins and shownFreeSpins hold the
// win back until revealWin. A kill during the animation then loses nothing, and the screen does
// not give the result away early.
TEST(PlayerModel, ASpinsStakeAndWholeOutcomeAreOneWriteAndShownOnlyWhenRevealed) {
  struct Case {
    const char* name;
    SpinOutcome outcome;
    int64_t coins, freeSpins;
    const char* reason;
  };
  // 1,000,000 coins, a total bet of 15,000 at 1,000 a line.
  const Case cases[] = {
      {"line win", {.coins = 22499}, 1000000 - 15000 + 22499, 0, "lineWin"},
      {"big win", {.coins = 22500}, 1000000 - 15000 + 22500, 0, "bigWin"},
      {"free spins", {.freeSpins = 5}, 1000000 - 15000, 5, nullptr},
      {"pick game", {.bonusGame = true}, 1000000 - 15000, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    // Set directly in the record: 55,000 XP plus the stake of 15,000 meets the 70,000 for level 2
    // in this very spin.
    testing::record(rig.model).levelAmount = 70000 - 15000;
    std::vector<CoinsChanged> shown;
    auto sub = rig.model.coinsChanged.subscribe([&shown](const CoinsChanged& e) { shown.push_back(e); });
    const int writes = rig.store.writes;
    rig.model.settleSpin({"cupcakeCarnage", 1000, 15000}, c.outcome);
    EXPECT_EQ(rig.store.writes, writes + 1) << "stake, XP, level, piggy and outcome together";

    // What a relaunch would find in that one write.
    PlayerModel after{rig.store, [&rig] { return rig.now; }};
    after.loadOrCreate([](int64_t) -> GameSave { throw std::logic_error("the record exists"); });
    EXPECT_EQ(after.coins(), c.coins);
    EXPECT_EQ(after.record().freeSpins, c.freeSpins);
    EXPECT_EQ(after.record().level, 2);
    // The reward for level 2 is owed but not yet paid, so the coins checked above hold no part of
    // it.
    EXPECT_EQ(after.pendingLevelRewards(), std::vector<int64_t>{2});
    EXPECT_EQ(after.pendingBonus().has_value(), c.outcome.bonusGame);
    if (c.outcome.bonusGame) {
      EXPECT_EQ(*after.pendingBonus(), (PendingBonus{"cupcakeCarnage", 1000, 15000}));
    }

    // On screen: the stake now, the win once it has been presented.
    EXPECT_EQ(rig.model.shownCoins(), 1000000 - 15000);
    EXPECT_EQ(rig.model.shownFreeSpins(), 0);
    rig.model.revealWin();
    // The second reveal must find nothing held back; otherwise the shown coins or the event count
    // below would be off.
    rig.model.revealWin();
    EXPECT_EQ(rig.model.shownCoins(), c.coins);
    EXPECT_EQ(rig.model.shownFreeSpins(), c.freeSpins);
    ASSERT_EQ(shown.size(), c.reason ? 2u : 1u);
    if (c.reason) {
      EXPECT_EQ(reasonName(shown[1].reason), std::string(c.reason));
    }
    EXPECT_EQ(shown.back().after, c.coins);
    EXPECT_TRUE(rig.model.ledger().balances());
  }
}

TEST(PlayerModel, AnOwedPickGameIsPaidAndClearedInOneWrite) {
  Rig rig;
  rig.model.settleSpin({"theHorror", 200, 3000}, {.bonusGame = true});
  const int writes = rig.store.writes;
  // Payment and clearing have to share a write: a kill between two writes could leave the game
  // paid and still owed, or cleared and unpaid.
  rig.model.settleBonus(49100);
  EXPECT_EQ(rig.store.writes, writes + 1);
  EXPECT_FALSE(rig.model.pendingBonus());
  EXPECT_EQ(rig.saved("coins"), 1000000 - 3000 + 49100);
  EXPECT_FALSE(rig.store.files.at(PlayerModel::kSaveFile).contains("pendingBonus"));
  EXPECT_EQ(rig.model.shownCoins(), 1000000 - 3000);
  rig.model.revealWin();
  EXPECT_EQ(rig.model.shownCoins(), 1000000 - 3000 + 49100);
  EXPECT_EQ(rig.model.ledger().byReason.at("bonusGame"), 49100);
}

TEST(PlayerModel, ABreakPaysTheContentAndRefillsInThePurchasesOneWriteAndOncePerTransaction) {
  Rig rig;
  testing::record(rig.model).piggyBank = 1234567;
  std::vector<std::string> heard;
  auto c = rig.model.coinsChanged.subscribe([&](const CoinsChanged& e) {
    heard.push_back("coins " + std::to_string(e.delta()));
    EXPECT_EQ(rig.saved("piggyBank"), 500000) << "refill saved before anyone hears of the credit";
  });
  auto p = rig.model.piggyChanged.subscribe(
      [&](const PiggyChanged& e) { heard.push_back("piggy " + std::to_string(e.after)); });
  const int writes = rig.store.writes;
  EXPECT_EQ(rig.model.breakPiggy("piggy-tx-1"), 1234567);
  EXPECT_EQ(rig.store.writes - writes, 1) << "a kill finds either no purchase or all of it";
  const nlohmann::json saved = rig.store.files.at(PlayerModel::kSaveFile);
  EXPECT_EQ(saved.at("coins"), 1000000 + 1234567);
  EXPECT_EQ(saved.at("piggyBank"), 500000);
  EXPECT_EQ(saved.at("creditedPurchases"), nlohmann::json::array({"piggy-tx-1"}));
  EXPECT_EQ(heard, (std::vector<std::string>{"coins 1234567", "piggy 500000"}));

  // The store delivering the same transaction again (a relaunch) pays nothing.
  MemoryStore& store = rig.store;
  PlayerModel relaunched(store, [] { return int64_t{1443870000}; });
  relaunched.loadOrCreate({});
  EXPECT_FALSE(relaunched.breakPiggy("piggy-tx-1"));
  EXPECT_EQ(relaunched.coins(), 1000000 + 1234567);
  EXPECT_EQ(relaunched.record().piggyBank, 500000);
  EXPECT_EQ(rig.model.ledger().byReason.at("piggyBreak"), 1234567);
  EXPECT_TRUE(rig.model.ledger().balances());
}

TEST(PlayerModel, TheWheelsDrawnPrizeSurvivesARelaunchAndIsPaidOnce) {
  Rig rig;
  rig.model.drawDailyWheel(5, 27500);
  rig.model.drawDailyWheel(10, 900000);  // a second draw does not replace the first
  EXPECT_EQ(rig.store.files.at(PlayerModel::kSaveFile).at("pendingWheel"),
            (nlohmann::json{{"section", 5}, {"total", 27500}}));

  // Killed before the collect: the next launch finds the same prize.
  PlayerModel relaunched(rig.store, [&rig] { return rig.now; });
  relaunched.loadOrCreate({});
  relaunched.loadTimers();
  ASSERT_EQ(relaunched.pendingDailyWheel(), (std::pair<int64_t, int64_t>{5, 27500}));
  EXPECT_TRUE(relaunched.collectDailyWheel());
  EXPECT_FALSE(relaunched.collectDailyWheel()) << "credited once";
  EXPECT_EQ(relaunched.coins(), 1000000 + 27500);
  EXPECT_EQ(relaunched.record().lastSpin, 5);
  EXPECT_FALSE(relaunched.pendingDailyWheel());
  const nlohmann::json saved = rig.store.files.at(PlayerModel::kSaveFile);
  EXPECT_FALSE(saved.contains("pendingWheel"));
  EXPECT_EQ(saved.at("lastSpin"), 5);
  EXPECT_EQ(rig.store.files.at(PlayerModel::kTimerFile).at("dailyBonus"), relaunched.timers().dailyBonus);
  EXPECT_GT(relaunched.timers().dailyBonus, rig.now);
  EXPECT_EQ(relaunched.ledger().byReason.at("dailyWheel"), 27500);
  EXPECT_TRUE(relaunched.ledger().balances());
  // Killed with the save record written and the timer record not: the wheel is not due again.
  const nlohmann::json timersAfter = rig.store.files.at(PlayerModel::kTimerFile);
  // Puts an overdue time back in the timer file, leaving the two records out of step as a kill
  // between their writes would.
  rig.store.files[PlayerModel::kTimerFile]["dailyBonus"] = rig.now - 100;
  PlayerModel third(rig.store, [&rig] { return rig.now; });
  third.loadOrCreate({});
  third.loadTimers();
  int due = 0;
  auto s = third.dailyBonusDue.subscribe([&](const DailyBonusDue&) { ++due; });
  third.pollDailyBonus();
  EXPECT_EQ(due, 0);
  // The due time set by the collect comes back although the timer file says otherwise, so loading
  // the timers must also draw on the save record.
  EXPECT_EQ(third.timers().dailyBonus, timersAfter.at("dailyBonus"));
}

TEST(PlayerModel, APendingWheelPrizeOutsideItsRangeCountsAsNone) {
  // Sections run from 1 to 10, so 0 and 11 lie just outside. The other entries have a negative
  // total, no total, text for a number and a list in place of an object.
  const nlohmann::json bad[] = {{{"section", 0}, {"total", 10}},       {{"section", 11}, {"total", 10}},
                                {{"section", 3}, {"total", -1}},       {{"section", 3}},
                                {{"section", "three"}, {"total", 10}}, nlohmann::json::array({3, 10})};
  for (const auto& pending : bad) {
    auto record = GameSave::fromJson({{"coins", 1}, {"pendingWheel", pending}});
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->pendingWheelSection) << pending.dump();
    EXPECT_FALSE(record->toJson().contains("pendingWheel")) << pending.dump();
  }
}

// A draw belongs to the first section whose running sum of weights reaches it. Section 1 weighs
// 300 and section 2 weighs 200, so 300 gives 1, 301 and 500 give 2, and 501 gives 3.
TEST(Wheel, SectionsFollowTheRunningWeightsAndTheOvershootRule) {
  // Each section's first and last draw.
  const std::pair<int, int> bounds[] = {{1, 1},    {300, 1},  {301, 2},  {500, 2},   {501, 3},    {1500, 3},  {1501, 4},
                                        {1700, 4}, {1701, 5}, {4700, 5}, {4701, 6},  {6700, 6},   {6701, 7},  {8500, 7},
                                        {8501, 8}, {9500, 8}, {9501, 9}, {11500, 9}, {11501, 10}, {11600, 10}};
  for (auto [r, section] : bounds) EXPECT_EQ(wheel::sectionOf(r), section) << r;
  for (int o = wheel::kMinOvershoot; o <= wheel::kMaxOvershoot; ++o)
    EXPECT_EQ(wheel::overshootOf(o), o < 15 ? 0 : o) << o;

  // A million draws land within 5 standard deviations of each section's weight.
  std::mt19937_64 gen(20151003);
  std::uniform_int_distribution<int> draw(1, wheel::kTotalWeight);
  std::array<int, wheel::kSections> counts{};
  constexpr int kDraws = 1000000;
  for (int i = 0; i < kDraws; ++i) ++counts[static_cast<size_t>(wheel::sectionOf(draw(gen)) - 1)];
  for (int i = 0; i < wheel::kSections; ++i) {
    const double p = wheel::kWheel[static_cast<size_t>(i)].weight / double(wheel::kTotalWeight);
    // The spread of a binomial count. Section 10 has weight 100 of 11,600, so about 8,621 hits are
    // expected with a deviation of about 92, and the count may be off by some 462.
    const double sd = std::sqrt(kDraws * p * (1 - p));
    EXPECT_NEAR(counts[static_cast<size_t>(i)], kDraws * p, 5 * sd) << "section " << i + 1;
  }
}

// The percentages are added, not compounded, and are taken of the section's amount. Section 10
// with 7 days and 1 friend gives 500,000 + 350,000 + 50,000 = 900,000.
TEST(Wheel, ThePrizeGrowsByTenPercentPerStreakDayAndPerFriend) {
  struct Case {
    int section;
    int64_t days, friends, amount, total;
  };
  const Case cases[] = {
      {5, 1, 0, 25000, 27500},
      {10, 7, 1, 500000, 900000},
      {3, 0, 0, 10000, 10000},
      {1, 30, 12, 250000, 250000 + 750000 + 300000},
  };
  for (const Case& c : cases) {
    const int64_t amount = wheel::amountOf(c.section, 1000000);
    EXPECT_EQ(amount, c.amount) << c.section;
    EXPECT_EQ(wheel::totalOf(amount, c.days, c.friends), c.total) << c.section;
  }
  // 2^60 days at 50,000 coins each do not fit in 64 bits, so the limit has to take hold before the
  // arithmetic overflows.
  EXPECT_EQ(wheel::totalOf(500000, int64_t{1} << 60, 0), RecordRanges::kMaxCoins) << "saturates";
}

TEST(Signal, ASubscriptionEndsWithItsOwnerAndMayEndWhileEventsAreSent) {
  MemoryStore store;
  PlayerModel model(store, [] { return int64_t{0}; });
  model.loadOrCreate([](int64_t base) { return GameSave::create(NewPlayer{"d", "m", "US", 0, "1970001", 1, base}); });
  int first = 0, second = 0;
  // Declared ahead of the first listener, which captures it by reference and ends it from inside
  // the send.
  Subscription b;
  auto a = model.coinsChanged.subscribe([&](const CoinsChanged&) {
    ++first;
    b.reset();  // the second listener goes before it is reached
  });
  b = model.coinsChanged.subscribe([&](const CoinsChanged&) { ++second; });
  {
    auto gone = model.coinsChanged.subscribe([&](const CoinsChanged&) { ADD_FAILURE() << "owner gone"; });
  }
  model.credit(1, Reason::pushGift);
  model.credit(1, Reason::pushGift);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(model.coinsChanged.listenerCount(), 1u);
  // A subscription may outlive the model it came from.
  Subscription late;
  {
    MemoryStore s2;
    PlayerModel shortLived(s2, [] { return int64_t{0}; });
    late = shortLived.coinsChanged.subscribe([](const CoinsChanged&) {});
  }
  EXPECT_FALSE(late);
  late.reset();
  // A guarded callback handed out by an owner does nothing once the owner is gone.
  int calls = 0;
  std::function<void(int)> handedOut;
  {
    Lifetime owner;
    handedOut = owner.guard([&calls](int n) { calls += n; });
    handedOut(2);
  }
  // The wrapper still exists but its owner is gone, so the 5 is not added and calls stays at 2.
  handedOut(5);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace plumora
