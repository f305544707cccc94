// Opaque generational handles: a plain id that is harmless once its thing is gone.
#pragma once
#include <cstdint>

namespace eng {

/// A handle to a tween, timer or listener; id 0 is the null handle. Copyable, comparable;
/// using a stale handle (its thing finished, cancelled or its engine gone) does nothing.
template <class Tag>
struct Handle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(Handle a, Handle b) { return a.id == b.id; }
  friend bool operator!=(Handle a, Handle b) { return a.id != b.id; }
};

struct TweenTag {};
struct TimerTag {};
struct ListenerTag {};
/// Handle of a running tween (`Tweens`).
using TweenHandle = Handle<TweenTag>;
/// Handle of a timer (`Timers`).
using TimerHandle = Handle<TimerTag>;
/// Handle of a per-frame, system, key or object listener.
using ListenerHandle = Handle<ListenerTag>;

}  // namespace eng
