// Downloaded tables the sales read that lack a key or hold the wrong type: the catalogue
// and the timed sale are passed over, never read past their end.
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
