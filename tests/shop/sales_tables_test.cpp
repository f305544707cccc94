// Tables the sales read that lack a key, hold the wrong type or amounts beyond any pack:
// the catalogue and the timed sale are passed over, never read past their end, and every
// total fits.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/testing.h"
#include "shop/sales.h"

namespace plumora {
namespace {

using nlohmann::json;

TEST(SalesTables, CatalogueWithoutAListOfCoinsGivesTheBuiltInPacks) {
  const auto builtIn = coinPacks(1000, std::nullopt);
  for (const json& catalogue : {json::object(), json{{"packs", json::array()}}, json{{"coins", 5}}, json::array()}) {
    const auto packs = coinPacks(1000, catalogue);
    ASSERT_EQ(packs.size(), 5u) << catalogue;
    for (size_t i = 0; i < packs.size(); ++i) EXPECT_EQ(packs[i].amount, builtIn[i].amount) << catalogue;
  }
}

TEST(SalesTables, AmountsAndBonusesBeyondAnyPackAreRefusedSoTotalsFit) {
  // Five packs, one of them absurd: the catalogue is not five packs, the built-in ones hold.
  json catalogue = json::parse(R"({"coins": [{"id": 1, "amount": 25000000, "bonus": 500},
    {"id": 2, "amount": 20022222222222222222222222222222222221000, "bonus": 400}, {"id": 3, "amount": 2000000},
    {"id": 4, "amount": 500000, "bonus": -1e300}, {"id": 5, "amount": 100000, "bonus": 100}]})");
  EXPECT_EQ(coinPacks(1000, catalogue)[1].amount, coinPacks(1000, std::nullopt)[1].amount);

  eng::testing::TempDir dir;
  eng::Files files(dir.path(), dir.path());
  const int64_t now = 1798000000;
  // A sale record with a bonus beyond any sale reads it as none.
  files.writeJsonAtomic(Sales::kFile, json::parse(R"([{"type": "first", "time": 1798086400,
    "bonuses": [500, 1e300, -9.3e18, 200, 100]}])"));
  Sales sales(
      files, [&] { return now; }, [] { return int64_t{3}; });
  sales.load();
  EXPECT_EQ(sales.current().bonuses, (std::vector<int64_t>{500, 0, 0, 200, 100}));
  const auto packs = coinPacks(1000, std::nullopt);
  EXPECT_EQ(sales.shopOffer(packs, 2).total, packs[1].amount);

  // A timed sale keeps its sound packs only.
  sales.checkSales(json::parse(R"({"time": 1798000600, "coins": [{"id": 1, "amount": 123000, "bonus": 1500},
    {"id": 2, "amount": -9.2e18, "bonus": 500}, {"id": 3, "amount": 1000, "bonus": 9e300}]})"));
  ASSERT_EQ(sales.current().coins.size(), 1u);
  EXPECT_EQ(sales.shopOffer(packs, 1).total, 123000 + 1845000);
}

TEST(SalesTables, TimedSaleWithoutAnEndOrWithAWrongTextIsHandled) {
  eng::testing::TempDir dir;
  eng::Files files(dir.path(), dir.path());
  const int64_t now = 1798000000;
  Sales sales(
      files, [&] { return now; }, [] { return int64_t{3}; });
  sales.load();
  const std::string first = sales.current().type;
  // No end time, no packs: not a running sale, the current one stays.
  for (const json& sale : {json::object(), json{{"text", "Sale"}}, json{{"coins", json::array()}}}) {
    sales.checkSales(sale);
    EXPECT_EQ(sales.current().type, first) << sale;
  }
  // A running sale whose text is not text still runs, without a banner text.
  sales.checkSales(json{{"time", now + 60}, {"text", 7}});
  EXPECT_EQ(sales.current().type, "remote");
  EXPECT_EQ(sales.current().text, "");
  EXPECT_TRUE(sales.current().coins.empty());
}

}  // namespace
}  // namespace plumora
