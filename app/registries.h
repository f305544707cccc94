// The game's registries: lists of handles of running things (tweens, timers,
// display objects, per-frame listeners, scheduled notifications) so that each
// kind can be stopped in one call, e.g. when the game resets to the lobby.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/motion.h"
#include "engine/display_object.h"
#include "engine/handle.h"
#include "engine/timer.h"
#include "engine/tween.h"

namespace eng {
class Runtime;
}

namespace plumora {

class Registries {
public:
  Registries(eng::Tweens& tweens, eng::Timers& timers, eng::Runtime& runtime);

  std::vector<eng::TweenHandle> tS;      ///< transition handles
  std::vector<eng::TimerHandle> tiS;     ///< timer handles
  std::vector<eng::ObjRef> dS;           ///< display objects
  std::vector<eng::ListenerHandle> rtS;  ///< per-frame listeners
  std::vector<std::string> nS;           ///< scheduled local notifications
  /// How much tweens and showers move; full motion until the game gives it the player's choice.
  MotionPolicy motion;

  /// Starts a tween, as calm as `motion` wants it, and registers its handle in tS. Handles of
  /// tweens that have finished leave the list as it grows, so it holds about what runs.
  eng::TweenHandle transition(const eng::ObjRef& obj, eng::TweenDef def);
  /// Starts a timer and registers its handle in tiS, which is pruned in the same way.
  eng::TimerHandle timer(double ms, eng::TimerFn fn, int iterations = 1);
  /// Registers a per-frame listener's handle in rtS, which is pruned in the same way of
  /// listeners their owners have removed.
  void frameListener(eng::ListenerHandle h);

  /// Cancels every handle in tS, then starts a new empty list.
  void cancelAllTransitions();
  /// Cancels every handle in tiS, then starts a new empty list.
  void cancelAllTimers();
  /// Removes every object in dS from the display, then empties the list.
  void removeDisplayObjects();
  /// Removes every listener in rtS from the per-frame event, then empties the list.
  void removeRuntimeListeners();
  /// Cancels every scheduled notification and empties the list.
  void removeNotificationObjects();

private:
  /// A list is pruned when it has grown to twice what the last pruning left (and past a
  /// floor): each handle is looked at a bounded number of times on average.
  static constexpr size_t kPruneFloor = 64;
  size_t tSKept_ = 0, tiSKept_ = 0, rtSKept_ = 0;

  eng::Tweens& tweens_;
  eng::Timers& timers_;
  eng::Runtime& runtime_;
};

}  // namespace plumora
