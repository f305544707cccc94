/*
 * Runs scene changes and overlays on a test engine and compares the exact order of the scenes'
 * callbacks. Scenes are registered as factories; a change or an overlay builds the scene, which
 * then writes each callback to one log shared by the whole fixture. The tests advance time to
 * points inside and just past each fade, checking opacity, the current name and touches there. The
 * log is cleared between stages so that each expectation covers one stage only.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing.h"

namespace {

using eng::SceneEvent;
using eng::ScenePhase;
using eng::testing::TestEngine;

/// Records every callback as "name:event[:phase]".
struct Recorder : eng::Scene {
  // Both references are kept, not copied: the log is the fixture's, so entries from different
  // scenes fall into one sequence.
  Recorder(std::vector<std::string>& log, eng::Display& d) : log(log), display(d) {}
  std::vector<std::string>& log;
  eng::Display& display;
  std::function<void(SceneEvent&)> onCreate;
  void note(const SceneEvent& e) {
    log.push_back(e.sceneName + ":" + e.name +
                  (e.name == "show" || e.name == "hide" ? (e.phase == ScenePhase::will ? ":will" : ":did") : ""));
  }
  void create(SceneEvent& e) override {
    note(e);
    auto bg = display.newRect(view(), 100, 100, 200, 200);
    bg->name = e.sceneName + ".bg";
    // Runs after the create entry is logged, so whatever the hook causes, such as the destruction
    // of other scenes, comes later in the log.
    if (onCreate) onCreate(e);
  }
  void show(SceneEvent& e) override { note(e); }
  void hide(SceneEvent& e) override { note(e); }
  void destroy(SceneEvent& e) override { note(e); }
};

struct Fixture {
  TestEngine t;
  std::vector<std::string> log;
  void add(const std::string& name, std::function<void(SceneEvent&)> onCreate = {}) {
    // The hook is captured by value because the parameter is gone once add returns, while the
    // factory is called later; the captured this ties the factory to the fixture's address.
    t->scenes().registerScene(name, [this, onCreate] {
      auto s = std::make_unique<Recorder>(log, t->display());
      s->onCreate = onCreate;
      return s;
    });
  }
};

TEST(Scenes, ChangeWithFadeAppliesWhenTheFadeIsDone) {
  Fixture f;
  auto& sc = f.t->scenes();
  f.add("menu");
  f.add("play");
  f.t.driver.frames(1);
  ASSERT_TRUE(sc.gotoScene("menu", {eng::SceneEffect::fade, 100}));
  EXPECT_EQ(sc.currentSceneName(), "");  // not yet
  f.t.driver.advance(50);
  // Halfway through a 100 ms fade. With no scene to fade out first, the new one uses the whole
  // time.
  EXPECT_NEAR(sc.scene("menu")->view()->alpha, 0.5, 0.02);
  f.t.driver.advance(50);
  EXPECT_EQ(sc.currentSceneName(), "menu");
  EXPECT_EQ(f.log, (std::vector<std::string>{"menu:create", "menu:show:will", "menu:show:did"}));

  f.log.clear();
  eng::SceneOptions o{eng::SceneEffect::fade, 200};
  o.params = {{"machine", "fruitFrenzy"}};
  sc.gotoScene("play", o);
  f.t.driver.advance(50);  // first half: the old scene fades out
  EXPECT_NEAR(sc.scene("menu")->view()->alpha, 0.5, 0.05);
  // The 200 ms are split in two: 100 ms for the old scene to fade out, then 100 ms for the new one
  // to fade in. At 50 ms the old one is at half and the new one has not begun.
  EXPECT_DOUBLE_EQ(sc.scene("play")->view()->alpha, 0);
  // Touches are held back during the change.
  EXPECT_FALSE(f.t.driver.tap("menu.bg").ok);
  // 50 + 160 = 210 ms, just past the end of the fade.
  f.t.driver.advance(160);
  EXPECT_EQ(sc.currentSceneName(), "play");
  EXPECT_FALSE(sc.scene("menu")->view()->isVisible);
  EXPECT_EQ(f.log, (std::vector<std::string>{"play:create", "menu:hide:will", "play:show:will", "menu:hide:did",
                                             "play:show:did"}));
  // Going to the current scene does nothing.
  f.log.clear();
  sc.gotoScene("play");
  f.t.driver.frames(2);
  EXPECT_TRUE(f.log.empty());
}

TEST(Scenes, OverlaysDrawAboveAndModalOnesSwallowTouches) {
  Fixture f;
  auto& sc = f.t->scenes();
  f.add("play");
  f.add("bonus.hiddenItem");
  sc.gotoScene("play");
  int playTaps = 0;
  // Child 0 is the background rect that create puts into the view; it spans 0 to 200 both ways, so
  // a tap at 100, 100 lands on it.
  sc.scene("play")->view()->child(0)->addTapListener([&](eng::TapEvent&) {
    ++playTaps;
    return true;
  });
  f.t.driver.frames(1);
  f.log.clear();
  eng::OverlayOptions o;
  o.isModal = true;
  o.effect = eng::SceneEffect::fade;
  o.time = 500;
  sc.showOverlay("bonus.hiddenItem", o);
  f.t.driver.advance(520);
  EXPECT_EQ(sc.overlayName(), "bonus.hiddenItem");
  EXPECT_EQ(sc.currentSceneName(), "play");
  // The overlay's view is above the scene's.
  auto layer = sc.layer();
  EXPECT_GT(layer->indexOf(sc.scene("bonus.hiddenItem")->view().get()), layer->indexOf(sc.scene("play")->view().get()));
  f.t.driver.tapAt(100, 100);  // through the overlay's own (listener-less) objects: the modal blocker takes it
  EXPECT_EQ(playTaps, 0);
  sc.hideOverlay(eng::SceneEffect::fade, 100);
  f.t.driver.advance(120);
  EXPECT_EQ(sc.overlayName(), "");
  EXPECT_EQ(sc.scene("bonus.hiddenItem"), nullptr);  // hiding destroys it
  f.t.driver.tapAt(100, 100);
  // The same tap that was swallowed before now reaches the scene, so the blocker went away with
  // the overlay.
  EXPECT_EQ(playTaps, 1);
  EXPECT_EQ(f.log, (std::vector<std::string>{"bonus.hiddenItem:create", "bonus.hiddenItem:show:will",
                                             "bonus.hiddenItem:show:did", "bonus.hiddenItem:hide:will",
                                             "bonus.hiddenItem:hide:did", "bonus.hiddenItem:destroy"}));
}

TEST(Scenes, ASceneCreatedByAChangeMayRemoveAllOthers) {
  Fixture f;
  auto& sc = f.t->scenes();
  f.add("menu");
  f.add("play");
  // The reset pattern: on create, remove every scene (itself excepted), then go on.
  f.add("reset", [&](SceneEvent&) { sc.removeAll(); });
  sc.gotoScene("menu");
  sc.gotoScene("play");
  f.t.driver.frames(1);
  EXPECT_NE(sc.scene("menu"), nullptr);  // hidden scenes stay loaded until removed
  f.log.clear();
  sc.gotoScene("reset", {eng::SceneEffect::fade, 200});
  // Checked before any frame has run: gotoScene creates the new scene at once, and its hook has
  // already removed the others.
  EXPECT_EQ(sc.scene("menu"), nullptr);
  EXPECT_EQ(sc.scene("play"), nullptr);
  f.t.driver.advance(250);
  EXPECT_EQ(sc.currentSceneName(), "reset");
  sc.gotoScene("menu", {eng::SceneEffect::fade, 200});
  f.t.driver.advance(250);
  EXPECT_EQ(sc.currentSceneName(), "menu");
  // The destroy entries carry no hide before them, since play was removed in the middle of the
  // change. Going to "menu" afterwards logs a fresh create because its earlier instance is gone.
  EXPECT_EQ(f.log, (std::vector<std::string>{"reset:create", "menu:destroy", "play:destroy", "reset:show:will",
                                             "reset:show:did", "menu:create", "reset:hide:will", "menu:show:will",
                                             "reset:hide:did", "menu:show:did"}));
  // A removed scene's objects are gone for good.
  EXPECT_EQ(f.t.driver.find("play.bg"), nullptr);
  // No factory is registered under this name, so the change is refused.
  EXPECT_FALSE(sc.gotoScene("nowhere"));
}

TEST(Scenes, AChangeAskedDuringAnotherRunsAfterIt) {
  Fixture f;
  auto& sc = f.t->scenes();
  f.add("a");
  f.add("b");
  sc.gotoScene("a", {eng::SceneEffect::crossFade, 100});
  sc.gotoScene("b", {eng::SceneEffect::crossFade, 100});
  f.t.driver.advance(50);
  // At 50 ms the first change is still running, so neither scene is current yet.
  EXPECT_EQ(sc.currentSceneName(), "");
  f.t.driver.advance(200);
  // Run one after the other, the two changes take 100 + 100 ms; the 250 ms passed by now cover
  // both.
  EXPECT_EQ(sc.currentSceneName(), "b");
  EXPECT_FALSE(sc.transitioning());
}

}  // namespace
