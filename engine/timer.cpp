/*
 * Runs callbacks on game time. The lists own the entries and byId_ finds the live ones by id;
 * update() fires those that are due. Cancelling marks an entry dead and drops its id, but its
 * memory is freed only at the end of an update(), so a callback may add or cancel timers during
 * the pass.
 */
#include "engine/timer.h"

#include <algorithm>

#include "engine/clock.h"

namespace eng {

struct Timers::Entry {
  uint64_t id;
  double delay;
  double due;
  int iterations;  // <= 0: forever
  int fired = 0;
  bool paused = false;
  double left = 0;  // ms left while paused
  bool dead = false;
  TimerFn fn;
};

Timers::Timers(const Clock& clock) : clock_(clock) {}
Timers::~Timers() = default;

Timers::Entry* Timers::find(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

TimerHandle Timers::performWithDelay(double ms, TimerFn fn, int iterations) {
  if (!fn) return {};
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->delay = ms < 0 ? 0 : ms;
  e->due = clock_.gameMs() + e->delay;
  e->iterations = iterations;
  e->fn = std::move(fn);
  TimerHandle h{e->id};
  byId_[e->id] = e.get();
  (updating_ ? pending_ : entries_).push_back(std::move(e));
  return h;
}

bool Timers::cancel(TimerHandle h) {
  Entry* e = find(h.id);
  if (!e) return false;
  e->dead = true;
  byId_.erase(h.id);
  return true;
}

void Timers::cancelAll() {
  for (auto* list : {&entries_, &pending_})
    for (auto& e : *list) e->dead = true;
  byId_.clear();
}

void Timers::pause(TimerHandle h) {
  Entry* e = find(h.id);
  if (!e || e->paused) return;
  e->paused = true;
  // An overdue timer has 0 left, so it is due as soon as it is resumed.
  e->left = std::max(0.0, e->due - clock_.gameMs());
}

void Timers::resume(TimerHandle h) {
  Entry* e = find(h.id);
  if (!e || !e->paused) return;
  e->paused = false;
  e->due = clock_.gameMs() + e->left;
}

bool Timers::isRunning(TimerHandle h) const { return find(h.id) != nullptr; }
int Timers::count() const { return int(byId_.size()); }

void Timers::update() {
  const double now = clock_.gameMs();
  updating_ = true;
  // Index loop: entries_ does not grow during the pass (new timers go to pending_).
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    // The small tolerance lets a timer fire when rounding leaves the clock just short of the due
    // time.
    if (e.dead || e.paused || now + 1e-6 < e.due) continue;
    ++e.fired;
    if (e.iterations > 0 && e.fired >= e.iterations) {
      // Retired before its last callback, so isRunning() is already false inside it.
      e.dead = true;
      byId_.erase(e.id);
    } else {
      // Counted from this firing, so a late frame causes no burst: with a delay of 100, a timer
      // due at 100 but fired at 250 is next due at 350.
      e.due = now + e.delay;
    }
    TimerEvent ev{e.fired, TimerHandle{e.id}, now};
    e.fn(ev);  // the entry stays allocated until compaction, even if cancelled inside
  }
  updating_ = false;
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
  for (auto& e : pending_)
    if (!e->dead) entries_.push_back(std::move(e));
  pending_.clear();
}

}  // namespace eng
