#include "app/registries.h"

#include <algorithm>
#include <utility>

#include "engine/events.h"

namespace plumora {

Registries::Registries(eng::Tweens& tweens, eng::Timers& timers, eng::Runtime& runtime)
    : tweens_(tweens), timers_(timers), runtime_(runtime) {}

namespace {

template <class H, class Running>
void pruneWhenGrown(std::vector<H>& list, size_t& kept, size_t floor, Running running) {
  if (list.size() < std::max(floor, 2 * kept)) return;
  std::erase_if(list, [&](H h) { return !running(h); });
  kept = list.size();
}

}  // namespace

eng::TweenHandle Registries::transition(const eng::ObjRef& obj, eng::TweenDef def) {
  auto h = tweens_.to(obj, obj ? motion.calm(*obj, std::move(def)) : std::move(def));
  pruneWhenGrown(tS, tSKept_, kPruneFloor, [this](eng::TweenHandle t) { return tweens_.isRunning(t); });
  tS.push_back(h);
  return h;
}

eng::TimerHandle Registries::timer(double ms, eng::TimerFn fn, int iterations) {
  auto h = timers_.performWithDelay(ms, std::move(fn), iterations);
  pruneWhenGrown(tiS, tiSKept_, kPruneFloor, [this](eng::TimerHandle t) { return timers_.isRunning(t); });
  tiS.push_back(h);
  return h;
}

void Registries::frameListener(eng::ListenerHandle h) {
  pruneWhenGrown(rtS, rtSKept_, kPruneFloor, [this](eng::ListenerHandle l) { return runtime_.isListening(l); });
  rtS.push_back(h);
}

// Each clear swaps the list out first: a cancel may run code that registers again,
// and those new handles belong to the fresh list.
void Registries::cancelAllTransitions() {
  auto old = std::exchange(tS, {});
  tSKept_ = 0;
  for (auto h : old) tweens_.cancel(h);
}

void Registries::cancelAllTimers() {
  auto old = std::exchange(tiS, {});
  tiSKept_ = 0;
  for (auto h : old) timers_.cancel(h);
}

void Registries::removeDisplayObjects() {
  auto old = std::exchange(dS, {});
  for (auto& obj : old)
    if (obj && !obj->isRemoved()) obj->removeSelf();
}

void Registries::removeRuntimeListeners() {
  auto old = std::exchange(rtS, {});
  rtSKept_ = 0;
  for (auto h : old) runtime_.remove(h);
}

void Registries::removeNotificationObjects() {
  // Scheduling is not wired to a notification service yet; forgetting the ids is all there is.
  nS.clear();
}

}  // namespace plumora
