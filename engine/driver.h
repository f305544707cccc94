// Drives an engine by object names, as a player would: used by the script runner and tests.
#pragma once
#include <string>

#include "engine/display_object.h"
#include "engine/events.h"

namespace eng {

class Engine;

/// Result of a driver step: ok, or a clear message saying what went wrong.
struct StepResult {
  bool ok = true;
  std::string error;
  explicit operator bool() const { return ok; }
  static StepResult fail(std::string msg) { return {false, std::move(msg)}; }
};

/// A key step's text as an event: "tab", "shift+tab", "alt+return" (phase down).
KeyEvent parseKey(const std::string& keys);

/// Actions on an engine, each run between frames.
class Driver {
public:
  explicit Driver(Engine& engine) : e_(engine) {}
  /// Runs n frames.
  void frames(int n);
  /// Runs frames until ms more of game time have passed.
  void advance(double ms);
  /// First object of that name shown on screen (else any attached one), or nullptr.
  ObjRef find(const std::string& name) const;
  /// Touches the named object (began, then ended a frame later) where a finger would reach it:
  /// its middle, or the middle of one of its parts. Fails when it is missing, hidden, or when
  /// the touch was taken by something above it: the touch is judged as it is dispatched.
  StepResult tap(const std::string& name);
  /// Touches a content point (began, a frame, ended, a frame).
  StepResult tapAt(double x, double y);
  /// Drags from the middle of the named object by (dx, dy) content units over a few frames.
  StepResult drag(const std::string& name, double dx, double dy);
  /// Presses the button of that label on the top alert.
  StepResult alert(const std::string& label);
  /// Sends key down, a frame, key up, a frame. Modifiers go before the key: "shift+tab",
  /// "alt+return".
  StepResult key(const std::string& keys);
  /// Writes a PNG of the current frame.
  StepResult shot(const std::string& path);
  /// Writes the display tree as JSON.
  StepResult dump(const std::string& path);

private:
  /// A content point where obj (or one of its children) is under a touch, preferring one with
  /// no listener above it; false when there is none (hidden).
  bool reachablePoint(const ObjRef& obj, double& x, double& y) const;
  /// Empty when the last touch reached obj or went past it to what lies below; else the
  /// object above it that took the touch.
  std::string takenAbove(const ObjRef& obj) const;
  Engine& e_;
};

}  // namespace eng
