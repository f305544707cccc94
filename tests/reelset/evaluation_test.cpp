// The reel set's end of spin on landed grids: which hand-over the play scene
// gets with which totals, the bonus trigger, and the win presentation's cycle
// and its clean stop.
#include <gtest/gtest.h>

#include "engine/events.h"
#include "tests/reelset/reelset_support.h"

namespace plumora {
namespace {

using testing::grid;
using testing::ReelSetRig;

// cupcakeCarnage, standard pays: 9 pays 7/40 for 2/3; the scatter (10) 1 free spin for 2;
// 12 is the bonus symbol. Reel 1 row 2 and reel 2 row 2 show 9 in most grids, so lines 1
// (2-2-2-2-2), 10 (2-2-1-2-2) and 11 (2-2-3-2-2) pay.
const rules::Grid kNothing = grid({1, 2, 3, 4, 5, 4, 6, 7, 8, 1, 2, 3, 4, 5, 6});
const rules::Grid kNines = grid({1, 9, 2, 3, 9, 4, 5, 9, 6, 7, 8, 7, 1, 2, 3});
const rules::Grid kNinesAndScatters = grid({10, 9, 2, 10, 9, 4, 5, 9, 6, 7, 8, 7, 1, 2, 3});
const rules::Grid kTwoBonus = grid({1, 9, 2, 3, 9, 4, 12, 12, 6, 7, 8, 7, 1, 2, 3});
const rules::Grid kBonusOnOneReel = grid({1, 9, 2, 3, 9, 4, 12, 12, 12, 7, 8, 7, 1, 2, 3});

TEST(Handover, TheLandedGridDecidesTheCallAndTheTotals) {
  struct Case {
    const char* what;
    const rules::Grid& grid;
    int lines;
    const char* call;
    std::int64_t winnings, freespins;
    std::vector<int> winningLines;
  };
  const std::vector<Case> cases = {
      {"no run pays", kNothing, 15, "lose", 0, 0, {}},
      {"three 9s and two pairs", kNines, 15, "win(coins)", (40 + 7 + 7) * 1000, 0, {1, 10, 11}},
      {"lines above `lines` ignored", kNines, 1, "win(coins)", 40 * 1000, 0, {1}},
      // Free spins won: the coin lines are not paid, so only the scatter lines are presented.
      {"coins and free spins", kNinesAndScatters, 15, "win(free spins)", 54 * 1000, 3, {2, 8, 12}},
      {"two bonus symbols score lines", kTwoBonus, 15, "win(coins)", (7 + 7 + 7) * 1000, 0, {1, 10, 11}},
  };
  for (const Case& c : cases) {
    ReelSetRig rig;
    rig.host.lineCount = c.lines;
    rig.host.onCall = [&](const std::string& call) {
      if (call != c.call) return;
      // Controls come back after the hand-over.
      EXPECT_FALSE(rig.host.enabled[slots::Control::spinButton]) << c.what;
    };
    ASSERT_TRUE(rig.land(c.grid)) << c.what;
    EXPECT_TRUE(rig.host.called(c.call)) << c.what;
    EXPECT_EQ(rig.host.won, c.winnings) << c.what;
    EXPECT_EQ(rig.host.wonSpins, c.freespins) << c.what;
    EXPECT_FALSE(rig.host.called("showBonusRound")) << c.what;
    for (auto [control, on] : rig.host.enabled) EXPECT_TRUE(on) << c.what << ": " << slots::controlName(control);
    // The presentation cycles through the winning lines in order, one a second.
    for (int i = 0; i < static_cast<int>(c.winningLines.size()); ++i) {
      int lit = 0;
      for (int l = 1; l <= 50; ++l)
        if (rig.slotM->line[l - 1]->alpha > 0.99) lit = l;
      EXPECT_EQ(lit, c.winningLines[i]) << c.what;
      rig.te.driver.advance(1000);
    }
    EXPECT_EQ(rig.slotM->presenting(), !c.winningLines.empty()) << c.what;
  }
}

TEST(Handover, ThreeBonusSymbolsOnOneReelOpenTheBonusAfter2000msAndPayNoLine) {
  ReelSetRig rig;
  // A change of lines before the spin (no win presentation to stop) must not end the bonus one.
  rig.slotM->toggleLines(15, false);
  rig.te.driver.advance(300);
  slots::scriptNextSpin(*rig.slotM, rig.script, kBonusOnOneReel, rig.random);
  ASSERT_TRUE(rig.spinToRest());
  const double stopped = rig.engine().gameMs();
  ASSERT_EQ(rig.slotM->bonusMatches.size(), 3u);
  for (auto& tile : rig.slotM->bonusMatches) {
    EXPECT_EQ(tile->name, "bonus");
    EXPECT_EQ(tile->reelID, 3);
  }
  // From the trigger until the pick game has ended nothing answers: no second spin, no change
  // of the bet the prizes are counted in, no way home that would lose the game.
  const auto allControls = {slots::Control::spinButton,     slots::Control::menuBtn,   slots::Control::maxLinesButton,
                            slots::Control::payTableButton, slots::Control::linesLess, slots::Control::linesMore,
                            slots::Control::betLess,        slots::Control::betMore};
  for (auto c : allControls) EXPECT_FALSE(rig.host.enabled[c]) << slots::controlName(c) << " after the trigger";
  auto wiggling = [&] {
    bool any = false;
    for (auto& tile : rig.slotM->bonusMatches) any |= tile->img->xScale != 1 || tile->img->rotation != 0;
    return any;
  };
  rig.te.driver.advance(300);
  EXPECT_TRUE(wiggling());
  rig.te.driver.advance(500);
  EXPECT_FALSE(wiggling()) << "one wiggle, then a pause";
  rig.te.driver.advance(500);  // repeats after 20 × 3 + 1000 ms
  EXPECT_TRUE(wiggling());
  EXPECT_TRUE(rig.slotM->presenting());
  rig.te.driver.advance(600);
  EXPECT_FALSE(rig.host.called("showBonusRound")) << "not before 2000 ms";
  rig.te.driver.advance(200);
  ASSERT_TRUE(rig.host.called("showBonusRound"));
  EXPECT_NEAR(rig.host.callAt("showBonusRound") - stopped, 2000, 20);
  for (auto c : allControls) EXPECT_FALSE(rig.host.enabled[c]) << slots::controlName(c) << " during the pick game";
  EXPECT_FALSE(rig.host.called("win(coins)"));
  EXPECT_FALSE(rig.host.called("lose"));
  EXPECT_FALSE(rig.host.called("addWinnings"));
  EXPECT_EQ(rig.host.won, 0);
  rig.slotM->bonusEnded();
  for (auto c : allControls) EXPECT_TRUE(rig.host.enabled[c]) << slots::controlName(c) << " once it has ended";
  // The next spin ends the bonus presentation and leaves the symbols straight.
  rig.slotM->spin();
  rig.te.driver.frames(1);
  EXPECT_FALSE(rig.slotM->presenting());
  for (auto& tile : rig.slotM->bonusMatches) {
    EXPECT_EQ(tile->img->xScale, 1);
    EXPECT_EQ(tile->img->rotation, 0);
  }
}

// Selectors of the reel set: present (not removed) rounded rectangles named "selector".
std::vector<std::shared_ptr<eng::RoundedRect>> selectors(ReelSetRig& rig) {
  std::vector<std::shared_ptr<eng::RoundedRect>> found;
  for (auto& child : rig.slotM->group->children())
    if (child->name == "selector") found.push_back(std::dynamic_pointer_cast<eng::RoundedRect>(child));
  return found;
}

TEST(WinPresentation, SelectorsAndWigglesFollowTheirTimings) {
  ReelSetRig rig;
  rig.host.lineCount = 1;
  ASSERT_TRUE(rig.land(kNines));  // landing waits 250 ms: into the first line win
  auto shown = selectors(rig);
  ASSERT_EQ(shown.size(), 3u) << "one per matched tile";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto& s = shown[i];
    EXPECT_EQ(s->x, 180.0 * i);
    EXPECT_EQ(s->y, 2 * 180.0) << "over visible row 2";
    EXPECT_NEAR(s->width(), 162, 1e-9);
    EXPECT_EQ(s->cornerRadius, 10);
    EXPECT_EQ(s->strokeWidth, 10);
    EXPECT_EQ(s->blendMode, eng::BlendMode::add);
    EXPECT_EQ(s->fillColor().a, 0);
    EXPECT_NEAR(s->strokeColor().g, 216 / 255.0, 1e-6) << "the winning colour";
  }
  // The selector of tile i blinks 0.5 (from 20i ms), 0 (150 + 20i), 0.5 (250 + 20i), then out
  // after 1000 ms and away; its tile's picture wiggles meanwhile.
  const double start = rig.host.callAt("win(coins)");
  auto at = [&](double ms) { rig.te.driver.advance(start + ms - rig.engine().gameMs()); };
  at(600);
  for (auto& s : shown) EXPECT_NEAR(s->alpha, 0.5, 1e-9);
  auto& tiles = rig.slotM->resultGrid;
  at(990);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(tiles[r].at(2)->img->xScale, 1) << "the wiggle is over by 20i + 650 ms";
    EXPECT_EQ(tiles[r].at(2)->img->rotation, 0);
  }
  at(1070);
  for (auto& s : shown) EXPECT_TRUE(s->isRemoved());
  // With one winning line the cycle shows it again.
  at(1350);
  EXPECT_EQ(selectors(rig).size(), 3u);
  EXPECT_GT(rig.slotM->line[0]->alpha, 0.99);
  bool tilted = false;
  for (int r = 0; r < 3; ++r) tilted |= tiles[r].at(2)->img->rotation != 0 || tiles[r].at(2)->img->xScale != 1;
  EXPECT_TRUE(tilted);
}

