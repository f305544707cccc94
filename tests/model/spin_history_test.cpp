// The spin history record: filled from the model's settled spins and pick games, bounded,
// read back with its ranges checked, and written out as CSV.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "machines/catalogue.h"
#include "model/player_model.h"
#include "model/spin_history.h"
#include "support/memory_store.h"

namespace plumora {
namespace {

// Checks that a SpinHistory fills itself from the spins and pick games a PlayerModel settles,
// keeps a bounded list for each machine, and gives the rows back from the store and as CSV. The
// tests add no row by hand to a history: they act on the model, and the history built on it
// follows. Rig therefore declares the model ahead of the history and loads the player first. A
// relaunch is a new history over the same store.
struct Rig {
  Rig() {
    model.loadOrCreate([](int64_t base) {
      GameSave s = GameSave::create(NewPlayer{"d", "m", "US", 1443870000, "2015276", 1, base});
      s.coins = 1000000;
      return s;
    });
    history.load(machines::catalogue(1000000));
  }
  SpinOutcome outcome(int64_t coins, std::vector<PaidLine> paid = {}) {
    SpinOutcome o;
    o.coins = coins;
    o.shown = {3, 5, 3, std::vector<int>(15, 1), std::move(paid)};
    return o;
  }
  MemoryStore store;
  int64_t now = 1443870000;
  PlayerModel model{store, [this] { return now; }};
  SpinHistory history{store, model};
};

TEST(SpinHistory, KeepsTheLastSpinsOfEachMachineWithTheirPickGameAcrossARelaunch) {
  Rig rig;
  // The win equals the loop index, so it tells which spin a row came from: of 230 spins, the 200
  // kept run from 30 to 229.
  for (int i = 0; i < 230; ++i) {
    ++rig.now;
    rig.model.settleSpin({"cupcakeCarnage", 100, 300}, rig.outcome(i, {{1, i}}));
  }
  rig.model.settleSpin({"theHorror", 200, 600}, {.bonusGame = true, .shown = {3, 5, 3, std::vector<int>(15, 12), {}}});
  // The prize goes into the row of the spin that won the pick game, not into a row of its own.
  rig.model.settleBonus(4900);
  // The model's plain stake has no grid: no row.
  rig.model.stake(300);

  const auto& cupcake = rig.history.of("cupcakeCarnage");
  ASSERT_EQ(cupcake.size(), SpinHistoryRecord::kPerMachine);
  EXPECT_EQ(cupcake.front().win, 30);  // the 30 oldest went
  EXPECT_EQ(cupcake.back().win, 229);
  EXPECT_EQ(cupcake.back().paidLines, (std::vector<PaidLine>{{1, 229}}));
  const auto& horror = rig.history.of("theHorror");
  ASSERT_EQ(horror.size(), 1u);
  EXPECT_EQ(horror[0].bonusTotal, 4900);
  EXPECT_FALSE(horror[0].freeSpin);
  // The row's balance takes in the prize of 4,900 but not the plain stake made later: 961,635 in
  // the row against 961,335 coins now.
  EXPECT_EQ(horror[0].balanceAfter, rig.model.coins() + 300);

  SpinHistory again{rig.store, rig.model};
  const int reads = rig.store.reads;
  again.load(machines::catalogue(1000000));
  EXPECT_EQ(rig.store.reads, reads);  // no file is read until its machine's spins are wanted
  EXPECT_EQ(again.record().machines, rig.history.record().machines);
  // Relaunched: a spin on a machine whose file was not read yet comes after what it held.
  PlayerModel relaunched{rig.store, [&rig] { return rig.now; }};
  relaunched.loadOrCreate([](int64_t) -> GameSave { throw std::logic_error("the save is there"); });
  SpinHistory third{rig.store, relaunched};
  third.load(machines::catalogue(1000000));
  // Settled before this machine's spins are asked for, so the new row has to be joined to the one
  // in the file, not written over it.
  relaunched.settleSpin({"theHorror", 200, 600}, rig.outcome(77));
  const auto& kept = third.of("theHorror");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].bonusTotal, 4900);
  EXPECT_EQ(kept[1].win, 77);
  EXPECT_TRUE(rig.store.files.contains("spinHistory.theHorror.json"));
  // A name that cannot name a file has no record.
  for (const char* bad : {"", "../gameSave", "a/b", "a.b"}) EXPECT_EQ(SpinHistory::fileOf(bad), "") << bad;
}

