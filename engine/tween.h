// Tweens: an easing applied to properties of a display object over game time.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/display_object.h"
#include "engine/easing.h"
#include "engine/handle.h"

namespace eng {

class Clock;

/// What a tween does. Durations in ms of game time. Unset properties are left alone.
struct TweenDef {
  double time = 500;  ///< duration after the delay
  double delay = 0;   ///< wait before starting; start values are read when it starts
  Easing ease = easing::linear;
  std::optional<double> x, y, xScale, yScale, alpha, rotation, width, height;
  /// Targets are offsets from the start values instead of absolute values.
  bool delta = false;
  /// Called once when the delay is over, before the first step.
  std::function<void()> onStart;
  /// Called once after the last step (not when cancelled or when the object is removed).
  std::function<void()> onComplete;
};

/// The running tweens of one engine, stepped once per frame.
class Tweens {
public:
  explicit Tweens(const Clock& clock);
  ~Tweens();
  /// Tweens obj from its current values to the targets.
  TweenHandle to(const ObjRef& obj, TweenDef def);
  /// Tweens obj from the given values to its current values (set at once).
  TweenHandle from(const ObjRef& obj, TweenDef def);
  /// Stops a tween where it is, without onComplete; stale handles are ignored.
  void cancel(TweenHandle h);
  /// Stops every tween of obj.
  void cancel(const DisplayObject* obj);
  void cancelAll();
  /// True while the tween is waiting or running.
  bool isRunning(TweenHandle h) const;
  /// Number of tweens waiting or running.
  int count() const;

  /// Advances every tween to the clock's current time; completions run after all steps
  /// of this frame, in the order the tweens finished (then started).
  void update();

private:
  struct Entry;
  void start(Entry& e);
  void finishInto(Entry& e, std::vector<std::function<void()>>& done);
  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> pending_;  // added during update(); join next frame
  std::unordered_map<uint64_t, Entry*> byId_;
  uint64_t nextId_ = 1;
  bool updating_ = false;
};

}  // namespace eng
