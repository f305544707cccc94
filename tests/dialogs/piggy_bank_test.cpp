// The piggy bank's screens on a real headless game with the simulated store: the
// view with and without a price, a break paid at completion, a cancelled or failed
// purchase, the queued and direct closings, and a kill while a break is bought.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "platform/store.h"
#include "scenes/piggy_bank.h"
#include "support/model_access.h"
#include "tests/dialogs/game_fixture.h"

namespace plumora::testing {
namespace {

// Gives the shown text of a named object. A missing object, or one that is not an eng::Text,
// yields a marker with its name, so a failed comparison says which object was looked for instead
// of dereferencing null.
std::string textOf(eng::Driver& driver, const std::string& name) {
  auto obj = std::dynamic_pointer_cast<eng::Text>(driver.find(name));
  return obj ? obj->text() : "<missing " + name + ">";
}

TEST(PiggyBank, TheViewShowsTheContentAndThePriceOnceTheStoreTellsIt) {
  GameFixture f;
  Game& game = f.game();
  f.backdrop();
  testing::record(game.model).piggyBank = 1234567;
  game.piggyBank.open();
  f.advance(500);
  EXPECT_EQ(textOf(f.driver(), "piggy.amount"), "1,234,567");
  EXPECT_EQ(textOf(f.driver(), "piggy.break.text"), "Break now for £SIM");
  // The activity sign belongs to the wait for a price, so a view opened with the price known must
  // not have it.
  EXPECT_EQ(f.driver().find("piggy.activity"), nullptr);
  f.shot("piggy-view.png");
  f.tap("piggy.close");
  f.advance(DialogHost::kFadeOutMs + 50);

  // No price yet: the store is set up again on the 182nd frame of the wait and every 181 after.
  const int setUp = game.simulatedStore.reloads();  // the start sets the store up too
  // The counter already holds the reloads made at the start, so adding 2 makes the price arrive on
  // the second reload of this wait, at frame 182 + 181 = 363.
  game.simulatedStore.config().priceAfterReloads = setUp + 2;
  game.piggyBank.open();
  EXPECT_EQ(textOf(f.driver(), "piggy.break.text"), "Break now for     ");
  ASSERT_NE(f.driver().find("piggy.activity"), nullptr);
  f.driver().frames(30);
  f.shot("piggy-view-no-price.png");
  // Frames are counted from the opening, and each pair straddles one reload. The loop runs only
  // the difference to the previous check: 30 frames are already gone, so the first step is 181 -
  // 30 = 151.
  const struct { int frame, reloads; } checks[] = {{181, 0}, {182, 1}, {362, 1}, {363, 2}};
  int at = 30;
  for (auto c : checks) {
    f.driver().frames(c.frame - at);
    at = c.frame;
    EXPECT_EQ(game.simulatedStore.reloads() - setUp, c.reloads) << "frame " << c.frame;
  }
  EXPECT_EQ(textOf(f.driver(), "piggy.break.text"), "Break now for £SIM");
  EXPECT_EQ(f.driver().find("piggy.activity"), nullptr);
  // 400 frames hold more than two intervals of 181, so a wait still running would have raised the
  // count.
  f.driver().frames(400);
  EXPECT_EQ(game.simulatedStore.reloads() - setUp, 2) << "the wait ended with the price";
}

TEST(PiggyBank, ABreakPaysTheContentAtCompletionAndLeavesHalfOfBase) {
  GameFixture f;
  Game& game = f.game();
  f.backdrop();
  testing::record(game.model).piggyBank = 1234567;
  testing::record(game.model).coins = 2000000;
  HostRef host = game.piggyBank.open();
  f.advance(300);
  f.tap("piggy.break");
  game.piggyBank.breakPiggy(host);  // one purchase at a time (the spinner also covers the view)
  EXPECT_EQ(game.simulatedStore.purchases(), 1);
  // The share of this stake is 750, 5% of 15000. It goes into the bank after the purchase was
  // started, which shows that the amount is taken at completion and not at the tap.
  game.model.stake(15000);  // a spin while the store works: its share is in what completes
  f.advance(SimulatedStoreConfig::kPurchaseMs + 50);
  EXPECT_EQ(game.model.coins(), 2000000 - 15000 + 1234567 + 750);
  EXPECT_EQ(game.gameSave.piggyBank, 500000);
  EXPECT_EQ(game.analytics.count("purchase:coins"), 1);
  EXPECT_EQ(game.analytics.count("Machines::purchased"), 0) << "no machine selected";
  f.advance(1000);
  ASSERT_NE(f.driver().find("piggy.amount"), nullptr);
  // The default of -1 makes an object without the property fail here rather than pass as 0.
  EXPECT_EQ(f.driver().find("piggy.amount")->number("targetCount", -1), 0) << "counts down while it pays out";
  f.shot("piggy-break.png");
  // Counted from the end of the purchase time, 50 + 1000 + (kPayOutMs - 1000) + kFadeOutMs have
  // now run: the pay-out, the fade and a margin of 50 ms.
  f.advance(PiggyBank::kPayOutMs - 1000 + DialogHost::kFadeOutMs);
  EXPECT_EQ(f.driver().find("piggy.bg"), nullptr) << "closed 2000 ms after the completion";
  EXPECT_EQ(game.model.ledger().byReason.at("piggyBreak"), 1234567 + 750);
}

TEST(PiggyBank, ACancelledOrFailedPurchaseEndsTheWaitAndTheViewStays) {
  // A new game for each outcome starts the purchase count at zero, so the 2 expected at the end is
  // the failed attempt plus the retry.
  for (PurchaseStatus outcome : {PurchaseStatus::cancelled, PurchaseStatus::failed}) {
    GameFixture f;
    Game& game = f.game();
    testing::record(game.model).piggyBank = 800000;
    const int64_t coins = game.model.coins();
    game.simulatedStore.config().outcome = outcome;
    game.piggyBank.open();
    f.tap("piggy.break");
    EXPECT_TRUE(game.piggyBank.buying());
    f.advance(SimulatedStoreConfig::kPurchaseMs + 300);
    EXPECT_FALSE(game.piggyBank.buying());
    EXPECT_EQ(game.model.coins(), coins);
    EXPECT_EQ(game.gameSave.piggyBank, 800000);
    EXPECT_EQ(f.driver().find("purchaseLoader"), nullptr);
    ASSERT_NE(f.driver().find("piggy.bg"), nullptr);
    f.tap("alert:OK");     // the store's word on it
    f.tap("piggy.break");  // free to try again
    EXPECT_EQ(game.simulatedStore.purchases(), 2);
  }
}

// A level-up entry waits behind the piggy dialog in each queued case. Once the first dialog is
// closed, the level-up must open without another call to processDialogs from the test.
TEST(PiggyBank, FromTheQueueClosingLetsTheNextFollowAndADirectViewLeavesTheQueueAlone) {
  struct Case {
    const char* what;
    DialogPayload payload;
    const char* close;
  };
  const Case cases[] = {{"intro", PiggyIntroDialog{}, "piggyIntro.bg"}, {"view", ShowPiggyDialog{}, "piggy.close"}};
  for (const Case& c : cases) {
    GameFixture f;
    Game& game = f.game();
    game.dialogs.append({c.payload});
    game.dialogs.append(levelUpEntry(2));
    game.dialogs.processDialogs();
    f.advance(300);
    f.tap(c.close);
    f.advance(DialogHost::kFadeOutMs + 50);
    EXPECT_NE(f.driver().find("levelUp.collect"), nullptr) << c.what;
    // Two entries went in and one is left: the closed dialog is gone, while the level-up on show
    // still counts until it is closed itself.
    EXPECT_EQ(game.dialogs.size(), 1u) << c.what;
  }
  GameFixture f;
  Game& game = f.game();
  game.dialogs.append(levelUpEntry(2));
  // Opened directly, the view takes no entry from the queue, so closing it must neither remove the
  // waiting level-up nor show it.
  game.piggyBank.open();
  f.tap("piggy.close");
  f.advance(DialogHost::kFadeOutMs + 50);
  EXPECT_EQ(f.driver().find("piggy.bg"), nullptr);
  EXPECT_EQ(game.dialogs.size(), 1u);
  EXPECT_EQ(game.dialogs.openQueueHost(), nullptr) << "nothing shown from the queue";
}

TEST(PiggyBank, AKillWhileTheStoreWorksLeavesNoPurchase) {
  // The game is fetched through f.game() each time because relaunch() destroys the Game and builds
  // another; a reference kept from before would dangle.
  GameFixture f;
  testing::record(f.game().model).piggyBank = 900000;
  // The field was set directly in the record, so it is saved here for the next launch to read from
  // the files.
  f.game().model.saveRecord();
  const int64_t coins = f.game().model.coins();
  f.game().piggyBank.open();
  f.tap("piggy.break");
  f.advance(SimulatedStoreConfig::kPurchaseMs / 2);
  f.relaunch();
  // A whole purchase time is longer than the half that was left, so a purchase that had survived
  // the relaunch would have completed by now.
  f.advance(SimulatedStoreConfig::kPurchaseMs);
  EXPECT_EQ(f.game().model.coins(), coins);
  EXPECT_EQ(f.game().gameSave.piggyBank, 900000);
  EXPECT_TRUE(f.game().gameSave.creditedPurchases.empty());
}

}  // namespace
}  // namespace plumora::testing
