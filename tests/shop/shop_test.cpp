// The shop's rows under each sale, the purchase count and the sale switch of a first
// purchase, the spending report, and the coin offers, on a real headless game with
// the simulated store.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/text.h"
#include "tests/dialogs/game_fixture.h"

namespace plumora::testing {
namespace {

// Plays the shop and the coin offers as a player would: each test builds a fixture, opens a
// dialog, moves the virtual clock until it has settled, then taps nodes and reads their texts by
// name. A lookup that finds no text node yields a "<missing ...>" string, so a comparison with an
// expected text fails readably instead of crashing. Purchases go through the simulated store,
// whose answer comes only when the clock is advanced past its delay. Steps within a test build on
// each other's balance, sale and clock, so their order matters.
std::string textOf(eng::Driver& driver, const std::string& name) {
  auto obj = std::dynamic_pointer_cast<eng::Text>(driver.find(name));
  return obj ? obj->text() : "<missing " + name + ">";
}

// Texts exactly as drawn, with grouping commas and percent sign. The total is the amount plus the
// bonus on top: 25,000,000 at 500% gives 150,000,000.
struct Row {
  const char *amount, *bonus, *total;
};

// Index 0 is checked against "shop.row1". The checks do not stop at the first mismatch, so one run
// lists every wrong cell, with the sale's name from `what`.
void expectRows(GameFixture& f, const std::vector<Row>& rows, const std::string& what) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string row = "shop.row" + std::to_string(i + 1);
    EXPECT_EQ(textOf(f.driver(), row + ".amount"), rows[i].amount) << what << " " << row;
    EXPECT_EQ(textOf(f.driver(), row + ".bonus"), rows[i].bonus) << what << " " << row;
    EXPECT_EQ(textOf(f.driver(), row + ".total"), rows[i].total) << what << " " << row;
  }
}

TEST(Shop, RowsAndBannerFollowTheFirstDayTheDefaultAndARemoteSale) {
  GameFixture f(false);
  Game& game = f.game();
  f.backdrop();
  game.shop.newShop();
  f.advance(600);
  expectRows(f,
             {{"25,000,000", "500%", "150,000,000"},
              {"10,000,000", "400%", "50,000,000"},
              {"2,000,000", "300%", "8,000,000"},
              {"500,000", "200%", "1,500,000"},
              {"100,000", "100%", "200,000"}},
             "first day");
  EXPECT_EQ(textOf(f.driver(), "shop.sale.text"), Sales::kFirstText);
  EXPECT_NE(textOf(f.driver(), "shop.sale.countdown"), "00:00:00");
  EXPECT_EQ(textOf(f.driver(), "shop.row1.price"), "£SIM");
  f.shot("shop-first-day.png");
  game.shop.closeShop(false);
  f.advance(500);

  // The first day is over: the default sale at level 1, then 5 points more for a level.
  dynamic_cast<eng::VirtualClock&>(f.engine().clock()).travel(Sales::kFirstSaleSeconds + 1);
  // The clock now stands one second past the first sale's length, so this opening has to pick
  // another sale.
  game.shop.newShop();
  f.advance(600);
  EXPECT_EQ(game.sales.current().type, "default");
  // Bonuses fall by 25 points a row, from 105% to 5%. Row 2 pays 10,000,000 plus 80%, which is
  // 18,000,000.
  expectRows(f,
             {{"25,000,000", "105%", "51,250,000"},
              {"10,000,000", "80%", "18,000,000"},
              {"2,000,000", "55%", "3,100,000"},
              {"500,000", "30%", "650,000"},
              {"100,000", "5%", "105,000"}},
             "default");
  EXPECT_EQ(textOf(f.driver(), "shop.sale.text"), Sales::kDefaultText);
  EXPECT_EQ(f.driver().find("shop.sale.countdown"), nullptr) << "the default sale does not end";
  f.shot("shop-default.png");
  game.shop.closeShop(false);
  f.advance(500);
  // The level is written straight into the record; the shop is then opened anew, and row 1 goes
  // from 105% to 110%.
  testing::record(game.model).level = 2;
  game.shop.newShop();
  f.advance(600);
  EXPECT_EQ(textOf(f.driver(), "shop.row1.bonus"), "110%");
  game.shop.closeShop(false);
  f.advance(500);

  // A remote sale: its packs and bonuses, and its banner goes when it ends with the shop open.
  game.remoteSale = remoteSaleSample(f.engine().now(), 60);
  game.shop.newShop();
  f.advance(600);
  // Totals need not be whole multiples of the pack: 5,000 at 750% is 5,000 + 37,500 = 42,500.
  expectRows(f,
             {{"234,000", "2,000%", "4,914,000"},
              {"123,000", "1,500%", "1,968,000"},
              {"20,000", "1,000%", "220,000"},
              {"5,000", "750%", "42,500"},
              {"1,000", "500%", "6,000"}},
             "remote");
  EXPECT_EQ(textOf(f.driver(), "shop.sale.text"), "Halloween SPECIAL - MASSIVE SALE!");
  EXPECT_EQ(game.sales.current().status, "old");
  f.advance(1000);
  // About 1.6 seconds have passed since the sale was made with a length of 60, so 59 whole seconds
  // show.
  EXPECT_EQ(textOf(f.driver(), "shop.sale.countdown"), "00:59");
  f.shot("shop-remote.png");
  // Another minute carries the clock past the sale's end while the shop is still open.
  f.advance(60000);
  EXPECT_EQ(f.driver().find("shop.sale"), nullptr);
  EXPECT_NE(f.driver().find("shop.row1"), nullptr) << "the shop stays open";
}

