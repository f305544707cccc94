// Touch and tap events as display objects receive them.
#pragma once
#include <memory>

namespace eng {

class DisplayObject;

/// Phase of a touch.
enum class TouchPhase { began, moved, ended, cancelled };
/// "began", "moved", "ended" or "cancelled".
const char* phaseName(TouchPhase p);

/// One touch event; coordinates in content units.
struct TouchEvent {
  TouchPhase phase = TouchPhase::began;
  double x = 0, y = 0;                    ///< where the touch is now
  double xStart = 0, yStart = 0;          ///< where it began
  int id = 0;                             ///< touch id (the mouse is touch 0)
  std::shared_ptr<DisplayObject> target;  ///< the object receiving the event
};

/// A tap: a touch that began and ended on the same objects within a short distance.
struct TapEvent {
  double x = 0, y = 0;
  int numTaps = 1;
  std::shared_ptr<DisplayObject> target;
};

}  // namespace eng