TEST(SpinHistory, AReadDropsWhatIsOutOfRangeAndTrimsToTheBound) {
  SpinRecord good;
  good.time = 1;
  good.lines = 3;
  good.lineBet = 100;
  good.totalBet = 300;
  good.reels = 5;
  good.rows = 3;
  good.grid.assign(15, 2);
  good.paidLines = {{2, 600}};
  good.win = 600;
  good.balanceAfter = 5000;
  ASSERT_EQ(SpinRecord::fromJson(good.toJson()), good);

  const std::vector<std::pair<const char*, nlohmann::json>> damaged = {
      {"grid", nlohmann::json::array({1, 2})},
      {"grid", std::vector<int>(15, 300)},
      {"lines", 0},
      {"win", -5},
      {"balanceAfter", "lots"},
      {"paidLines", nlohmann::json::array({{{"line", 4}, {"amount", 1}}})},
      {"bonusTotal", -1},
      {"reels", 9},
  };
  for (const auto& [key, value] : damaged) {
    nlohmann::json j = good.toJson();
    j[key] = value;
    EXPECT_FALSE(SpinRecord::fromJson(j)) << key << " " << value.dump();
  }

  nlohmann::json list = nlohmann::json::array({"junk", nlohmann::json::object()});
  for (int i = 0; i < 250; ++i) list.push_back(good.toJson());
  EXPECT_EQ(SpinHistoryRecord::readList({{"spins", list}}).size(), SpinHistoryRecord::kPerMachine);
  // A list or document of the wrong kind reads as no spins, not as an error.
  EXPECT_TRUE(SpinHistoryRecord::readList({{"spins", 7}}).empty());
  EXPECT_TRUE(SpinHistoryRecord::readList(nlohmann::json::array()).empty());
}

TEST(SpinHistory, CsvQuotesOnlyWhatNeedsIt) {
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{{"plain", "plain"},
                                                                                {"", ""},
                                                                                {"a,b", "\"a,b\""},
                                                                                {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                                                                {"two\nlines", "\"two\nlines\""},
                                                                                {"cr\r", "\"cr\r\""}})
    EXPECT_EQ(csvField(in), out) << in;

  SpinRecord s;
  s.time = 7;
  s.lines = 2;
  s.lineBet = 10;
  s.totalBet = 20;
  s.reels = 2;
  s.rows = 2;
  s.grid = {1, 2, 3, 4};
  s.paidLines = {{1, 30}, {2, 5, true}};
  s.win = 30;
  s.freeSpins = 5;
  s.balanceAfter = 1000;
  SpinRecord free = s;
  free.freeSpin = true;
  free.bonusGame = true;
  free.bonusTotal = 490;
  free.paidLines.clear();
  // The grid holds commas and is quoted like the name. Without a pick game the bonus total stays
  // empty, so it cannot be taken for a prize of 0. Each row, the last included, ends in CR LF.
  EXPECT_EQ(spinHistoryCsv("my,machine", {s, free}),
            "machine,time,lines,line bet,total bet,paid with,grid,paying lines,win,free spins,bonus game,bonus "
            "total,balance after\r\n"
            "\"my,machine\",7,2,10,20,coins,\"1,2 3,4\",1:30; 2:5 free spins,30,5,no,,1000\r\n"
            "\"my,machine\",7,2,10,20,free spin,\"1,2 3,4\",,30,5,yes,490,1000\r\n");
}

}  // namespace
}  // namespace plumora
