// The one place that decides how much things move on screen. With the player's reduced
// motion on, tweens keep their timing and callbacks but lose what shakes, pulses or
// overshoots: an entrance from a small scale lands at its size at once and fades in, a
// shrink away fades out, other scale and rotation changes land at once or are left out,
// and overshooting easings become plain ones. Showers and fountains of coins are not made
// (their random draws still are, so what is drawn after them stays the same).
#pragma once

#include <functional>
#include <utility>

#include "engine/tween.h"

namespace plumora {

class MotionPolicy {
public:
  /// Full motion.
  MotionPolicy() = default;
  /// `reduced` is asked at each tween, so a change of the setting counts from the next one.
  explicit MotionPolicy(std::function<bool()> reduced) : reduced_(std::move(reduced)) {}

  bool reduced() const { return reduced_ && reduced_(); }
  /// Whether coin showers, fountains and bursts are shown.
  bool showers() const { return !reduced(); }

  /// The tween to run on `obj` for `def`; with reduced motion, `obj` may take the scale or
  /// rotation it is given at once.
  eng::TweenDef calm(eng::DisplayObject& obj, eng::TweenDef def) const;

private:
  std::function<bool()> reduced_;
};

}  // namespace plumora
