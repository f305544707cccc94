// The dialog queue on a real headless game: start dialogs, the level-up chain,
// one host per head entry, closing rules, dropped types, directly opened hosts.
#include <gtest/gtest.h>

#include "dialogs/templates.h"
#include "engine/files.h"
#include "engine/native.h"
#include "engine/text.h"
#include "slots/rules/bets.h"
#include "support/model_access.h"
#include "tests/dialogs/game_fixture.h"
#include "tests/dialogs/stub_play.h"

namespace plumora::testing {
namespace {

// Names come in queue order with the head first, so comparing the whole vector checks order and
// count together.
std::vector<std::string> queuedTypes(const Game& game) {
  std::vector<std::string> types;
  for (const auto& e : game.dialogs.entries()) types.push_back(e.typeName());
  return types;
}

/// Hosts on the stage (removed ones are gone from it).
int hostsOnScreen(eng::Engine& engine) {
  // Only direct children of the stage are looked at, and a host that is still fading out counts
  // until it is removed.
  int n = 0;
  for (const auto& child : engine.display().stage()->children())
    if (child->name == "dialog") ++n;
  return n;
}

// The placeholder differs from every text the tests expect, so a missing object, or one that is
// not a Text, fails the comparison instead of crashing.
std::string textOf(eng::Driver& driver, const std::string& name) {
  auto obj = std::dynamic_pointer_cast<eng::Text>(driver.find(name));
  return obj ? obj->text() : "<missing>";
}

TEST(DialogStart, LaunchQueuesLoginAndStartsTheFirstPurchaseOfferForNewPlayersOnly) {
  // Passing false gives a new player; the default fixture below is a returning one, whose queue
  // must start empty. The offer's end is 1800 s, half an hour, after the launch.
  GameFixture fresh(false);
  EXPECT_EQ(queuedTypes(fresh.game()), (std::vector<std::string>{"facebook login", "first purchase"}));
  EXPECT_EQ(fresh.game().dialogs.entries()[0].priority, 1);
  EXPECT_EQ(fresh.game().timerData.firstPurchase, fresh.game().engine.now() + 1800);
  GameFixture returning;
  EXPECT_TRUE(returning.game().dialogs.empty());
}

TEST(DialogQueue, CollectOnLevelUpShowsTheQueuedNewGameAtOnceAndCreditsOnce) {
  GameFixture f;
  Game& game = f.game();
  f.backdrop();
  testing::record(game.model).level = 2;
  // With the level's requirement already met, a stake of 0 is enough to level up and costs
  // nothing. The balance therefore changes only by the reward: 1,000,000 + 75,000 = 1,075,000.
  testing::record(game.model).levelAmount = game.model.requirement(2);
  testing::record(game.model).coins = 1000000;
  game.model.stake(0);  // reaches level 3, which opens onTheFarm
  ASSERT_EQ(queuedTypes(game), (std::vector<std::string>{"level up", "new game"}));
  game.dialogs.processDialogs();
  f.advance(2000);
  EXPECT_EQ(textOf(f.driver(), "levelUp.level"), "3");
  EXPECT_EQ(textOf(f.driver(), "levelUp.item.COINS.value"), "75,000");
  EXPECT_EQ(f.driver().find("levelUp.item.MAX BET"), nullptr);  // no machine open
  f.shot("level-up.png");

  f.tap("levelUp.collect");
  f.tap("levelUp.collect");  // during the fade
  EXPECT_EQ(*game.gameSave.coins, 1075000);
  // The new-game host appears in the very frame the level-up host goes.
  while (f.driver().find("levelUp.collect")) f.driver().frames(1);
  // The loop steps single frames and ends on the first one without the level-up button, so a gap
  // of even one frame before the next host would fail here.
  EXPECT_NE(f.driver().find("newGame.cover"), nullptr);
  EXPECT_EQ(hostsOnScreen(f.engine()), 1);
  EXPECT_EQ(queuedTypes(game), (std::vector<std::string>{"new game"}));
  EXPECT_EQ(game.analytics.count("Dialogs:level up:shown"), 1);
  EXPECT_EQ(game.analytics.count("Dialogs:new game:shown"), 1);

  f.advance(2000);
  f.shot("new-game.png");
  f.tap("newGame.ok");
  f.advance(400);
  EXPECT_TRUE(game.dialogs.empty());
  EXPECT_EQ(hostsOnScreen(f.engine()), 0);
  // Still 1 after the dialog has closed: the entry was taken off the queue and not shown again.
  EXPECT_EQ(game.analytics.count("Dialogs:new game:shown"), 1);
  EXPECT_EQ(f.driver().find("levelUp.collect"), nullptr);
  // The credit is on disk, not only in memory.
  EXPECT_EQ(game.engine.files().readJson("gameSave.json").value()["coins"], 1075000);
}

TEST(DialogQueue, MaxBetItemOnlyWhenABetOpensAtTheLevelWithAMachineOpen) {
  struct Case {
    int64_t level;
    bool machineOpen;
    bool maxBet;
  };
  // Level 3 opens a line bet on the ladder; level 4 opens none.
  ASSERT_TRUE(rules::getMaxBet(3).has_value());
  // The cases below rest on these two facts about the ladder. If the ladder changes, the test
  // stops here instead of failing later for an unclear reason.
  ASSERT_FALSE(rules::getMaxBet(4).has_value());
  // Only the first case meets both conditions; each of the others drops exactly one of them.
  for (const Case c : {Case{3, true, true}, Case{3, false, false}, Case{4, true, false}}) {
    SCOPED_TRACE(c.level);
    GameFixture f;
    f.backdrop("onTheFarm");
    Game& game = f.game();
    // The pointer keeps the stub play scene alive for the whole case. It is declared after the
    // fixture, so it is destroyed before the game it refers to.
    std::unique_ptr<StubPlay> play;
    if (c.machineOpen) play = std::make_unique<StubPlay>(game, 1000, 15000);
    testing::record(game.model).level = c.level;
    game.dialogs.append(levelUpEntry(c.level));
    game.dialogs.processDialogs();
    f.advance(2000);
    auto maxBet = f.driver().find("levelUp.item.MAX BET");
    auto coins = f.driver().find("levelUp.item.COINS");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(maxBet != nullptr, c.maxBet);
    if (c.maxBet) {
      f.shot("level-up-max-bet.png");
      EXPECT_EQ(textOf(f.driver(), "levelUp.item.MAX BET.value"), Helpers::addThous(*rules::getMaxBet(3)));
      // A distance of 160 and a sum of 0 together place MAX BET at -80 and COINS at 80, so the
      // pair is centred as well.
      EXPECT_DOUBLE_EQ(coins->x - maxBet->x, 160);
      EXPECT_DOUBLE_EQ(coins->x + maxBet->x, 0);
    } else {
      EXPECT_DOUBLE_EQ(coins->x, 0);  // a lone item is centred
    }
  }
}

/// The types of the hosts that came on screen, as the queue reports them ("" for a direct one).
struct OpenedLog {
  // The handler captures this, so the log has to stay at its address while subscribed; the tests
  // keep it as a local and do not copy it.
  explicit OpenedLog(DialogQueue& queue)
      : sub(queue.opened.subscribe(
            [this](const DialogOpened& e) { types.push_back(e.type ? dialogTypeName(*e.type) : ""); })) {}
  // Declared before the subscription, so the vector already exists when the handler is registered
  // and outlives the subscription on destruction.
  std::vector<std::string> types;
  Subscription sub;
};

TEST(DialogQueue, OneHostPerHeadEntryAndCloseActsOnce) {
  GameFixture f;
  Game& game = f.game();
  OpenedLog opened(game.dialogs);
  // Two entries of the same type show that hosts and analytics go by entry: a stray call must not
  // open the second one, and closing the first must not remove both.
  game.dialogs.append(DialogEntry{RateDialog{}});
  game.dialogs.append(DialogEntry{RateDialog{}});
  game.dialogs.processDialogs();
  game.dialogs.processDialogs();  // a stray call while it is up
  f.advance(100);
  EXPECT_EQ(hostsOnScreen(f.engine()), 1);
  EXPECT_EQ(game.analytics.count("Dialogs:rate:shown"), 1);

  // The locked reference keeps the host object alive after it leaves the stage, so removed() can
  // still be asked after the fade.
  HostRef host = game.dialogs.dialog.lock();
  ASSERT_TRUE(host && host->fromQueue());
  host->closeDialog(false);
  // The opposite argument makes the second call detectable: true shows the next entry at once, so
  // if it took effect, a host would be on screen after the fade.
  host->closeDialog(true);        // second close: no effect
  game.dialogs.processDialogs();  // while it fades: still the same entry, no new host
  f.advance(400);
  EXPECT_TRUE(host->removed());
  EXPECT_EQ(hostsOnScreen(f.engine()), 0);
  EXPECT_EQ(game.dialogs.size(), 1u);  // one entry taken, the other waits
  EXPECT_EQ(game.analytics.count("Dialogs:rate:shown"), 1);
  // The first close passed false, so the next entry waits for this call.
  game.dialogs.processDialogs();
  EXPECT_EQ(hostsOnScreen(f.engine()), 1);
  EXPECT_EQ(game.analytics.count("Dialogs:rate:shown"), 2);
  EXPECT_EQ(opened.types, (std::vector<std::string>{"rate", "rate"}));
}

TEST(DialogQueue, DirectlyOpenedHostLeavesTheQueueAlone) {
  GameFixture f;
  Game& game = f.game();
  game.dialogs.append(DialogEntry{RateDialog{}});
  OpenedLog opened(game.dialogs);
  HostRef host = game.dialogs.createDialog();
  // A directly created host is placed by the caller; the test centres it before the template fills
  // it.
  host->group()->x = game.screen.centerX;
  host->group()->y = game.screen.centerY;
  game.dialogTemplates.purchaseSuccessful(host, {PurchaseSuccessfulDialog{1234567}});
  f.advance(300);
  EXPECT_EQ(textOf(f.driver(), "purchase.amount"), "1,234,567");
  f.shot("purchase.png");
  EXPECT_FALSE(host->fromQueue());
  game.dialogs.processDialogs();  // a direct host does not hold the queue back
  EXPECT_EQ(hostsOnScreen(f.engine()), 2);
  // The direct host reports no type, which the log turns into an empty string, while the queue's
  // host reports its own.
  EXPECT_EQ(opened.types, (std::vector<std::string>{"", "rate"}));
  // openQueueHost() gives the queue's host even though another is on screen, so only the rate
  // dialog closes here and the purchase panel is left to tap.
  game.dialogs.openQueueHost()->closeDialog(false);
  f.advance(400);
  f.tap("purchase.panel");
  f.advance(400);
  EXPECT_TRUE(host->removed());
  EXPECT_TRUE(game.dialogs.empty());
  // The "shown" event is counted for dialogs that come from the queue, so the direct one leaves it
  // at 0.
  EXPECT_EQ(game.analytics.count("Dialogs:purchase successful:shown"), 0);
}

TEST(DialogQueue, ATypeWithoutATemplateIsRefusedLoudlyWhenStrictAndNeverQueued) {
  // Strict, as every test runs: refusing throws. (Every type of the game has its template, so
  // a queue of its own, with none installed, stands for a module still to come.)
  GameFixture f;
  Game& game = f.game();
  DialogQueue strict(game.engine, game.registries, game.screen, game.analytics, true);
  ASSERT_FALSE(strict.hasTemplate(DialogType::keepPlaying));
  // Each of the three ways into the queue must refuse by itself, and the queue must still be empty
  // after all of them.
  EXPECT_THROW(strict.append({KeepPlayingDialog{}}), std::logic_error);
  EXPECT_THROW(strict.insertAt(1, {KeepPlayingDialog{}}), std::logic_error);
  EXPECT_THROW(strict.replaceAll({FirstPurchaseDialog{}}), std::logic_error);
  EXPECT_TRUE(strict.empty());
  // A release run logs it and goes on with what it has.
  DialogQueue relaxed(game.engine, game.registries, game.screen, game.analytics, false);
  EXPECT_FALSE(relaxed.append({KeepPlayingDialog{}}));
  // An empty template is enough, because accepting an entry depends only on one being installed
  // and no dialog is opened here.
  relaxed.install(DialogType::rate, [](const HostRef&, const DialogEntry&) {});
  EXPECT_TRUE(relaxed.append({RateDialog{}}));
  // One entry, not two: the refused keep-playing dialog left nothing behind.
  EXPECT_EQ(relaxed.size(), 1u);
}

TEST(DialogQueue, EveryTypeTheGameQueuesHasItsTemplate) {
  GameFixture f;
  Game& game = f.game();
  // The types whose modules are part of the game; a type added without a template fails here.
  const std::vector<DialogType> built = {DialogType::levelUp,
                                         DialogType::newGame,
                                         DialogType::piggyIntro,
                                         DialogType::showPiggy,
                                         DialogType::dailySpin,
                                         DialogType::dailySpinOutro,
                                         DialogType::purchaseSuccessful,
                                         DialogType::facebookLogin,
                                         DialogType::minimumBet,
                                         DialogType::rate,
                                         DialogType::firstPurchase,
                                         DialogType::keepPlaying,
                                         DialogType::autoplay,
                                         DialogType::playTimeReminder,
                                         DialogType::settings,
                                         DialogType::leaveMachine};
  // The comparison works both ways: a listed type without a template fails, and so does a template
  // for a type outside the list. EXPECT lets the loop go on, so every mismatch is reported by
  // name.
  for (DialogType type : allDialogTypes()) {
    const bool isBuilt = std::find(built.begin(), built.end(), type) != built.end();
    EXPECT_EQ(game.dialogs.hasTemplate(type), isBuilt) << dialogTypeName(type);
  }
}

TEST(DialogTemplates, SocialLoginPanelDefersTheNextEntryAndCloseShowsItAtOnce) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close button" : "panel");
    GameFixture f;
    Game& game = f.game();
    // This is a reference to the live list, so the checks after the tap see requests added since.
    const auto& logins = game.social.loginRequests;
    game.dialogs.append(DialogEntry{FacebookLoginDialog{}});
    game.dialogs.append(DialogEntry{RateDialog{}});
    game.dialogs.processDialogs();
    f.advance(300);
    EXPECT_EQ(textOf(f.driver(), "fbLogin.amount"), "1,000,000");
    if (!close) f.shot("fb-login.png");
    f.tap(close ? "fbLogin.close" : "fbLogin.panel");
    f.advance(400);
    EXPECT_EQ(queuedTypes(game), (std::vector<std::string>{"rate"}));
    // After the close button the rate dialog is already up; after the panel it is still queued but
    // not shown, as the login comes first.
    EXPECT_EQ(f.driver().find("rate.ok") != nullptr, close);
    EXPECT_EQ(game.analytics.count("Dialogs:facebook login:ok"), close ? 0 : 1);
    EXPECT_EQ(game.analytics.count("Dialogs:facebook login:closed"), close ? 1 : 0);
    if (close) {
      EXPECT_TRUE(logins.empty());
    } else {
      // Exactly one request, carrying both permissions in this order.
      EXPECT_EQ(logins, (std::vector<std::vector<std::string>>{{"email", "user_friends"}}));
      // The deferred entry is not lost: the next processDialogs() call, made here by the test
      // itself, brings it up.
      game.dialogs.processDialogs();
      EXPECT_NE(f.driver().find("rate.ok"), nullptr);
    }
  }
}

