// Timers: callbacks after a delay in ms of game time, once, n times or forever.
#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/handle.h"

namespace eng {

class Clock;

/// Passed to a timer's callback.
struct TimerEvent {
  int count = 0;       ///< 1 on the first firing, 2 on the second...
  TimerHandle handle;  ///< cancel it from inside the callback to stop further firings
  double time = 0;     ///< game time of the firing in ms
};

using TimerFn = std::function<void(TimerEvent&)>;

/// The timers of one engine. A timer fires at the first frame whose time is at or past its
/// due time, at most once per frame; the next due time is the firing time plus the delay.
class Timers {
public:
  explicit Timers(const Clock& clock);
  ~Timers();
  /// Calls fn after ms, `iterations` times (0 or -1: forever).
  TimerHandle performWithDelay(double ms, TimerFn fn, int iterations = 1);
  /// Stops a timer; stale handles are ignored. Returns false when it was not running.
  bool cancel(TimerHandle h);
  void cancelAll();
  /// Pauses / resumes a timer, keeping the time it had left.
  void pause(TimerHandle h);
  void resume(TimerHandle h);
  bool isRunning(TimerHandle h) const;
  int count() const;

  /// Fires the timers due at the clock's current time; timers added meanwhile wait for the next frame.
  void update();

private:
  struct Entry;
  Entry* find(uint64_t id) const;
  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> pending_;  // added during update(); join next frame
  std::unordered_map<uint64_t, Entry*> byId_;
  uint64_t nextId_ = 1;
  bool updating_ = false;
};

}  // namespace eng
