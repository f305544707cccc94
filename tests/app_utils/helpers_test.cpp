// checkWidth, file and folder checks, entrance tweens and the game's own shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/game.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/testing.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;

// Unlike the start tests, this fixture has no resources and does not call start(), so no splash
// runs alongside the helpers. The engine is declared first because the game is built from it.
struct HelpersTest : ::testing::Test {
  eng::testing::TestEngine te;
  Game game{*te};
  eng::Display& display() { return te->display(); }
};

TEST_F(HelpersTest, CheckWidthUniformScalesBoth) {
  auto r = display().newRect(nullptr, 0, 0, 300, 90);
  // The room is 140 less a margin of 20 on both sides, 100. The object is 300 wide, so both scales
  // become 100 / 300, while its own width stays 300.
  Helpers::checkWidth(*r, 140, 20, true);
  EXPECT_DOUBLE_EQ(r->xScale, 1.0 / 3);
  EXPECT_DOUBLE_EQ(r->yScale, 1.0 / 3);
  EXPECT_DOUBLE_EQ(r->width(), 300);
}

TEST_F(HelpersTest, CheckWidthResizesKeepingTheAspect) {
  auto r = display().newRect(nullptr, 0, 0, 300, 90);
  // With false the size itself changes and the scale stays 1: the width goes to 100 and the height
  // follows in proportion, 90 × 100 / 300 = 30.
  Helpers::checkWidth(*r, 140, 20, false);
  EXPECT_DOUBLE_EQ(r->width(), 100);
  EXPECT_DOUBLE_EQ(r->height(), 30);
  EXPECT_DOUBLE_EQ(r->xScale, 1);
}

TEST_F(HelpersTest, CheckWidthLeavesFittingObjectsAndUsesTheUnscaledWidth) {
  auto fits = display().newRect(nullptr, 0, 0, 100, 50);
  // Exactly 100 wide is the limit itself and still counts as fitting.
  Helpers::checkWidth(*fits, 140, 20, true);
  EXPECT_DOUBLE_EQ(fits->xScale, 1);
  EXPECT_DOUBLE_EQ(fits->width(), 100);
  // Already scaled down on screen, but its own width is still too wide: it is fitted again.
  auto scaled = display().newRect(nullptr, 0, 0, 300, 90);
  scaled->xScale = scaled->yScale = 0.1;
  // On screen it is just 30 wide, but the check goes by its own 300. The old scale is replaced,
  // not multiplied: the result is 1/3, not 0.1 / 3.
  Helpers::checkWidth(*scaled, 140, 20, true);
  EXPECT_DOUBLE_EQ(scaled->xScale, 1.0 / 3);
}

TEST_F(HelpersTest, FileExistsInTheGivenDirectory) {
  std::ofstream(te->files().path("present.json", eng::BaseDir::documents)) << "{}";
  EXPECT_TRUE(game.helpers.fileExists("present.json", eng::BaseDir::documents));
  EXPECT_FALSE(game.helpers.fileExists("absent.json", eng::BaseDir::documents));
  EXPECT_FALSE(game.helpers.fileExists("present.json"));  // default: resources
  // An empty name is no file, although joined to a directory it would name the directory itself.
  // The folder case below shows the same rule: a path that exists counts only if it is a file.
  EXPECT_FALSE(game.helpers.fileExists(""));
  fs::create_directories(te->files().path("folder", eng::BaseDir::documents));
  EXPECT_FALSE(game.helpers.fileExists("folder", eng::BaseDir::documents));
}

TEST_F(HelpersTest, DirExistsCreatesTheChainInsideTheBase) {
  const fs::path docs = te->files().documentsDir();
  game.helpers.dirExists("machines/cupcakeCarnage/images/tiles");
  EXPECT_TRUE(fs::is_directory(docs / "machines/cupcakeCarnage/images/tiles"));
  // Existing folders and their files are left alone.
  std::ofstream(docs / "machines/keep.txt") << "x";
  // A trailing slash is accepted and adds no extra level.
  game.helpers.dirExists("machines/cupcakeCarnage/music/");
  EXPECT_TRUE(fs::is_directory(docs / "machines/cupcakeCarnage/music"));
  EXPECT_TRUE(fs::exists(docs / "machines/keep.txt"));
  // A path cannot climb out of the documents directory.
  game.helpers.dirExists("../escaped/inner");
  EXPECT_FALSE(fs::exists(docs.parent_path() / "escaped"));
  // The ".." step is dropped, not the whole request: the rest of the path is still created below
  // documents.
  EXPECT_TRUE(fs::is_directory(docs / "escaped/inner"));
}

TEST_F(HelpersTest, ProcessTransitionsStartsAllAndRegistersThem) {
  auto a = display().newRect(nullptr, 0, 0, 10, 10);
  auto b = display().newRect(nullptr, 0, 0, 10, 10);
  eng::TweenDef toX;
  toX.time = 100;
  toX.x = 50;
  eng::TweenDef fade;
  fade.time = 100;
  fade.alpha = 0;
  // Counted relative to what is there, so the test does not depend on the list starting empty.
  const size_t before = game.registries.tS.size();
  game.helpers.processTransitions({{a, toX}, {b, fade}});
  // Checked before time moves on, while both tweens still run, because the registry lists do not
  // keep finished ones for good.
  ASSERT_EQ(game.registries.tS.size(), before + 2);
  te.driver.advance(200);
  EXPECT_DOUBLE_EQ(a->x, 50);
  EXPECT_DOUBLE_EQ(b->alpha, 0);
}