TEST(DialogTemplates, RateOkAsksTheStoreAndRemembersLaterDoesNot) {
  for (const char* button : {"rate.ok", "rate.later"}) {
    SCOPED_TRACE(button);
    const bool ok = std::string(button) == "rate.ok";
    GameFixture f;
    Game& game = f.game();
    game.dialogs.append(DialogEntry{RateDialog{}});
    // A second entry waits behind, so the last check can show that either button moves the queue
    // on.
    game.dialogs.append(levelUpEntry(1));
    game.dialogs.processDialogs();
    f.advance(300);
    if (ok) f.shot("rate.png");
    f.tap(button);
    f.advance(400);
    // "Later" leaves the value at "N", so the player is not marked as having rated.
    EXPECT_EQ(game.gameSave.rated, ok ? "Y" : "N");
    EXPECT_EQ(game.engine.native().ratingRequests().size(), ok ? 1u : 0u);
    if (ok) {
      EXPECT_EQ(game.engine.native().ratingRequests()[0].iOSAppId, game.appID);
      EXPECT_EQ(game.engine.native().ratingRequests()[0].supportedAndroidStores, std::vector<std::string>{"google"});
      EXPECT_EQ(game.engine.files().readJson("gameSave.json").value()["rated"], "Y");
    }
    EXPECT_EQ(game.analytics.count(ok ? "Dialogs:rate:ok" : "Dialogs:rate:later"), 1);
    EXPECT_NE(f.driver().find("levelUp.title"), nullptr);  // both go on to the next entry
  }
}

