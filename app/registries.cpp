#include "app/registries.h"

#include <utility>

#include "engine/events.h"

namespace plumora {

Registries::Registries(eng::Tweens& tweens, eng::Timers& timers, eng::Runtime& runtime)
    : tweens_(tweens), timers_(timers), runtime_(runtime) {}

eng::TweenHandle Registries::transition(const eng::ObjRef& obj, eng::TweenDef def) {
  auto h = tweens_.to(obj, obj ? motion.calm(*obj, std::move(def)) : std::move(def));
  tS.push_back(h);
  return h;
}

eng::TimerHandle Registries::timer(double ms, eng::TimerFn fn, int iterations) {
  auto h = timers_.performWithDelay(ms, std::move(fn), iterations);
  tiS.push_back(h);
  return h;
}

// Each clear swaps the list out first: a cancel may run code that registers again,
// and those new handles belong to the fresh list.
void Registries::cancelAllTransitions() {
  auto old = std::exchange(tS, {});
  for (auto h : old) tweens_.cancel(h);
}

void Registries::cancelAllTimers() {
  auto old = std::exchange(tiS, {});
  for (auto h : old) timers_.cancel(h);
}

void Registries::removeDisplayObjects() {
  auto old = std::exchange(dS, {});
  for (auto& obj : old)
    if (obj && !obj->isRemoved()) obj->removeSelf();
}

void Registries::removeRuntimeListeners() {
  auto old = std::exchange(rtS, {});
  for (auto h : old) runtime_.remove(h);
}

void Registries::removeNotificationObjects() {
  // Scheduling is not wired to a notification service yet; forgetting the ids is all there is.
  nS.clear();
}

}  // namespace plumora
