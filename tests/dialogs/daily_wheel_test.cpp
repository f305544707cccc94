// The daily wheel on a real headless game: the bonuses and totals it shows, the
// landing on the drawn section, taps that must do nothing, the collect and its
// outro, and a prize drawn before a kill that the next launch pays once.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/daily_wheel.h"
#include "engine/physics.h"
#include "engine/text.h"
#include "model/daily_wheel.h"
#include "support/model_access.h"
#include "tests/dialogs/game_fixture.h"

namespace plumora::testing {
namespace {

// A name that is not on screen, or that belongs to something other than a Text, gives a string
// naming it, so the comparison fails readably instead of dereferencing null.
std::string textOf(eng::Driver& driver, const std::string& name) {
  auto obj = std::dynamic_pointer_cast<eng::Text>(driver.find(name));
  return obj ? obj->text() : "<missing " + name + ">";
}

// The streak shown follows the number of stored days, so one day string repeated is enough: seven
// copies read as "DAY 7 = 7x10%". No friends is set as an absent list, not an empty one.
void setStreakAndFriends(Game& game, int days, int friends) {
  testing::record(game.model).days.assign(static_cast<size_t>(days), "2015276");
  if (friends > 0)
    testing::record(game.model).fbFriends = nlohmann::json::array();
  else
    testing::record(game.model).fbFriends.reset();
  for (int i = 0; i < friends; ++i) testing::record(game.model).fbFriends->push_back({{"id", std::to_string(i)}});
}

/// Queues the wheel at the head and shows it until its panel waits for the tap.
void openWheel(GameFixture& f) {
  f.game().dialogs.insertAt(1, {DailySpinDialog{}});
  f.game().dialogs.processDialogs();
  // The wait is the sum of the opening phases plus 100 ms to spare, so it follows the constants
  // when a timing changes.
  f.advance(DailyWheel::kIntroHoldMs + DailyWheel::kIntroMs + DailyWheel::kPanelMs + DailyWheel::kWheelGrowMs + 100);
}

/// Runs frames until the collect button is up (the longest landing and settle fit in 15 s).
bool untilCollect(GameFixture& f) {
  // 60 × 15 is 900 single frames, 15 s at 60 frames per second. Stepping one frame at a time stops
  // at the first frame that has the button.
  for (int i = 0; i < 60 * 15 && !f.driver().find("dailySpin.collect"); ++i) f.driver().frames(1);
  return f.driver().find("dailySpin.collect") != nullptr;
}

double discAngle(GameFixture& f) {
  auto disc = f.driver().find("dailySpin.disc");
  // Adding 3600 before the modulo keeps the result from 0 up to 360 for rotations down to -3600:
  // -288 becomes 3312, which leaves 72. A missing disc gives -1, which matches no section's angle.
  return disc ? std::fmod(disc->rotation + 3600, 360) : -1;
}

TEST(DailyWheel, ShowsTheBonusesAndLandsOnTheDrawnSectionWithItsTotal) {
  struct Case {
    int days, friends, draw, overshoot;
    int section;
    const char *loyalty, *loyaltyNote, *friendsText, *friendsNote, *daily, *total;
    int64_t coins;
  };
  // Both percentages apply to the drawn amount and are not compounded: 500,000 + 70% + 10% is
  // 900,000, where compounding would give 935,000. Likewise 25,000 + 10% is 27,500 and 250,000 +
  // 20% is 300,000.
  const Case cases[] = {
      {1, 0, 3000, 20, 5, "10%", "DAY 1 = 1x10%", "0%", "0 FRIENDS", "25,000", "27,500", 27500},
      {7, 1, 11600, 0, 10, "70%", "DAY 7 = 7x10%", "10%", "1 FRIEND", "500,000", "900,000", 900000},
      {0, 2, 1, 25, 1, "0%", "DAY 0 = 0x10%", "20%", "2 FRIENDS", "250,000", "300,000", 300000},
  };
  for (const Case& c : cases) {
    // Each case needs its own game, because the section landed on is saved and a later wheel
    // starts from it.
    GameFixture f;
    Game& game = f.game();
    setStreakAndFriends(game, c.days, c.friends);
    openWheel(f);
    EXPECT_EQ(textOf(f.driver(), "dailySpin.loyalty"), c.loyalty);
    EXPECT_EQ(textOf(f.driver(), "dailySpin.loyaltyNote"), c.loyaltyNote);
    EXPECT_EQ(textOf(f.driver(), "dailySpin.friends"), c.friendsText);
    EXPECT_EQ(textOf(f.driver(), "dailySpin.friendsNote"), c.friendsNote);
    EXPECT_EQ(textOf(f.driver(), "dailySpin.daily"), "0");
    EXPECT_EQ(textOf(f.driver(), "dailySpin.section.1.label"), "250K");
    EXPECT_EQ(textOf(f.driver(), "dailySpin.section.5.label"), "25K");

    // The draw is made at the tap, so both values must be set before it. The overshoot differs
    // between the cases, but the final angle may depend on the section alone.
    game.dailyWheel.scriptedDraw = c.draw;
    game.dailyWheel.scriptedOvershoot = c.overshoot;
    const int64_t before = game.model.coins();
    f.tap("dailySpin.wheelBg");
    ASSERT_TRUE(untilCollect(f)) << c.section;
    // Each section spans 36 degrees and section 1 rests at 0, so section 5 ends at 144 and section
    // 10 at 324.
    EXPECT_NEAR(discAngle(f), 36.0 * (c.section - 1), 1e-6) << "the drawn section points up";
    EXPECT_EQ(textOf(f.driver(), "dailySpin.daily"), c.daily);
    EXPECT_EQ(textOf(f.driver(), "dailySpin.total"), c.total);
    f.tap("dailySpin.collect");
    f.advance(DailyWheel::kCollectDelayMs + 50);
    EXPECT_EQ(game.model.coins() - before, c.coins) << c.section;
    EXPECT_EQ(game.gameSave.lastSpin, c.section);
  }
}

TEST(DailyWheel, ExtraTapsDoNothingAndCollectCreditsOnceAndQueuesOneOutro) {
  GameFixture f;
  Game& game = f.game();
  f.backdrop();
  setStreakAndFriends(game, 1, 0);
  game.dialogs.append({LevelUpDialog{2}, 1});  // waits behind the wheel and its outro
  EXPECT_EQ(game.engine.physics().gravityY(), 12) << "the first wheel of a run bursts under gravity";
  game.dialogs.insertAt(1, {DailySpinDialog{}});
  game.dialogs.processDialogs();
  f.advance(900);
  f.shot("daily-wheel-intro.png");
  f.advance(DailyWheel::kIntroHoldMs + DailyWheel::kPanelMs + DailyWheel::kWheelGrowMs + 300);
  EXPECT_EQ(game.engine.physics().gravityY(), 0);

  game.dailyWheel.scriptedDraw = 3000;  // section 5
  game.dailyWheel.scriptedOvershoot = 0;
  f.tap("dailySpin.wheelBg");
  // The pair is the section and the total with bonuses, 25,000 + 10%, and it is already there
  // while the disc still turns.
  ASSERT_EQ(game.model.pendingDailyWheel(), (std::pair<int64_t, int64_t>{5, 27500})) << "kept from the draw on";
  // This value is a probe: a draw would use it up, so finding it unchanged after the extra taps
  // shows that none of them drew again.
  game.dailyWheel.scriptedDraw = 11600;
  f.advance(700);
  f.tap("dailySpin.wheelBg");
  ASSERT_TRUE(f.driver().tapAt(game.screen.centerX + 500, game.screen.centerY - 250).ok);  // the panel beside it
  EXPECT_EQ(game.dailyWheel.scriptedDraw, 11600) << "no second draw while it spins";
  f.advance(800);
  f.shot("daily-wheel-spinning.png");
  ASSERT_TRUE(untilCollect(f));
  f.tap("dailySpin.wheelBg");
  EXPECT_EQ(game.dailyWheel.scriptedDraw, 11600) << "nor once it has stopped";
  f.advance(1500);
  f.shot("daily-wheel-result.png");

  const int64_t before = game.model.coins();
  // Two taps come before the credit delay has passed and a third after it, so the single 27,500
  // below covers both stages.
  f.tap("dailySpin.collect");
  f.tap("dailySpin.collect");
  f.advance(DailyWheel::kCollectDelayMs + 50);
  f.tap("dailySpin.collect");  // during the fade
  EXPECT_EQ(game.model.coins() - before, 27500);
  EXPECT_EQ(game.analytics.count("Dialogs:daily spin outro:won"), 1);
  EXPECT_GT(game.timerData.dailyBonus, game.engine.now()) << "the next wheel at the end of the day";
  int outros = 0;
  for (const auto& e : game.dialogs.entries()) outros += e.type() == DialogType::dailySpinOutro;
  EXPECT_EQ(outros, 1);

  f.advance(DialogHost::kFadeOutMs + 1100);
  ASSERT_NE(f.driver().find("dailySpinOutro.image"), nullptr) << "the outro follows at once";
  f.shot("daily-wheel-outro.png");
  f.tap("dailySpinOutro.image");
  f.advance(DialogHost::kFadeOutMs + 100);
  ASSERT_NE(game.dialogs.head(), nullptr);
  EXPECT_EQ(game.dialogs.head()->type(), DialogType::levelUp) << "then what waited behind";
  EXPECT_NE(f.driver().find("levelUp.collect"), nullptr);
}

TEST(DailyWheel, APrizeDrawnBeforeAKillIsWhereTheNextLaunchLandsAndIsPaidOnce) {
  GameFixture f;
  setStreakAndFriends(f.game(), 1, 0);
  openWheel(f);
  f.game().dailyWheel.scriptedDraw = 1000;  // section 3: 10,000 and 11,000 with the streak
  f.tap("dailySpin.wheelBg");
  f.advance(500);
  const int64_t coins = f.game().model.coins();
  f.relaunch();

  // The reference is taken only after the relaunch; the lines above call f.game() each time
  // instead of holding one across it.
  Game& game = f.game();
  EXPECT_EQ(game.model.coins(), coins) << "nothing paid yet";
  setStreakAndFriends(game, 7, 3);  // a different day's bonuses do not change the prize drawn
  openWheel(f);
  // In the first test this draw lands on section 10, so stopping at section 3 proves that the kept
  // prize was used instead.
  game.dailyWheel.scriptedDraw = 11600;
  f.tap("dailySpin.wheelBg");
  ASSERT_TRUE(untilCollect(f));
  EXPECT_NEAR(discAngle(f), 36.0 * 2, 1e-6);
  EXPECT_EQ(textOf(f.driver(), "dailySpin.total"), "11,000");
  f.tap("dailySpin.collect");
  f.advance(DailyWheel::kCollectDelayMs + 50);
  EXPECT_EQ(game.model.coins(), coins + 11000);

  // Collected: the next launch has nothing pending, and its wheel starts with section 3 on top.
  f.relaunch(kLaunchTime + 86400);
  // The balance matches the one after the collect, so starting again did not pay the prize a
  // second time.
  EXPECT_EQ(f.game().model.coins(), coins + 11000);
  EXPECT_FALSE(f.game().model.pendingDailyWheel());
  openWheel(f);
  // 72 is 36 × 2, the resting angle of section 3, read here before any tap on the wheel.
  EXPECT_NEAR(discAngle(f), 72, 1e-6);
}

}  // namespace
}  // namespace plumora::testing
