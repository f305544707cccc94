// The play-time reminder and the spacing of coin offers, on game time: the reminder
// comes at the chosen minute with the run's figures and moves with the setting; an offer
// does not open again within the player's spacing, and without one opens as before.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "tests/dialogs/game_fixture.h"

namespace plumora::testing {
namespace {

constexpr double kMinute = 60000;

std::string textOf(eng::Driver& d, const std::string& name) {
  auto t = std::dynamic_pointer_cast<eng::Text>(d.find(name));
  return t ? t->text() : "<missing " + name + ">";
}

bool reminderQueued(const Game& game) {
  for (const auto& e : game.dialogs.entries())
    if (e.type() == DialogType::playTimeReminder) return true;
  return false;
}

TEST(PlayReminder, ComesAtItsTimeWithTheRunsFiguresAndMovesWithTheSetting) {
  GameFixture f;
  Game& game = f.game();
  EXPECT_FALSE(game.playReminder.dueMs());  // off by default
  const double start = game.engine.gameMs();
  game.model.stake(15000);
  game.model.credit(3000, Reason::lineWin);
  game.model.credit(500000, Reason::purchase);  // not a win
  game.playerSettings.change([](PlayerSettings& s) { s.reminderMinutes = 30; });
  ASSERT_TRUE(game.playReminder.dueMs());
  EXPECT_DOUBLE_EQ(*game.playReminder.dueMs(), start + 30 * kMinute);

  f.advance(30 * kMinute - (game.engine.gameMs() - start) - 1000);
  EXPECT_FALSE(reminderQueued(game));
  f.advance(2000);
  ASSERT_TRUE(reminderQueued(game));
  f.advance(400);
  auto& d = f.driver();
  EXPECT_EQ(textOf(d, "reminder.played"), "You have played for 30 minutes.");
  EXPECT_EQ(textOf(d, "reminder.won"), "Coins won: 3,000");
  EXPECT_EQ(textOf(d, "reminder.lost"), "Coins bet: 15,000");
  f.shot("play-time-reminder.png");

  // Keep playing: the next one a whole interval on; a new choice counts from there too.
  f.tap("reminder.keepPlaying");
  const double answered = game.engine.gameMs();
  f.advance(500);
  EXPECT_FALSE(d.find("reminder"));
  EXPECT_FALSE(reminderQueued(game));
  ASSERT_TRUE(game.playReminder.dueMs());
  EXPECT_NEAR(*game.playReminder.dueMs(), answered + 30 * kMinute, 20);
  game.playerSettings.change([](PlayerSettings& s) { s.reminderMinutes = 60; });
  EXPECT_NEAR(*game.playReminder.dueMs(), answered + 60 * kMinute, 20);
  game.playerSettings.change([](PlayerSettings& s) { s.reminderMinutes = 0; });
  EXPECT_FALSE(game.playReminder.dueMs());
  f.advance(61 * kMinute);
  EXPECT_FALSE(reminderQueued(game));
}

TEST(OfferSpacing, AnOfferOpensAtMostOncePerSpacingAndWithoutOneAsBefore) {
  for (const int spacing : {0, 10}) {
    SCOPED_TRACE(spacing);
    GameFixture f;
    Game& game = f.game();
    game.playerSettings.change([spacing](PlayerSettings& s) { s.offerSpacingMinutes = spacing; });
    auto openAndClose = [&] {
      const HostRef host = game.coinOffers.keepPlaying();
      if (!host) return false;
      f.advance(400);
      host->closeDialog(false);
      f.advance(400);
      return true;
    };
    EXPECT_TRUE(openAndClose());
    EXPECT_EQ(openAndClose(), spacing == 0);
    f.advance(spacing * kMinute);
    EXPECT_TRUE(openAndClose());
    // The first-purchase offer counts as an offer too.
    game.dialogs.append({FirstPurchaseDialog{}});
    game.dialogs.processDialogs();
    f.advance(400);
    EXPECT_EQ(game.coinOffers.offerDue(), spacing == 0);
  }
}

}  // namespace
}  // namespace plumora::testing
