// Touch dispatch: hit testing from the top of the display list, touch focus and taps.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display_object.h"
#include "engine/key_focus.h"
#include "engine/touch.h"

namespace eng {

class Display;

/// Routes touches (content units) to display objects. An event goes to the objects under the
/// point from the top down (a group after its hit children) until a listener consumes it; a
/// focused touch goes to its focus object only. Invisible or alpha-0 objects are not hit unless
/// isHitTestable; containers clip hits to their rectangle. The system layer is tested first.
class Input {
public:
  explicit Input(Display& display) : display_(display), keys_(std::make_unique<KeyFocus>(display, *this)) {}
  ~Input();
  /// Largest distance in content units between began and ended that still makes a tap.
  double tapDistance = 10;

  /// Feeds one touch event; returns true when a listener consumed it.
  bool touch(TouchPhase phase, double x, double y, int id = 0);
  /// Routes every further event of touch `id` to obj (nullptr releases it).
  void setFocus(const ObjRef& obj, int id = 0);
  /// The focus object of touch id, or nullptr.
  ObjRef focus(int id = 0) const;
  /// True while touch id is down.
  bool isDown(int id = 0) const;
  /// Objects under a content point, from the top down (what a touch there would reach).
  std::vector<ObjRef> hitList(double x, double y) const;
  /// Ends every touch in progress with "cancelled" (scene change, suspend).
  void cancelAll();

  /// Where the last finished touch went: what lay under its start (top first), the object
  /// that took its "began" (a listener returned true, or the focus it set) and the one that
  /// took its tap; empty when nobody did. The driver judges its taps by this, so that a tap by
  /// name reaches exactly what a finger there would.
  struct Delivery {
    std::vector<WeakObj> under;
    WeakObj began, tap;
  };
  const Delivery& lastDelivery() const { return last_; }

  /// The keyboard's reach of the controls (Tab, Enter, bound keys) and its focus ring.
  KeyFocus& keys() { return *keys_; }

private:
  struct Touch {
    double xStart = 0, yStart = 0;
    WeakObj focus;
    bool hadFocus = false;         // a focus was set (even if its object is gone now)
    std::vector<WeakObj> beganOn;  // hit list at began, for taps
    bool moved = false;
    WeakObj beganTaker;
  };
  Display& display_;
  std::unordered_map<int, Touch> touches_;
  Delivery last_;
  std::unique_ptr<KeyFocus> keys_;
};

}  // namespace eng
