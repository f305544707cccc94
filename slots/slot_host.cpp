/*
 * Names the controls and switches them, changing flag and opacity together so that a disabled
 * control is also drawn at half strength.
 */
#include "slots/slot_host.h"

#include "engine/display_object.h"

namespace plumora::slots {

const char* controlName(Control control) {
  switch (control) {
    case Control::spinButton: return "spinButton";
    case Control::menuBtn: return "menuBtn";
    case Control::maxLinesButton: return "maxLinesButton";
    case Control::payTableButton: return "payTableButton";
    case Control::linesLess: return "linesCtrl.less";
    case Control::linesMore: return "linesCtrl.more";
    case Control::betLess: return "betCtrl.less";
    case Control::betMore: return "betCtrl.more";
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return "";
}

void applyEnabled(eng::DisplayObject& control, bool enabled) {
  control.setFlag("enabled", enabled);
  control.alpha = enabled ? 1.0 : 0.5;
}

}  // namespace plumora::slots