TEST_F(HelpersTest, RegistryClearsStopWhatTheyHold) {
  auto r = display().newRect(nullptr, 0, 0, 10, 10);
  eng::TweenDef move;
  move.time = 1000;
  move.x = 100;
  game.registries.transition(r, move);
  int fired = 0;
  game.registries.timer(50, [&](eng::TimerEvent&) { ++fired; });
  // No time has passed since both were started, so after the cancel the object must still be at 0
  // and the timer must not have fired.
  game.registries.cancelAllTransitions();
  game.registries.cancelAllTimers();
  EXPECT_TRUE(game.registries.tS.empty());
  EXPECT_TRUE(game.registries.tiS.empty());
  // Beyond the ends of both the 50 ms timer and the 1000 ms tween, so either one would show if it
  // had survived the clear.
  te.driver.advance(1100);
  EXPECT_EQ(fired, 0);
  EXPECT_DOUBLE_EQ(r->x, 0);

  game.registries.dS.push_back(r);
  game.registries.removeDisplayObjects();
  EXPECT_TRUE(r->isRemoved());
  EXPECT_TRUE(game.registries.dS.empty());
}

// A long run starts tweens and timers without end: the lists keep what still runs (a paused
// timer too, so that a clear still stops it), not every handle ever made.
TEST_F(HelpersTest, RegistryListsHoldWhatRunsNotAllThatRan) {
  auto r = display().newRect(nullptr, 0, 0, 10, 10);
  eng::TweenDef slow;
  // The loop below runs 3000 × 20 = 60,000 ms, so this tween is still going when it ends.
  slow.time = 1e9;
  slow.y = 100;
  const eng::TweenHandle slowTween = game.registries.transition(r, slow);
  int fired = 0;
  const eng::TimerHandle paused = game.registries.timer(10, [&](eng::TimerEvent&) { ++fired; });
  // Paused before any time passes. Its 10 ms would otherwise be over in the first round, and it
  // would rightly leave the list.
  te->timers().pause(paused);
  constexpr int kStarted = 3000;
  for (int i = 0; i < kStarted; ++i) {
    eng::TweenDef quick;
    quick.time = 10;
    quick.x = i;
    game.registries.transition(r, quick);
    game.registries.timer(10, [](eng::TimerEvent&) {});
    // 20 ms lets both 10 ms entries finish before the next round, so at the end just the slow
    // tween and the paused timer are still live.
    te.driver.advance(20);
  }
  // Keeping every handle would give 3001 entries. The bound of 200 allows finished ones to be
  // cleared out in batches rather than at once.
  EXPECT_LT(game.registries.tS.size(), 200u);
  EXPECT_LT(game.registries.tiS.size(), 200u);
  EXPECT_NE(std::find(game.registries.tS.begin(), game.registries.tS.end(), slowTween), game.registries.tS.end());
  EXPECT_NE(std::find(game.registries.tiS.begin(), game.registries.tiS.end(), paused), game.registries.tiS.end());

  game.registries.cancelAllTransitions();
  game.registries.cancelAllTimers();
  // Dropping the handles from the lists is not enough: the engine itself must report both as
  // stopped, the paused timer included.
  EXPECT_FALSE(te->tweens().isRunning(slowTween));
  EXPECT_FALSE(te->timers().isRunning(paused));
  EXPECT_EQ(fired, 0);

  // Per-frame listeners that their owners removed, or whose owning object went, leave too.
  int frames = 0;
  const eng::ListenerHandle kept = te->runtime().addEnterFrame([&] { ++frames; });
  game.registries.frameListener(kept);
  for (int i = 0; i < kStarted; ++i) {
    auto owner = display().newRect(nullptr, 0, 0, 1, 1);
    const eng::ListenerHandle h = te->runtime().addEnterFrame([] {}, owner);
    game.registries.frameListener(h);
    // Even rounds remove the listener by its handle, odd ones leave it to go with its owner. That
    // makes 1500 of each, and the list must notice both.
    if (i % 2 == 0) te->runtime().remove(h);
    owner->removeSelf();
  }
  EXPECT_LT(game.registries.rtS.size(), 200u);
  EXPECT_NE(std::find(game.registries.rtS.begin(), game.registries.rtS.end(), kept), game.registries.rtS.end());
  game.registries.removeRuntimeListeners();
  // No frame has run since the listener was added, so a count of 0 after these two shows that the
  // clear reached it.
  te.driver.frames(2);
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(game.registries.rtS.empty());
}

TEST_F(HelpersTest, GameShuffleDrawsFromTheEngineRandom) {
  std::vector<int> first{1, 2, 3, 4, 5, 6, 7, 8};
  te->random().reseed(99);
  game.helpers.shuffle(first);
  std::vector<int> second{1, 2, 3, 4, 5, 6, 7, 8};
  // Without this second reseed the shuffle would go on from where the first left the generator.
  // Equal results from equal seeds show that it draws from nowhere else.
  te->random().reseed(99);
  game.helpers.shuffle(second);
  EXPECT_EQ(first, second);
}

TEST_F(HelpersTest, UndefinedFontKeyDrawsInTheDefaultFont) {
  eng::TextDef def;
  def.text = "1,000";
  // No font is defined under this key. The text must still be laid out with a real size and report
  // that it is not in the font asked for.
  def.font = game.fonts.get("main.italic");
  def.fontSize = 30;
  auto text = display().newText(nullptr, def);
  EXPECT_FALSE(text->usesAskedFont());
  EXPECT_GT(text->width(), 0);
  EXPECT_GT(text->height(), 0);
}

}  // namespace
}  // namespace plumora
