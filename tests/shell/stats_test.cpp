// The statistics' add and get rules and which module also writes the save record.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/stats.h"
#include "engine/files.h"
#include "tests/shell/shell_support.h"

namespace plumora {
namespace {

using testing::ScratchDir;

struct StatsFixture : ::testing::Test {
  ScratchDir res, docs;
  eng::Files files{res.path(), docs.path()};
  int saves = 0;
  Stats pub{files, "gameStats.json", false, [this] { ++saves; }};
  Stats priv{files, "gameStatsPrivate.json", true};
};

TEST_F(StatsFixture, AddRules) {
  priv.add("Visits", 1, "dynamic");
  priv.add("Visits", 0.25, "dynamic");
  EXPECT_EQ(priv.get("Visits")->value, 1.25);

  priv.add("Piggy Intro Shown", 1, "static");  // missing: created
  priv.add("Piggy Intro Shown", 3, "static");  // existing: replaced
  EXPECT_EQ(priv.get("Piggy Intro Shown")->value, 3);

  priv.add("Speed", 7, "average", {.average = 2});  // missing: the amount, whatever the kind
  EXPECT_EQ(priv.get("Speed")->value, 7);
  priv.add("Speed", 7, "average", {.average = 2});
  EXPECT_EQ(priv.get("Speed")->value, 2);

  pub.add("Total Won on Slots", 500, "dynamic", {.suffix = " coins", .order = 51});
  EXPECT_EQ(pub.get("Total Won on Slots"), (StatEntry{500, " coins", 51}));
  // Suffix and order not passed now are not carried over.
  pub.add("Total Won on Slots", 100, "dynamic");
  EXPECT_EQ(pub.get("Total Won on Slots"), (StatEntry{600, std::nullopt, 100}));

  // The file holds what memory holds.
  const auto file = files.readJson("gameStats.json");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->at("Total Won on Slots").at("value"), 600);
  EXPECT_EQ(file->at("Total Won on Slots").at("order"), 100);
  EXPECT_FALSE(file->at("Total Won on Slots").contains("suffix"));
  EXPECT_EQ(files.readJson("gameStatsPrivate.json")->at("Visits").at("value"), 1.25);
}

TEST_F(StatsFixture, OnlyThePublicModuleAlsoSaves) {
  priv.add("Visits", 1, "dynamic");
  EXPECT_EQ(saves, 0);
  pub.add("Slot Machine Spins", 1, "dynamic", {.order = 50});
  EXPECT_EQ(saves, 1);
}

TEST_F(StatsFixture, MissingTable) {
  EXPECT_FALSE(pub.get("Slot Machine Spins"));
  EXPECT_FALSE(pub.hasTable());
  EXPECT_FALSE(priv.get("Purchases"));
  EXPECT_TRUE(priv.hasTable()) << "the private get makes the table";
  EXPECT_FALSE(files.exists("gameStatsPrivate.json")) << "but writes nothing";

  // A file from an earlier run is read at load; an entry without a value counts as missing.
  files.writeJsonAtomic("gameStatsPrivate.json",
                        {{"Visits", {{"value", 2}, {"order", 100}}}, {"Purchases", {{"order", 100}}}});
  priv.load();
  EXPECT_EQ(priv.get("Visits")->value, 2);
  EXPECT_FALSE(priv.get("Purchases"));
  priv.add("Purchases", 1, "dynamic");
  EXPECT_EQ(priv.get("Purchases")->value, 1);
}

TEST_F(StatsFixture, NumbersAsTextAreReadAndWhatCannotBeReadIsWrittenBack) {
  const nlohmann::json odd = {{"value", {{"n", 3}}}};
  files.writeJsonAtomic("gameStatsPrivate.json",
                        {{"Visits", {{"value", "5"}, {"order", "100"}}}, {"Odd", odd}, {"Purchases", "yes"}});
  priv.load();
  EXPECT_EQ(priv.get("Visits"), (StatEntry{5, std::nullopt, 100}));
  EXPECT_FALSE(priv.get("Odd"));
  priv.add("Visits", 1, "dynamic");
  auto file = files.readJson("gameStatsPrivate.json");
  EXPECT_EQ(file->at("Visits").at("value"), 6);
  EXPECT_EQ(file->at("Odd"), odd);
  EXPECT_EQ(file->at("Purchases"), "yes");
  priv.add("Odd", 2, "static");
  EXPECT_EQ(files.readJson("gameStatsPrivate.json")->at("Odd").at("value"), 2) << "an add replaces it";
}

TEST_F(StatsFixture, FailedWriteKeepsTheChangeForTheNextOne) {
  priv.add("Visits", 1, "dynamic");
  // A folder in the file's place makes every write fail, also for root.
  std::filesystem::remove(docs / "gameStatsPrivate.json");
  std::filesystem::create_directories(docs / "gameStatsPrivate.json/blocker");
  priv.add("Visits", 0.25, "dynamic");
  EXPECT_EQ(priv.get("Visits")->value, 1.25);

  std::filesystem::remove_all(docs / "gameStatsPrivate.json");
  priv.add("Visits", 0.25, "dynamic");
  EXPECT_EQ(files.readJson("gameStatsPrivate.json")->at("Visits").at("value"), 1.5);
}

}  // namespace
}  // namespace plumora
