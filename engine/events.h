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

/// A key press. keyName: lower-case key names ("s", "a", "space", "return", "tab", "left",
/// "f11"); Escape and the Android back button are "back", the keypad's Enter is "return".
struct KeyEvent {
  std::string keyName;
  KeyPhase phase = KeyPhase::down;
  bool shift = false, alt = false, ctrl = false;  ///< modifiers held
};

/// The desktop window moved, was resized or went in or out of full screen.
struct WindowEvent {
  int x = 0, y = 0, w = 0, h = 0;  ///< position and size in screen points
  bool fullScreen = false;
};

/// Per-frame, system and key listeners of one engine. Listeners may add or remove listeners
/// while being dispatched: removed ones stop at once, added ones start with the next dispatch.
class Runtime {
public:
  Runtime();
  ~Runtime();
  /// Called once per frame after timers and tweens. With an owner, the listener removes
  /// itself once the owner is removed or destroyed.
  ListenerHandle addEnterFrame(std::function<void()> fn, WeakObj owner = {});
  ListenerHandle addSystemListener(std::function<void(const SystemEvent&)> fn);
  /// Key listeners return true to consume the key (later listeners do not see it).
  ListenerHandle addKeyListener(std::function<bool(const KeyEvent&)> fn);
  ListenerHandle addWindowListener(std::function<void(const WindowEvent&)> fn);
  /// Removes any listener; stale handles are ignored.
  void remove(ListenerHandle h);
  /// True while the listener is registered (not removed, its owner not gone).
  bool isListening(ListenerHandle h) const;
  void removeAllEnterFrame();
  int enterFrameCount() const;

  /// Runs the per-frame listeners (engine).
  void dispatchEnterFrame();
  void dispatchSystem(SystemEventType t);
  /// Returns true when a listener consumed it.
  bool dispatchKey(const KeyEvent& e);
  void dispatchWindow(const WindowEvent& e);

private:
  struct Entry;
  ListenerHandle add(std::shared_ptr<Entry> e);
  void dispatchKind(int kind, const std::function<bool(Entry&)>& call);
  void compact();
  std::vector<std::shared_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace eng
