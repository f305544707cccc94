// Keyboard reach of the controls: Tab and shift-Tab move a focus among the controls a touch
// could reach now (so the top dialog's, while it blocks what lies below), Enter or space
// presses the focused one, keys bound to a control press it, and Escape presses the top
// cancel control. A press is a real touch at the control, dispatched as a finger's would be,
// so a key runs exactly what a tap runs. Every entry lives as long as its control.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/display_object.h"
#include "engine/events.h"

namespace eng {

class Display;
class Input;

/// What a registered control answers to besides Tab.
enum class KeyRole {
  press,    ///< Tab reaches it; Enter or space presses it when focused
  cancel,   ///< as press, and Escape presses it while it is the newest reachable one
  dismiss,  ///< only Escape presses it (a blocker a tap beside a menu closes); Tab passes it by
};

class KeyFocus {
public:
  /// The touch id of key presses (apart from the mouse's and fingers').
  static constexpr int kTouchId = 0x4b45;
  /// Rows of the Tab order: controls whose middles lie within this many units of a row's first.
  static constexpr double kRowBand = 30;
  /// Room between a control and its ring, and the ring's two strokes (a dark halo under a
  /// light line, so that it reads on light and dark screens alike).
  static constexpr double kRingGap = 6;
  static constexpr double kRingHalo = 7;
  static constexpr double kRingLine = 3;
  static constexpr const char* kRingName = "keyFocusRing";
  /// Frames the ring waits for a cancel control to come within reach once its control is lost.
  static constexpr int kLostFrames = 60;

  KeyFocus(Display& display, Input& input) : display_(display), input_(input) {}
  ~KeyFocus();
  KeyFocus(const KeyFocus&) = delete;
  KeyFocus& operator=(const KeyFocus&) = delete;

  /// Registers a control. Again with cancel or dismiss: takes that role; again with press:
  /// keeps the role it has.
  void add(const ObjRef& control, KeyRole role = KeyRole::press);
  /// The key (a KeyEvent name, "space", "left", "back"...) presses the control while it is reachable.
  void bind(const std::string& key, const ObjRef& control);
  /// The key runs `action` while `owner` is reachable (what the owner's screen does on it).
  void bind(const std::string& key, const ObjRef& owner, std::function<void()> action);

  /// Tab, shift-Tab, Enter, space, Escape and the bound keys; true when the key was used.
  bool handleKey(const KeyEvent& e);
  /// Moves the focus by one (+1 forwards, -1 backwards) in the reading order of what is
  /// reachable; false when nothing is.
  bool move(int step);
  /// The focused control, or nullptr (none, gone or no longer reachable).
  ObjRef current() const;
  /// Drops the focus and hides the ring (a mouse click).
  void clear();
  /// The reachable registered controls, in Tab order.
  std::vector<ObjRef> order() const;
  /// A content point where a touch would reach the control, if any.
  bool reachablePoint(const ObjRef& control, Point& at) const;
  /// Keeps the ring around the focused control (the engine calls it before drawing). While
  /// the ring shows and its control went or was covered, the focus moves to the newest
  /// reachable cancel control (a dialog's close) as soon as one is in reach, else it is dropped
  /// after kLostFrames.
  void update();

private:
  struct Entry {
    WeakObj control;
    KeyRole role = KeyRole::press;
  };
  struct Binding {
    std::string key;
    WeakObj control;
    std::function<void()> action;
  };
  bool press(const ObjRef& control, KeyPhase phase);
  void prune();
  void showRing(bool on);
  Display& display_;
  Input& input_;
  std::vector<Entry> entries_;
  std::vector<Binding> bindings_;
  WeakObj focus_;
  WeakObj pressed_;
  Point pressedAt_;
  std::string pressedKey_;
  int lostFrames_ = 0;
  GroupRef ring_;
};

}  // namespace eng