TEST(WinPresentation, ChangingTheLinesStopsItAtOnceAndLeavesNothingBehind) {
  ReelSetRig rig;
  ASSERT_TRUE(rig.land(kNines));
  rig.te.driver.advance(100);  // mid-wiggle, selectors up
  ASSERT_FALSE(selectors(rig).empty());
  ASSERT_TRUE(rig.slotM->presenting());
  rig.slotM->toggleLines(5, false);
  rig.te.driver.frames(1);
  EXPECT_FALSE(rig.slotM->presenting());
  EXPECT_TRUE(selectors(rig).empty());
  EXPECT_TRUE(rig.slotM->presentationTweens.empty());
  EXPECT_TRUE(rig.slotM->presentationTimers.empty());
  EXPECT_FALSE(rig.slotM->cancelWinningLines);
  rig.te.driver.advance(2500);
  EXPECT_TRUE(selectors(rig).empty()) << "no later cycle";
  for (auto& reel : rig.slotM->reels)
    for (auto& tile : reel.tiles) {
      EXPECT_EQ(tile->img->xScale, 1);
      EXPECT_EQ(tile->img->yScale, 1);
      EXPECT_EQ(tile->img->rotation, 0);
    }
  for (int l = 1; l <= 15; ++l) EXPECT_EQ(rig.slotM->line[l - 1]->alpha, l <= 5 ? 1 : 0) << "line " << l;
}

TEST(WinPresentation, EndsWhenTheReelSetIsGone) {
  ReelSetRig rig;
  ASSERT_TRUE(rig.land(kNines));
  ASSERT_TRUE(rig.slotM->presenting());
  const int timers = rig.engine().timers().count();
  rig.slotM->group->removeSelf();
  rig.te.driver.frames(1);
  EXPECT_FALSE(rig.slotM->presenting());
  EXPECT_LT(rig.engine().timers().count(), timers);
  rig.te.driver.advance(2000);
  EXPECT_TRUE(rig.slotM->presentationTimers.empty());
}

}  // namespace
}  // namespace plumora
