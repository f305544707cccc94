// What the motion policy makes of a tween with reduced motion on, and that it leaves every
// tween alone with it off.
#include <gtest/gtest.h>

#include "app/motion.h"
#include "engine/easing.h"
#include "engine/shapes.h"

namespace plumora {
namespace {

// calm() works in two places: it puts the object straight into its calmed state and returns the
// tween that is left to run. Each case therefore checks both the object and the returned
// definition.
TEST(MotionPolicy, ReducedMotionKeepsTimingAndEndsWithoutMovement) {
  struct Case {
    const char* what;
    double scaleBefore, alphaBefore;
    eng::TweenDef def;
    double scaleAfter, rotationAfter, alphaBefore2;  // the object once calmed, before the tween runs
    bool scaleTweened;
    // Empty means that the tween must not touch alpha at all.
    std::optional<double> alphaTarget;
  };
  // Gives every case the same time and delay, so the loop can check that both survive. Code
  // waiting for the end of a tween then sees the same timing.
  auto tween = [](auto fill) {
    eng::TweenDef d;
    d.time = 300;
    d.delay = 50;
    fill(d);
    return d;
  };
  // What becomes of a scale tween depends on where it starts and ends. From 0.1 to 1 is an
  // entrance: scale 1 at once, alpha from 0 to 1. From 1 to 0.1 is an exit: the scale stays 1 and
  // alpha goes to 0. From 1 to 1.1 is neither, so nothing replaces it.
  const Case cases[] = {
      {"a pop-in lands at its size and fades in", 0.1, 1,
       tween([](eng::TweenDef& d) { d.xScale = d.yScale = 1, d.ease = eng::easing::outElastic; }), 1, 0, 0, false, 1.0},
      {"a pop-in with its own fade keeps it", 0.01, 0,
       tween([](eng::TweenDef& d) { d.xScale = d.yScale = d.alpha = 1; }), 1, 0, 0, false, 1.0},
      {"a shrink away fades out instead", 1, 1, tween([](eng::TweenDef& d) { d.xScale = d.yScale = 0.1; }), 1, 0, 1,
       false, 0.0},
      {"a pulse is left out", 1, 1, tween([](eng::TweenDef& d) { d.xScale = d.yScale = 1.1; }), 1, 0, 1, false,
       std::nullopt},
      {"a turn lands at once", 1, 1, tween([](eng::TweenDef& d) { d.rotation = 20; }), 1, 20, 1, false, std::nullopt},
  };
  const MotionPolicy reduced([] { return true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Rect obj(10, 10);
    obj.xScale = obj.yScale = c.scaleBefore;
    obj.alpha = c.alphaBefore;
    const eng::TweenDef out = reduced.calm(obj, c.def);
    EXPECT_DOUBLE_EQ(out.time, c.def.time);
    EXPECT_DOUBLE_EQ(out.delay, c.def.delay);
    EXPECT_FALSE(out.xScale || out.yScale || out.rotation);
    EXPECT_DOUBLE_EQ(obj.xScale, c.scaleAfter);
    EXPECT_DOUBLE_EQ(obj.rotation, c.rotationAfter);
    EXPECT_DOUBLE_EQ(obj.alpha, c.alphaBefore2);
    EXPECT_EQ(out.alpha, c.alphaTarget);
    EXPECT_NE(out.ease, eng::easing::outElastic);
  }

  // Slides keep their way but not their overshoot; full motion changes nothing.
  eng::Rect obj(10, 10);
  eng::TweenDef slide;
  slide.x = 100;
  slide.ease = eng::easing::outBack;
  // outBack runs past its target before settling; outQuad arrives without doing so.
  EXPECT_EQ(reduced.calm(obj, slide).ease, eng::easing::outQuad);
  EXPECT_EQ(reduced.calm(obj, slide).x, 100);
  eng::TweenDef pop;
  pop.xScale = 1.2;
  pop.rotation = 10;
  pop.ease = eng::easing::outElastic;
  // A default policy has no setting to ask and means full motion: the tween comes back unchanged
  // and, as the last check shows, the object is not turned.
  const eng::TweenDef same = MotionPolicy().calm(obj, pop);
  EXPECT_EQ(same.xScale, 1.2);
  EXPECT_EQ(same.rotation, 10);
  EXPECT_EQ(same.ease, eng::easing::outElastic);
  EXPECT_DOUBLE_EQ(obj.rotation, 0);
}

}  // namespace
}  // namespace plumora
