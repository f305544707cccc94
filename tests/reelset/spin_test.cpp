// The spin cycle of a reel set on a real headless engine: moves per reel, the
// reels' avoid lists across spins, what a spin takes and feeds, the end-of-spin
// order, scripted landings, the bet ladder and the payline graphics.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio.h"
#include "engine/events.h"
#include "engine/files.h"
#include "support/model_access.h"
#include "tests/reelset/reelset_support.h"

namespace plumora {
namespace {

using testing::grid;
using testing::ReelSetRig;

// Side of a tile. A resting tile's y is its row times this, so rows 0 to 4 sit at 0, 180, 360, 540
// and 720, of which rows 1 to 3 are the visible ones.
constexpr double kTile = 180;

// Symbol pictures replaced per reel, counted once per frame: each move wraps one tile.
struct WrapCounter {
  // Remembers each tile's picture in the order count() walks them, so position i means the same
  // tile in both. Make the counter right before the spin: a frame that passes while `isSpinning`
  // is false marks all the reels as rested.
  explicit WrapCounter(ReelSetRig& rig) : rig(rig), wraps(5, 0), restMs(5, -1) {
    for (auto& reel : rig.slotM->reels)
      for (auto& tile : reel.tiles) last.push_back(tile->img.get());
    listener = rig.engine().runtime().addEnterFrame([this] { count(); });
  }
  // The listener holds `this`, so it has to go before the counter does; the rig must outlive the
  // counter for the same reason.
  ~WrapCounter() { rig.engine().runtime().remove(listener); }
  void count() {
    std::size_t i = 0;
    for (std::size_t r = 0; r < 5; ++r) {
      for (auto& tile : rig.slotM->reels[r].tiles) {
        // A wrap shows as a changed picture address. The same tile changed twice between two
        // frames would count once, so frames have to stay shorter than the moves.
        if (tile->img.get() != last[i]) ++wraps[r];
        last[i++] = tile->img.get();
      }
      // The last reel's column is trimmed in the frame it rests.
      const bool rested = rig.slotM->resultGrid[r].size() == 5 || !rig.slotM->isSpinning;
      // The negative start value lets only the first frame at rest be recorded. Reels that rest in
      // the same frame are listed left to right.
      if (restMs[r] < 0 && rested) {
        restMs[r] = rig.engine().gameMs();
        restOrder.push_back(static_cast<int>(r) + 1);
      }
    }
  }
  ReelSetRig& rig;
  std::vector<int> wraps;
  // Game time of the first frame each reel was seen at rest, -1 until then; index 0 is reel 1.
  std::vector<double> restMs;
  std::vector<int> restOrder;  ///< reels in the order they came to rest
  // Addresses are only compared, never followed, since the picture behind one may be gone.
  std::vector<const void*> last;
  eng::ListenerHandle listener;
};

// The expected moves fit 17 + r × reelDelay: with a delay of 3, reel 1 makes 17 + 3 = 20 and reel
// 5 makes 17 + 15 = 32.
TEST(ReelMotion, EachReelMovesSpinTimePlusItsDelayStepsLessThree) {
  struct Case {
    int reelDelay;
    std::vector<int> moves;
  };
  for (const Case& c : {Case{2, {19, 21, 23, 25, 27}}, Case{3, {20, 23, 26, 29, 32}}}) {
    ReelSetRig rig("cupcakeCarnage", [&](machines::MachineTheme& t) { t.reelDelay = c.reelDelay; });
    WrapCounter counter(rig);
    const double start = rig.engine().gameMs();
    ASSERT_TRUE(rig.spinToRest());
    EXPECT_EQ(counter.wraps, c.moves) << "reelDelay " << c.reelDelay;
    for (int r = 1; r <= 5; ++r) {
      // The reel set's own forecast has to agree with the wraps counted from the pictures.
      EXPECT_EQ(rig.slotM->wrapsPerSpin(r), c.moves[r - 1]);
      // About r × delay + wind-up (4 × 50 + 10 + 50 / 5) + moves × 50 ms after the start;
      // whole frames stretch the wind-up a little.
      const double expected = r * c.reelDelay + 220 + c.moves[r - 1] * 50;
      // Reel 1 at delay 2 is due after 2 + 220 + 19 × 50 = 1172 ms, reel 5 at delay 3 after 15 +
      // 220 + 32 × 50 = 1835 ms. The tolerance is the length of one move.
      EXPECT_NEAR(counter.restMs[r - 1] - start, expected, 50) << "reel " << r;
    }
    EXPECT_EQ(counter.restOrder, (std::vector<int>{1, 2, 3, 4, 5})) << "reels stop left to right";
    // At rest, after the bounce, every tile sits on a row and the five rows are all taken.
    rig.te.driver.advance(300);
    for (auto& reel : rig.slotM->reels) {
      // The values are compared exactly, so a tile a fraction off its row fails as surely as a row
      // left empty.
      std::set<double> ys;
      for (auto& tile : reel.tiles) ys.insert(tile->y());
      EXPECT_EQ(ys, (std::set<double>{0, kTile, 2 * kTile, 3 * kTile, 4 * kTile}));
    }
  }
}

// The top hidden tile of a reel (the last one wrapped in).
int topId(const slots::Reel& reel) {
  // The exact comparison finds a tile only once the reel has settled, which is why the caller
  // first waits out the bounce; otherwise the result is 0.
  for (auto& tile : reel.tiles)
    if (tile->y() == 0) return tile->id;
  return 0;
}

// Shows that the list runs on across spins. Reel 2 makes 23 moves a spin, so its list holds 23 % 4
// = 3, then 46 % 4 = 2, then 69 % 4 = 1 ids; a list cleared at each spin would hold 3 every time.
TEST(ReelMotion, LastTilesCarryOverFromSpinToSpin) {
  ReelSetRig rig;
  for (auto& reel : rig.slotM->reels) EXPECT_TRUE(reel.lastTiles().empty()) << "built from plain draws";
  for (int spin = 1; spin <= 3; ++spin) {
    ASSERT_TRUE(rig.spinToRest());
    rig.te.driver.advance(250);
    const rules::Grid shown = rig.slotM->visibleGrid();
    for (int r = 1; r <= 5; ++r) {
      const auto& reel = rig.slotM->reels[r - 1];
      // The list empties on every fourth draw since the reel set was built, never at a spin.
      const std::size_t size = (spin * rig.slotM->wrapsPerSpin(r)) % 4;
      // New tiles enter at the top and push older ones down, so reading from row 3 up to the
      // hidden top gives the last four draws, oldest first.
      const std::vector<int> newest = {shown.at(r, 3), shown.at(r, 2), shown.at(r, 1), topId(reel)};
      // Keeps the last `size` of them: 3 leaves row 2, row 1 and the top, and 0 leaves an empty
      // list.
      const std::vector<int> expected(newest.end() - static_cast<long>(size), newest.end());
      EXPECT_EQ(std::vector<int>(reel.lastTiles().begin(), reel.lastTiles().end()), expected)
          << "spin " << spin << " reel " << r;
    }
  }
}

// Everything here is checked straight after spin() with no frame run, so it has to happen at the
// tap itself. The paid case loses 15000 coins; the free one keeps its coins and goes from 2 free
// spins to 1.
TEST(SpinStart, TakesTheBetOrAFreeSpinAndFeedsLevelPiggyAndAnalytics) {
  struct Case {
    std::int64_t freeSpins;
    std::int64_t coinsAfter;
    std::int64_t freeSpinsAfter;
  };
  for (const Case& c : {Case{0, 2000000 - 15000, 0}, Case{2, 2000000, 1}}) {
    ReelSetRig rig;
    testing::record(rig.game.model).freeSpins = c.freeSpins;
    testing::record(rig.game.model).levelAmount = 100;
    testing::record(rig.game.model).piggyBank = 1000;
    const std::int64_t piggyBefore = rig.game.gameSave.piggyBank.value_or(0);
    rig.slotM->spin();
    const std::string what = c.freeSpins ? "free spin" : "paid spin";
    EXPECT_EQ(rig.game.gameSave.coins, c.coinsAfter) << what;
    EXPECT_EQ(rig.game.gameSave.freeSpins, c.freeSpinsAfter) << what;
    EXPECT_TRUE(rig.host.called("stake")) << what;
    // An unreadable file becomes a JSON null, which the next check stops at before any field is
    // looked up.
    const auto saved = rig.game.engine.files().readJson("gameSave.json").value_or(nullptr);
    ASSERT_TRUE(saved.is_object()) << what;
    EXPECT_EQ(saved.at("freeSpins"), c.freeSpinsAfter) << "saved before the reels move";
    // XP and the piggy bank get the full total bet either way.
    EXPECT_DOUBLE_EQ(rig.game.gameSave.levelAmount, 100 + 15000) << what;
    // The growth is compared rather than the total; 750 is a twentieth of the 15000 bet.
    EXPECT_EQ(rig.game.gameSave.piggyBank.value_or(0) - piggyBefore, 750) << what;
    EXPECT_EQ(rig.host.analytics.count("slots:bet"), 1);
    EXPECT_EQ(rig.host.analytics.count("Machines:cupcakeCarnage:bet"), 1);
    EXPECT_EQ(rig.host.analytics.count("slots:spins"), 1);
    EXPECT_EQ(rig.host.analytics.count("Machines:cupcakeCarnage:spins"), 1);
    // Reads the newest event, so a spins event has to be the last one recorded by the tap. A
    // missing value reads as 0 and fails.
    EXPECT_EQ(rig.host.analytics.events().back().value("value", 0.0), 1) << "spins events carry 1";
    EXPECT_EQ(rig.game.publicStats.get("Slot Machine Spins")->value, 1);
    EXPECT_EQ(rig.game.publicStats.get("Slot Machine Spins")->order, 50);
    for (auto [control, on] : rig.host.enabled) EXPECT_FALSE(on) << slots::controlName(control);
    // The loop above would pass with nothing recorded, so the number of controls is checked too.
    EXPECT_EQ(rig.host.enabled.size(), 8u);
    EXPECT_EQ(rig.slotM->spinCount, 1);
    EXPECT_TRUE(rig.slotM->isSpinning);
  }
}

// Takes copies of coins, host calls, events and tile positions in mid-spin, then taps again. No
// frame runs between the copies and the checks, so the positions can be compared exactly.
TEST(SpinStart, ASecondSpinWhileTheReelsMoveChangesNothing) {
  ReelSetRig rig;
  WrapCounter counter(rig);
  rig.slotM->spin();
  // Past the wind-up of about 220 ms and well before reel 1 rests, at about 1.2 s.
  rig.te.driver.advance(400);
  const auto coins = rig.game.gameSave.coins;
  const auto calls = rig.host.calls;
  const auto events = rig.host.analytics.recorded();
  std::vector<double> ys;
  for (auto& reel : rig.slotM->reels)
    for (auto& tile : reel.tiles) ys.push_back(tile->y());
  rig.slotM->spin();
  EXPECT_EQ(rig.game.gameSave.coins, coins);
  EXPECT_EQ(rig.host.calls, calls);
  EXPECT_EQ(rig.host.analytics.recorded(), events);
  EXPECT_EQ(rig.slotM->spinCount, 1);
  std::vector<double> after;
  for (auto& reel : rig.slotM->reels)
    for (auto& tile : reel.tiles) after.push_back(tile->y());
  EXPECT_EQ(after, ys);
  ASSERT_TRUE(rig.runSpin());
  EXPECT_EQ(counter.wraps, (std::vector<int>{20, 23, 26, 29, 32})) << "the first spin's motion, untouched";
}

// Looks at the machine from inside the host's win or lose call, the moment of evaluation, and then
// again after the spin, to pin down what happens before and after that call.
TEST(SpinEnd, TheReelsStopThenTheGridIsTrimmedAndEvaluatedThenTheMusicRests) {
  for (const bool looped : {false, true}) {
    ReelSetRig rig("cupcakeCarnage", [&](machines::MachineTheme& t) {
      t.musicLooped = looped ? std::optional<bool>(true) : std::nullopt;
    });
    eng::Audio& audio = rig.engine().audio();
    // Starts with values that fail the checks below, so a hook that never ran can't pass.
    struct Seen {
      bool spinning = true;
      std::vector<std::size_t> rows;
      bool musicOn = false, fading = true;
    } seen;
    rig.host.onCall = [&](const std::string& call) {
      // Accepts "lose" or a call that begins with "win", since the spin isn't scripted and may end
      // either way.
      if (call != "lose" && call.rfind("win", 0) != 0) return;
      seen.spinning = rig.slotM->isSpinning;
      for (auto& column : rig.slotM->resultGrid) {
        std::size_t keys = 0;
        for (auto& [row, tile] : column) keys += row >= 1 && row <= 3;
        // A column trimmed to rows 1 to 3 gives 3; another gives its size plus 100, so an
        // untrimmed one of five shows as 105 in the failure message.
        seen.rows.push_back(column.size() == 3 && keys == 3 ? 3 : column.size() + 100);
      }
      seen.musicOn = audio.isChannelActive(1);
      seen.fading = rig.game.sound.fadingInProgress;
      EXPECT_EQ(rig.slotM->stoppedCount, 0);
    };
    const std::string what = looped ? "looped music" : "music played once";
    rig.slotM->spin();
    EXPECT_TRUE(audio.isChannelActive(1)) << what;
    EXPECT_FLOAT_EQ(audio.getVolume(1), 1) << what;
    ASSERT_TRUE(rig.runSpin()) << what;
    EXPECT_FALSE(seen.spinning) << what;
    // Exactly five entries also means that the hook saw one evaluation, not two.
    EXPECT_EQ(seen.rows, std::vector<std::size_t>(5, 3)) << what << ": trimmed to the visible rows";
    EXPECT_TRUE(seen.musicOn) << what << ": the music is left alone until the evaluation is done";
    EXPECT_FALSE(seen.fading) << what;
    if (!looped) {
      EXPECT_FALSE(audio.isChannelActive(1)) << "stopped";
      continue;
    }
    EXPECT_TRUE(rig.game.sound.fadingInProgress);
    // Long enough for the fade to end at its low level of 0.05.
    rig.te.driver.advance(2600);
    EXPECT_NEAR(audio.getVolume(1), 0.05, 1e-6);
    EXPECT_TRUE(audio.isChannelActive(1)) << "the loop keeps playing";
    // Later spins fade the loop back up instead of restarting it.
    rig.slotM->spin();
    rig.te.driver.advance(600);
    EXPECT_NEAR(audio.getVolume(1), 1, 1e-6);
  }
}

TEST(SpinDraw, TheReelsComeToRestOnTheGridDrawnAtTheTapAndItsOutcomeIsWhatWasStaked) {
  // Unscripted spins, each at the pace of a quick player, on machines of both reel delays.
  for (const char* machine : {"cupcakeCarnage", "theHorror"}) {
    ReelSetRig rig(machine);
    for (int spin = 0; spin < 60; ++spin) {
      rig.slotM->spin();
      // Read before a frame has run, so this is the grid chosen at the tap, not one gathered from
      // the moving reels.
      const rules::Grid drawn = rig.slotM->decidedGrid();
      const SpinOutcome staked = rig.host.decided;
      ASSERT_TRUE(rig.runSpin());
      ASSERT_EQ(rig.slotM->visibleGrid(), drawn) << machine << " spin " << spin;
      // Evaluates the grid that came to rest a second time; its outcome must equal the one handed
      // to the host at the tap.
      const SpinOutcome again = rig.slotM->decide(rig.slotM->visibleGrid());
      EXPECT_EQ(again.coins, staked.coins);
      EXPECT_EQ(again.freeSpins, staked.freeSpins);
      EXPECT_EQ(again.bonusGame, staked.bonusGame);
      // No bonus game is played here, so its end is reported by hand before the next spin.
      if (staked.bonusGame) rig.slotM->bonusEnded();
      rig.te.driver.frames(1);
    }
  }
}

TEST(SpinScript, TheScriptedGridLandsExactlyAlsoRightAfterTheLastStop) {
  // The grids run one after another on the same reel set, so each later script starts from the
  // lists and tiles its forerunner left. The second needs the same id in each visible cell.
  const std::vector<rules::Grid> grids = {
      grid({1, 9, 2, 3, 9, 4, 5, 9, 6, 7, 8, 7, 1, 2, 3}),
      grid({11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11}),
      grid({12, 10, 11, 1, 12, 2, 3, 4, 12, 5, 6, 7, 8, 9, 10}),
  };
  for (const int reelDelay : {2, 3}) {
    ReelSetRig rig("cupcakeCarnage", [&](machines::MachineTheme& t) { t.reelDelay = reelDelay; });
    for (const rules::Grid& g : grids) {
      slots::scriptNextSpin(*rig.slotM, rig.script, g, rig.random);
      // No pause for the last reel's bounce: a quick player spins again at once.
      ASSERT_TRUE(rig.spinToRest());
      // Draws left over would feed the next spin and shift its grid.
      EXPECT_EQ(rig.script.pending(), 0u);
      EXPECT_EQ(rig.slotM->visibleGrid().ids, g.ids) << "reelDelay " << reelDelay;
    }
    // Now the bounce has to be over, as the row is worked out from y: 360 / 180 is row 2.
    rig.te.driver.advance(300);
    const rules::Grid& last = grids.back();
    for (int r = 1; r <= 5; ++r)
      for (auto& tile : rig.slotM->reels[r - 1].tiles) {
        const double row = tile->y() / kTile;
        ASSERT_EQ(row, std::floor(row)) << "on a row";
        // The grid says nothing about the hidden rows 0 and 4.
        if (row < 1 || row > 3) continue;
        const int id = last.at(r, static_cast<int>(row));
        EXPECT_EQ(tile->id, id);
        // The id and the picture are held apart, so a right id alone wouldn't prove that the right
        // symbol is shown.
        EXPECT_EQ(tile->img->path(), "machines/cupcakeCarnage/images/tiles/" + rig.setup.tile(id).image.src + ".png");
        EXPECT_TRUE(tile->img->loaded());
      }
  }
}

TEST(BetLadder, MaxBetIsTheLastRowOfExactlyThePlayersLevel) {
  ReelSetRig rig;
  struct Case {
    int level;
    std::optional<std::int64_t> maxBet;
    std::size_t open;
  };
  // The two calls treat a level without a row of its own differently: level 4 has no maximum bet,
  // yet the three bets open at level 3 stay open.
  for (const Case& c : {Case{1, 1000, 2}, Case{3, 2000, 3}, Case{4, std::nullopt, 3}, Case{55, 1000000, 13}}) {
    testing::record(rig.game.model).level = c.level;
    EXPECT_EQ(rig.slotM->getMaxBet(), c.maxBet) << "level " << c.level;
    EXPECT_EQ(rig.slotM->availableBets().size(), c.open) << "level " << c.level;
  }
  testing::record(rig.game.model).level = 1;
  EXPECT_EQ(rig.slotM->availableBets(), (std::vector<std::int64_t>{500, 1000}));
}

TEST(Paylines, GraphicsFollowTheShapesWithDrawnColoursAndShiftsAndShowOnlyUpToMaxLines) {
  ReelSetRig rig;
  auto& slotM = *rig.slotM;
  ASSERT_EQ(slotM.line.size(), 50u);
  for (int i = 1; i <= 50; ++i) {
    const auto& graphic = slotM.line[i - 1];
    EXPECT_EQ(graphic->alpha, 0);
    ASSERT_EQ(graphic->numChildren(), 2);
    auto shadow = std::dynamic_pointer_cast<eng::Line>(graphic->child(0));
    auto stroke = std::dynamic_pointer_cast<eng::Line>(graphic->child(1));
    ASSERT_TRUE(shadow && stroke);
    EXPECT_EQ(shadow->strokeWidth, 7);
    EXPECT_FLOAT_EQ(shadow->strokeColor().a, 0.2f);
    EXPECT_EQ(stroke->strokeWidth, 5);
    for (float c : {stroke->strokeColor().r, stroke->strokeColor().g, stroke->strokeColor().b}) {
      EXPECT_GE(c, 0.5f);
      EXPECT_LE(c, 1.0f);
      // Allows for float rounding: the scaled colour has to lie within 0.001 of a whole number, as
      // 0.73 gives about 73.
      EXPECT_NEAR(c * 100, std::round(c * 100), 1e-3) << "a multiple of 0.01";
    }
    const double shift = graphic->y;
    if (i <= 3)
      EXPECT_EQ(shift, 0) << "line " << i;
    else {
      EXPECT_GE(shift, -30);
      EXPECT_LE(shift, 30);
      // Leaves seven possible shifts, from -30 to 30 in tens; fmod keeps the sign, but -0 still
      // equals 0.
      EXPECT_EQ(std::fmod(shift, 10), 0) << "line " << i;
    }
    // Through the centres of the line's cells, reel by reel.
    ASSERT_EQ(stroke->points.size(), 5u);
    for (int r = 1; r <= 5; ++r) {
      EXPECT_EQ(stroke->x + stroke->points[r - 1].x, (r - 1) * kTile);
      EXPECT_EQ(stroke->y + stroke->points[r - 1].y, rules::lineRow(i, r) * kTile);
    }
  }
  EXPECT_EQ(rules::lineRow(1, 3), 2) << "line 1 is the middle row";
  // Lines 1 to the chosen amount fade in; nothing above maxLines (15) ever shows.
  slotM.toggleLines(20, false);
  rig.te.driver.advance(300);
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(slotM.line[i - 1]->alpha, i <= 15 ? 1 : 0) << "line " << i;
  slotM.toggleLines(3, false);
  rig.te.driver.advance(300);
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(slotM.line[i - 1]->alpha, i <= 3 ? 1 : 0) << "line " << i;
  // A spin hides them at once, even with a fade still running.
  slotM.toggleLines(15, false);
  rig.te.driver.frames(2);
  slotM.spin();
  // Enough frames for a fade that was still alive to raise the alpha again.
  rig.te.driver.frames(20);
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(slotM.line[i - 1]->alpha, 0) << "line " << i;
}

}  // namespace
}  // namespace plumora