TEST(Shop, AFirstPurchaseCountsEndsTheOfferAndTheFirstSaleALaterOneOnlyCounts) {
  GameFixture f(false);
  Game& game = f.game();
  game.model.startFirstPurchaseOffer();
  // Stops the test if the first sale is not running, because the 8,000,000 expected below rests on
  // its 300% bonus.
  ASSERT_EQ(game.sales.current().type, "first");
  game.shop.newShop();
  f.advance(600);
  // Read just before the tap, so that the difference afterwards is the purchase alone.
  const int64_t coins = game.model.coins();
  f.tap("shop.row3.buy");
  ASSERT_NE(f.driver().find("purchaseLoader"), nullptr);
  // Just past the store's delay: the coins are paid, but the pause before the shop closes is still
  // running. That second stage is checked after kAfterPurchaseMs.
  f.advance(SimulatedStoreConfig::kPurchaseMs + 50);
  EXPECT_EQ(game.model.coins(), coins + 8000000);
  // The next line dereferences this result, so a missing stat must end the test here.
  ASSERT_TRUE(game.privateStats.get(Purchases::kPurchasesStat));
  EXPECT_EQ(game.privateStats.get(Purchases::kPurchasesStat)->value, 1);
  // The purchase sets the offer's timer to the present moment, and the default sale takes over at
  // once instead of after the first day.
  EXPECT_EQ(game.timerData.firstPurchase, f.engine().now());
  EXPECT_EQ(game.sales.current().type, "default");
  EXPECT_EQ(game.analytics.count("purchase:coins"), 1);
  f.advance(Shop::kAfterPurchaseMs + 400);
  EXPECT_FALSE(game.shop.isOpen());
  EXPECT_EQ(f.driver().find("purchaseLoader"), nullptr);
  EXPECT_EQ(textOf(f.driver(), "purchase.amount"), "8,000,000");
  EXPECT_EQ(f.driver().find("piggy.bg"), nullptr) << "a purchase does not lead to the piggy bank";

  // Buys without the shop being open. The caller passes the total itself: pack 5 under the default
  // sale is 100,000 plus 5%, or 105,000.
  game.shop.buyCoins(5, 105000);
  f.advance(SimulatedStoreConfig::kPurchaseMs + 50);
  EXPECT_EQ(game.privateStats.get(Purchases::kPurchasesStat)->value, 2);
  EXPECT_EQ(game.model.coins(), coins + 8000000 + 105000);
  // Both purchases are booked under one reason: 8,000,000 + 105,000.
  EXPECT_EQ(game.model.ledger().byReason.at("purchase"), 8105000);

  // Leaving by the close button leads to the piggy bank.
  f.advance(1000);
  game.shop.newShop();
  f.advance(600);
  f.tap("shop.close");
  f.advance(400);
  EXPECT_NE(f.driver().find("piggy.bg"), nullptr);
}

