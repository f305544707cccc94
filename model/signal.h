// Listeners bound to their owner, gone with it: the one lifetime rule of the game's
// callbacks. A display object owns the engine listeners and timers given it as
// their owner; a C++ object owns its model Subscriptions and the callbacks its
// Lifetime guards, as members, so nothing it handed out runs after it is gone.
//
// Signals are the player model's typed events. Only the owner named in the
// signal's type can emit; callbacks may subscribe or unsubscribe while an event
// is delivered.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plumora {

namespace detail {
struct SlotList {
  virtual ~SlotList() = default;
  virtual void remove(uint64_t id) = 0;
};
}  // namespace detail

/// Ends its callback when destroyed or reset. Movable, not copyable.
class Subscription {
public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::SlotList> list, uint64_t id) : list_(std::move(list)), id_(id) {}
  ~Subscription() { reset(); }
  Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      list_ = std::move(o.list_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void reset() {
    if (auto list = list_.lock(); list && id_) list->remove(id_);
    list_.reset();
    id_ = 0;
  }
  explicit operator bool() const { return id_ != 0 && !list_.expired(); }

private:
  std::weak_ptr<detail::SlotList> list_;
  uint64_t id_ = 0;
};

/// Guards the callbacks an object hands to timers, tweens and listeners that may outlive it:
/// a guarded callback does nothing once the Lifetime (a member of the object) is destroyed.
class Lifetime {
public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  template <class Fn>
  auto guard(Fn fn) const {
    return [token = std::weak_ptr<const int>(token_), fn = std::move(fn)](auto&&... args) mutable {
      if (!token.expired()) fn(std::forward<decltype(args)>(args)...);
    };
  }

private:
  std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

/// Subscriptions stay valid if the signal goes first: they simply do nothing then.
template <class Event, class Owner>
class Signal {
public:
  using Callback = std::function<void(const Event&)>;

  [[nodiscard]] Subscription subscribe(Callback callback) {
    const uint64_t id = slots_->next++;
    slots_->entries.push_back({id, std::make_shared<Entry>(Entry{std::move(callback)})});
    return Subscription(slots_, id);
  }
  size_t listenerCount() const { return slots_->entries.size(); }

private:
  friend Owner;
  struct Entry {
    Callback callback;
    bool live = true;
  };
  struct Slots : detail::SlotList {
    std::vector<std::pair<uint64_t, std::shared_ptr<Entry>>> entries;
    uint64_t next = 1;
    void remove(uint64_t id) override {
      auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.first == id; });
      if (it == entries.end()) return;
      it->second->live = false;
      entries.erase(it);
    }
  };

  void emit(const Event& event) const {
    // A snapshot: callbacks added now hear the next event, callbacks removed now hear nothing more.
    const auto snapshot = slots_->entries;
    for (const auto& [id, entry] : snapshot)
      if (entry->live) entry->callback(event);
  }

  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace plumora
