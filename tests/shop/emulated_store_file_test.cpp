// The emulated store's own file in shapes its writer never leaves: entries that are not
// transactions, fields of the wrong type, a counter at its end. The store reads what it
// can and keeps selling.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/testing.h"
#include "engine/timer.h"
#include "platform/emulated_store.h"

namespace plumora {
namespace {

TEST(EmulatedStoreFile, MalformedEntriesAreSkippedWrongFieldsReadEmptyAndTheCounterStartsAgain) {
  eng::testing::TempDir dir;
  eng::Engine engine(eng::testing::headlessConfig(dir.path(), dir.path()));
  eng::Files files(dir.path(), dir.path());
  files.writeJsonAtomic(EmulatedStoreConfig::kFile, nlohmann::json::parse(R"({
    "unfinished": [1, "x", {"product": "p.01"}, {"id": 5},
                   {"id": "t-1", "product": 7, "promised": "lots", "consumed": "yes"}],
    "history": [null, {"id": "t-0", "product": "p.02"}],
    "next": 2147483647})"));
  EmulatedStoreConfig config;
  config.productsMs = 0;
  config.reportMs = 0;
  EmulatedStore store(engine.timers(), files, engine.alerts(), config);
  std::vector<PurchaseResult> reported;
  auto frame = [&] {
    engine.clock().advance(1);
    engine.timers().update();
  };
  store.setListener([&](const PurchaseResult& r) { reported.push_back(r); });
  store.restore();
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].status, PurchaseStatus::completed);
  EXPECT_EQ(reported[0].transactionId, "t-1");
  EXPECT_EQ(reported[0].productId, "");
  EXPECT_EQ(reported[0].promised, 0);
  EXPECT_EQ(reported[1].status, PurchaseStatus::restored);
  EXPECT_EQ(reported[1].transactionId, "t-0");

  store.reload({"p.03"});
  frame();
  store.purchase("p.03", 500);
  ASSERT_TRUE(store.answer(SheetAnswer::buy));
  const auto open = store.unfinished();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0], "t-1");
  EXPECT_TRUE(open[1].ends_with("-1")) << open[1] << ": the counter starts again";
  EXPECT_EQ(files.readJson(EmulatedStoreConfig::kFile)->at("next"), 2);
}

}  // namespace
}  // namespace plumora