TEST(Shop, ACancelledOrFailedPurchaseShowsItsAlertAndPaysNothing) {
  const struct {
    PurchaseStatus outcome;
    const char* title;
  } cases[] = {{PurchaseStatus::cancelled, Purchases::kCancelledTitle},
               {PurchaseStatus::failed, Purchases::kFailedTitle}};
  for (const auto& c : cases) {
    // A fresh game for each outcome, so no alert, open shop or balance carries over from the
    // previous case.
    GameFixture f;
    Game& game = f.game();
    game.simulatedStore.config().outcome = c.outcome;
    const int64_t coins = game.model.coins();
    game.shop.newShop();
    f.advance(600);
    f.tap("shop.row1.buy");
    // The extra 300 ms leave time for the loader to go and the alert to come up.
    f.advance(SimulatedStoreConfig::kPurchaseMs + 300);
    EXPECT_EQ(game.model.coins(), coins) << c.title;
    EXPECT_EQ(f.driver().find("purchaseLoader"), nullptr) << c.title;
    EXPECT_TRUE(game.shop.isOpen()) << c.title;
    // The tap is itself the check that an alert with an OK button is showing.
    EXPECT_TRUE(f.driver().tap(std::string("alert:OK")).ok) << c.title;
  }
}

TEST(Purchases, SpendingIsReportedInPoundsOnAppleDevicesInTheTableCountries) {
  // Amounts are in hundredths. A US price of 0.99 becomes 0.99 * 0.67 * 100 = 66.33, while a GB
  // price is taken as it is and gives 99. An empty optional means that nothing is reported.
  const struct {
    const char* device;
    const char* country;
    std::optional<double> amount;
  } cases[] = {{"iPhone", "US", 0.99 * 0.67 * 100},
               {"iPhone", "GB", 99},
               {"iPhone", "FR", std::nullopt},
               {"Nexus 5", "US", std::nullopt}};
  for (const auto& c : cases) {
    GameFixture f(true, kLaunchTime, nlohmann::json::object(), c.device);
    testing::record(f.game().model).location = c.country;
    const auto amount = f.game().purchases.spendAmount(StoreProduct{"x.04", "", "$0.99", 0.99});
    EXPECT_EQ(amount.has_value(), c.amount.has_value()) << c.device << " " << c.country;
    // Compares values only when both exist; the line above has already reported a case where just
    // one does.
    if (amount && c.amount) EXPECT_DOUBLE_EQ(*amount, *c.amount) << c.country;
  }
  GameFixture f;
  EXPECT_EQ(f.game().purchases.iapProducts().size(), 6u);
  EXPECT_EQ(f.game().simulatedStore.requested().size(), 6u) << "the list asked for at start";
}

