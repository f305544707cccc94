/*
 * Keeps listeners of four kinds in one list, in the order they were added, and calls those of one
 * kind per dispatch. Listeners may change the list while it is being walked, so removal only marks
 * an entry dead. Dead entries are erased once no dispatch is running. An entry bound to an owner
 * also dies when a dispatch of its kind finds the owner gone.
 */
#include "engine/events.h"

#include <algorithm>

namespace eng {

const char* systemEventName(SystemEventType t) {
  switch (t) {
    case SystemEventType::applicationStart: return "applicationStart";
    case SystemEventType::applicationResume: return "applicationResume";
    case SystemEventType::applicationSuspend: return "applicationSuspend";
    case SystemEventType::applicationExit: return "applicationExit";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

// One registration. Only the callable that matches kind is set, so an entry must be called through
// a dispatch of its own kind.
struct Runtime::Entry {
  uint64_t id = 0;
  int kind = 0;  // 0 frame, 1 system, 2 key, 3 window
  bool dead = false;
  bool hasOwner = false;
  WeakObj owner;
  std::function<void()> frame;
  std::function<void(const SystemEvent&)> system;
  std::function<bool(const KeyEvent&)> key;
  std::function<void(const WindowEvent&)> window;
};

Runtime::Runtime() = default;
Runtime::~Runtime() = default;

// Ids count up and are not reused, so a handle kept after removal matches no later listener.
ListenerHandle Runtime::add(std::shared_ptr<Entry> e) {
  e->id = nextId_++;
  entries_.push_back(e);
  return {e->id};
}

ListenerHandle Runtime::addEnterFrame(std::function<void()> fn, WeakObj owner) {
  if (!fn) return {};
  auto e = std::make_shared<Entry>();
  e->kind = 0;
  e->frame = std::move(fn);
  // An owner that is already gone still counts as an owner: the listener never fires.
  e->hasOwner = owner.owner_before(WeakObj{}) || WeakObj{}.owner_before(owner);
  // The move comes after the ownership test, which needs owner intact. That test tells an expired
  // pointer from one never set, which lock() could not.
  e->owner = std::move(owner);
  return add(std::move(e));
}

ListenerHandle Runtime::addSystemListener(std::function<void(const SystemEvent&)> fn) {
  if (!fn) return {};
  auto e = std::make_shared<Entry>();
  e->kind = 1;
  e->system = std::move(fn);
  return add(std::move(e));
}

ListenerHandle Runtime::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
  if (!fn) return {};
  auto e = std::make_shared<Entry>();
  e->kind = 2;
  e->key = std::move(fn);
  return add(std::move(e));
}

ListenerHandle Runtime::addWindowListener(std::function<void(const WindowEvent&)> fn) {
  if (!fn) return {};
  auto e = std::make_shared<Entry>();
  e->kind = 3;
  e->window = std::move(fn);
  return add(std::move(e));
}

// During a dispatch the entry stays in the list, but its dead flag already stops it from being
// called.
void Runtime::remove(ListenerHandle h) {
  if (!h) return;
  for (auto& e : entries_)
    if (e->id == h.id) e->dead = true;
  compact();
}

bool Runtime::isListening(ListenerHandle h) const {
  if (!h) return false;
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
    if (e->id != h.id || e->dead) return false;
    if (!e->hasOwner) return true;
    auto o = e->owner.lock();
    return o && !o->isRemoved();
  });
}

void Runtime::removeAllEnterFrame() {
  for (auto& e : entries_)
    if (e->kind == 0) e->dead = true;
  compact();
}

// A listener whose owner is gone still counts until the next per-frame dispatch marks it dead.
int Runtime::enterFrameCount() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->kind == 0 && !e->dead; }));
}

// Erasing shifts later entries, so it waits until depth_ is back to 0. Otherwise the indices of a
// running or nested dispatch would skip entries or run past the end.
void Runtime::compact() {
  if (depth_ == 0) std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

void Runtime::dispatchKind(int kind, const std::function<bool(Entry&)>& call) {
  ++depth_;
  // Listeners added during the dispatch sit beyond n and wait for the next one.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<Entry> e = entries_[i];  // keeps the callable alive while it runs
    if (e->dead || e->kind != kind) continue;
    if (e->hasOwner) {
      auto o = e->owner.lock();
      if (!o || o->isRemoved()) {
        e->dead = true;
        continue;
      }
    }
    if (call(*e)) break;
  }
  --depth_;
  compact();
}

void Runtime::dispatchEnterFrame() {
  dispatchKind(0, [](Entry& e) {
    e.frame();
    return false;
  });
}

void Runtime::dispatchSystem(SystemEventType t) {
  SystemEvent ev{t};
  dispatchKind(1, [&](Entry& e) {
    e.system(ev);
    return false;
  });
}

bool Runtime::dispatchKey(const KeyEvent& ev) {
  bool consumed = false;
  // The assignment's value is also the return value, so the first listener that returns true both
  // sets the result and ends the loop.
  dispatchKind(2, [&](Entry& e) { return consumed = e.key(ev); });
  return consumed;
}

void Runtime::dispatchWindow(const WindowEvent& ev) {
  dispatchKind(3, [&](Entry& e) {
    e.window(ev);
    return false;
  });
}

}  // namespace eng
