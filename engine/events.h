// The runtime's listeners: per-frame, application (system) and key events.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display_object.h"
#include "engine/handle.h"

namespace eng {

/// Application lifecycle events.
enum class SystemEventType { applicationStart, applicationResume, applicationSuspend, applicationExit };
/// "applicationStart", "applicationResume", "applicationSuspend" or "applicationExit".
const char* systemEventName(SystemEventType t);

struct SystemEvent {
    SystemEventType type;
};

enum class KeyPhase { down, up };

/// A key press. keyName: lower-case key names ("s", "a", "space", "return"); Escape and the
/// Android back button are "back".
struct KeyEvent {
    std::string keyName;
    KeyPhase phase = KeyPhase::down;
};

/// Per-frame, system and key listeners of one engine. Listeners may add or remove listeners
/// while being dispatched: removed ones stop at once, added ones start with the next dispatch.
class Runtime {
public:
    /// Called once per frame after timers and tweens. With an owner, the listener removes
    /// itself once the owner is removed or destroyed.
    ListenerHandle addEnterFrame(std::function<void()> fn, WeakObj owner = {});
    ListenerHandle addSystemListener(std::function<void(const SystemEvent&)> fn);
    /// Key listeners return true to consume the key (later listeners do not see it).
    ListenerHandle addKeyListener(std::function<bool(const KeyEvent&)> fn);
    /// Removes any listener; stale handles are ignored.
    void remove(ListenerHandle h);
    void removeAllEnterFrame();
    int enterFrameCount() const;

    /// Runs the per-frame listeners (engine).
    void dispatchEnterFrame();
    void dispatchSystem(SystemEventType t);
    /// Returns true when a listener consumed it.
    bool dispatchKey(const KeyEvent& e);

private:
    struct Entry {
        uint64_t id;
        int kind;  // 0 frame, 1 system, 2 key
        bool dead = false;
        bool hasOwner = false;
        WeakObj owner;
        std::function<void()> frame;
        std::function<void(const SystemEvent&)> system;
        std::function<bool(const KeyEvent&)> key;
    };
    ListenerHandle add(Entry e);
    template <class F> void dispatch(int kind, F&& call);
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace eng