TEST(CoinOffers, KeepPlayingShowsPacksFourThreeAndTwoAtTheFirstDayBonuses) {
  GameFixture f(false);
  Game& game = f.game();
  f.backdrop();
  game.coinOffers.keepPlaying();
  f.advance(600);
  // Slots run from the smallest pack to the largest: slot 1 is 500,000 plus 200%, or 1,500,000,
  // and slot 3 is 10,000,000 plus 400%, or 50,000,000.
  const struct {
    const char *coins, *free;
  } slots[] = {{"1,500,000", "200% FREE!"}, {"8,000,000", "300% FREE!"}, {"50,000,000", "400% FREE!"}};
  for (int s = 0; s < 3; ++s) {
    const std::string slot = "keepPlaying.slot" + std::to_string(s + 1);
    EXPECT_EQ(textOf(f.driver(), slot + ".coins"), slots[s].coins);
    EXPECT_EQ(textOf(f.driver(), slot + ".free"), slots[s].free);
    EXPECT_EQ(textOf(f.driver(), slot + ".price"), "£SIM");
  }
  f.shot("keep-playing.png");
  // Closing leads to the piggy bank; "more" to the shop.
  f.tap("keepPlaying.close");
  f.advance(400);
  EXPECT_NE(f.driver().find("piggy.bg"), nullptr);
  EXPECT_EQ(game.analytics.count("Dialogs:keep playing:closed"), 1);

  // A bought slot pays its total and closes the offer for the confirmation.
  game.coinOffers.keepPlaying();
  f.advance(400);
  const int64_t coins = game.model.coins();
  f.tap("keepPlaying.slot2.buy");
  // One advance covers the store's delay, the pause after the purchase and the closing of the
  // offer.
  f.advance(SimulatedStoreConfig::kPurchaseMs + Shop::kAfterPurchaseMs + 500);
  EXPECT_EQ(game.model.coins(), coins + 8000000);
  EXPECT_EQ(f.driver().find("keepPlaying"), nullptr);
  EXPECT_EQ(textOf(f.driver(), "purchase.amount"), "8,000,000");
}

TEST(CoinOffers, TheFirstPurchaseOfferCreditsFiveMillionAndClosesOnceWithoutTheNextEntry) {
  GameFixture f;
  Game& game = f.game();
  f.backdrop();
  game.model.startFirstPurchaseOffer();
  game.dialogs.append({FirstPurchaseDialog{}});
  // Queued behind the offer so that the end of the test can see whether closing the offer lets it
  // through.
  game.dialogs.append(levelUpEntry(2));
  game.dialogs.processDialogs();
  f.advance(600);
  EXPECT_EQ(textOf(f.driver(), "firstPurchase.was"), "500,000");
  EXPECT_EQ(textOf(f.driver(), "firstPurchase.now"), "5,000,000");
  EXPECT_EQ(textOf(f.driver(), "firstPurchase.price"), "FOR ONLY £SIM");
  // The clock does not move between drawing and comparing, so the helper must give the same text
  // from the same timer.
  EXPECT_EQ(textOf(f.driver(), "firstPurchase.countdown"), game.helpers.returnTimer(game.timerData.firstPurchase));
  EXPECT_NE(textOf(f.driver(), "firstPurchase.countdown"), "00:00");
  f.shot("first-purchase.png");
  const int64_t coins = game.model.coins();
  f.tap("firstPurchase.buy");
  f.advance(SimulatedStoreConfig::kPurchaseMs + 50);
  EXPECT_EQ(game.model.coins(), coins + 5000000);
  EXPECT_EQ(game.analytics.count("Dialogs:first purchase:bought"), 1);
  // Waits out the pause before closing and the whole fade, with 100 ms to spare, so the dialog's
  // node is gone when looked up.
  f.advance(CoinOffers::kCloseAfterMs + DialogHost::kFadeOutMs + 100);
  EXPECT_EQ(f.driver().find("firstPurchase"), nullptr);
  EXPECT_EQ(f.driver().find("levelUp.collect"), nullptr) << "the next entry waits";
  EXPECT_EQ(textOf(f.driver(), "purchase.amount"), "5,000,000") << "the confirmation stays until tapped";
  EXPECT_EQ(game.analytics.count("Dialogs:first purchase:shown"), 1);
}

}  // namespace
}  // namespace plumora::testing