TEST(DialogTemplates, MinimumBetNoticeFollowsTheJackpotAndDropsItsLineWhenItExpires) {
  GameFixture f;
  Game& game = f.game();
  const auto* machine = machines::findByName(game.machines, "summerBreeze");
  // Both parts are needed: the pointer and the optional bet are dereferenced further down.
  ASSERT_TRUE(machine && machine->minimumJackpotBet);
  f.backdrop("onTheFarm");
  auto& list = game.jackpots.jackpotData;
  // The dialog refers to its jackpot by index, so the list needs seven elements for index 6 to
  // exist.
  list.resize(7);
  list[6] = JackpotEntry{machine->id, game.engine.now() + 3600, 0, 30000000};
  game.dialogs.append({MinimumBetDialog{6}});
  game.dialogs.processDialogs();
  f.advance(300);
  EXPECT_EQ(textOf(f.driver(), "minimumBet.jackpot.text"), "30,000,000");
  EXPECT_EQ(textOf(f.driver(), "minimumBet.bet.text"), Helpers::addThous(*machine->minimumJackpotBet));
  f.shot("minimum-bet.png");
  // The amount is changed in the list, not in the dialog. One frame later the text must follow, so
  // the dialog has to read the entry again while it is open.
  list[6].jackpot = 31234567;
  f.driver().frames(1);
  EXPECT_EQ(textOf(f.driver(), "minimumBet.jackpot.text"), "31,234,567");
  // A jackpot of 0 stands for an expired one. Only the jackpot line goes; the bet line stays, and
  // the panel can still be tapped to close the dialog.
  list[6].jackpot = 0;
  f.driver().frames(1);
  EXPECT_EQ(f.driver().find("minimumBet.jackpot"), nullptr);
  EXPECT_NE(f.driver().find("minimumBet.bet"), nullptr);
  f.tap("minimumBet.panel");
  f.advance(400);
  EXPECT_TRUE(game.dialogs.empty());
}

}  // namespace
}  // namespace plumora::testing
