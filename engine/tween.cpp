/*
 * Moves properties of display objects from start values to targets over game time. to() queues an
 * entry, start() reads the start values once the delay is over, and update() sets the eased values
 * and collects the callbacks, which run after the stepping. byId_ holds just the waiting and
 * running tweens; cancelled or finished ones are marked dead and freed at the end of an update().
 */
#include "engine/tween.h"

#include <algorithm>

#include "engine/clock.h"

namespace eng {

namespace {
enum Prop { pX, pY, pXScale, pYScale, pAlpha, pRotation, pWidth, pHeight, kProps };

double get(const DisplayObject& o, int p) {
  switch (p) {
    case pX: return o.x;
    case pY: return o.y;
    case pXScale: return o.xScale;
    case pYScale: return o.yScale;
    case pAlpha: return o.alpha;
    case pRotation: return o.rotation;
    case pWidth: return o.width();
    default: return o.height();
  }
}

void set(DisplayObject& o, int p, double v) {
  switch (p) {
    case pX: o.x = v; break;
    case pY: o.y = v; break;
    case pXScale: o.xScale = v; break;
    case pYScale: o.yScale = v; break;
    case pAlpha: o.alpha = v; break;
    case pRotation: o.rotation = v; break;
    case pWidth: o.setWidth(v); break;
    default: o.setHeight(v); break;
  }
}

std::optional<double>& target(TweenDef& d, int p) {
  switch (p) {
    case pX: return d.x;
    case pY: return d.y;
    case pXScale: return d.xScale;
    case pYScale: return d.yScale;
    case pAlpha: return d.alpha;
    case pRotation: return d.rotation;
    case pWidth: return d.width;
    default: return d.height;
  }
}

bool alive(const WeakObj& w) {
  auto o = w.lock();
  return o && !o->isRemoved();
}
}  // namespace

struct Tweens::Entry {
  uint64_t id;
  // Weak, so a tween does not keep its object alive.
  WeakObj obj;
  // Serves only as an identity to compare in cancel(obj); it is not dereferenced.
  const DisplayObject* raw;
  TweenDef def;
  double startMs;  // creation time + delay
  bool started = false;
  bool onStartDue = false;
  bool dead = false;
  // Bit p is set when property p is animated, so update() leaves the others untouched.
  unsigned mask = 0;
  double from[kProps]{};
  double to[kProps]{};
};

Tweens::Tweens(const Clock& clock) : clock_(clock) {}
Tweens::~Tweens() = default;

void Tweens::start(Entry& e) {
  auto o = e.obj.lock();
  if (!o) return;
  for (int p = 0; p < kProps; ++p) {
    const auto& t = target(e.def, p);
    if (!t) continue;
    e.mask |= 1u << p;
    e.from[p] = get(*o, p);
    // From x = 10 a target of 30 ends at 40 with delta and at 30 without.
    e.to[p] = e.def.delta ? e.from[p] + *t : *t;
  }
  e.started = true;
  e.onStartDue = true;
}

TweenHandle Tweens::to(const ObjRef& obj, TweenDef def) {
  if (!obj || obj->isRemoved()) return {};
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->obj = obj;
  e->raw = obj.get();
  e->def = std::move(def);
  if (e->def.time < 0) e->def.time = 0;
  if (e->def.delay < 0) e->def.delay = 0;
  if (!e->def.ease) e->def.ease = easing::linear;
  e->startMs = clock_.gameMs() + e->def.delay;
  // Without a delay the start values are the ones the caller sees now.
  if (e->def.delay == 0) start(*e);
  TweenHandle h{e->id};
  byId_[e->id] = e.get();
  (updating_ ? pending_ : entries_).push_back(std::move(e));
  return h;
}

TweenHandle Tweens::from(const ObjRef& obj, TweenDef def) {
  if (!obj || obj->isRemoved()) return {};
  // The current values become the targets and the object jumps to the given ones at once, even
  // when there is a delay. With x at 100, a target of 20 and delta, it jumps to 120 and moves back
  // to 100.
  TweenDef back = def;
  for (int p = 0; p < kProps; ++p) {
    const auto& t = target(def, p);
    if (!t) continue;
    const double now = get(*obj, p);
    target(back, p) = now;
    set(*obj, p, def.delta ? now + *t : *t);
  }
  // The targets now hold absolute values, so to() must not add them to the start values.
  back.delta = false;
  return to(obj, std::move(back));
}

void Tweens::cancel(TweenHandle h) {
  auto it = byId_.find(h.id);
  if (it == byId_.end()) return;
  it->second->dead = true;
  byId_.erase(it);
}

void Tweens::cancel(const DisplayObject* obj) {
  for (auto* list : {&entries_, &pending_})
    for (auto& e : *list)
      if (!e->dead && e->raw == obj) {
        // Only marked, not erased, because update() may be walking the list.
        e->dead = true;
        byId_.erase(e->id);
      }
}

void Tweens::cancelAll() {
  for (auto* list : {&entries_, &pending_})
    for (auto& e : *list) e->dead = true;
  byId_.clear();
}

bool Tweens::isRunning(TweenHandle h) const { return byId_.count(h.id) != 0; }
int Tweens::count() const { return int(byId_.size()); }

void Tweens::update() {
  const double now = clock_.gameMs();
  std::vector<std::function<void()>> starts, done;
  updating_ = true;
  for (auto& ep : entries_) {
    Entry& e = *ep;
    if (e.dead) continue;
    if (!alive(e.obj)) {  // the object went away: stop silently
      e.dead = true;
      byId_.erase(e.id);
      continue;
    }
    if (now + 1e-9 < e.startMs) continue;
    if (!e.started) start(e);
    if (e.onStartDue) {
      e.onStartDue = false;
      if (e.def.onStart) starts.push_back(e.def.onStart);
    }
    auto o = e.obj.lock();
    // Progress counts from startMs, not from the first step, so a late frame does not lengthen the
    // tween: with startMs 100 and time 400, a first step at 200 already has t = 0.25. A time of 0
    // finishes in one step and avoids the division.
    const double t = e.def.time <= 0 ? 1.0 : std::min(1.0, (now - e.startMs) / e.def.time);
    // The last step bypasses the easing, so the tween ends at its target whatever the curve
    // returns for 1.
    const double k = t >= 1.0 ? 1.0 : e.def.ease(t);
    for (int p = 0; p < kProps; ++p)
      if (e.mask & (1u << p)) set(*o, p, e.from[p] + (e.to[p] - e.from[p]) * k);
    if (t >= 1.0) {
      e.dead = true;
      byId_.erase(e.id);
      // Collected at the finish, so cancelling from another callback of this frame no longer stops
      // it.
      if (e.def.onComplete) done.push_back(std::move(e.def.onComplete));
    }
  }
  // Cleared before the callbacks: the walk over entries_ is finished, so tweens they create can
  // join that list directly.
  updating_ = false;
  for (auto& f : starts) f();
  for (auto& f : done) f();
  // Callbacks may have added tweens (to pending_) or cancelled some.
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
  for (auto& e : pending_)
    if (!e->dead) entries_.push_back(std::move(e));
  pending_.clear();
}

}  // namespace eng
