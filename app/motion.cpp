#include "app/motion.h"

#include <cmath>

#include "engine/display_object.h"
#include "engine/easing.h"

namespace plumora {
namespace {

// A scale tween starting below this share of its target is an entrance (a pop-in); one
// ending below this share of where it starts is an exit. Anything between is a pulse.
constexpr double kEntranceShare = 0.6;

eng::Easing plain(eng::Easing e) {
  namespace ez = eng::easing;
  if (e == ez::outBack || e == ez::outElastic || e == ez::outBounce) return ez::outQuad;
  if (e == ez::inBack || e == ez::inElastic || e == ez::inBounce) return ez::inQuad;
  if (e == ez::inOutBack || e == ez::inOutElastic || e == ez::inOutBounce) return ez::inOutQuad;
  return e;
}

}  // namespace

eng::TweenDef MotionPolicy::calm(eng::DisplayObject& obj, eng::TweenDef def) const {
  if (!reduced()) return def;
  def.ease = plain(def.ease);
  if (def.rotation) {
    obj.rotation = def.delta ? obj.rotation + *def.rotation : *def.rotation;
    def.rotation.reset();
  }
  if (def.xScale || def.yScale) {
    const double from = std::fabs(def.xScale ? obj.xScale : obj.yScale);
    const double raw = def.xScale ? *def.xScale : *def.yScale;
    const double to = std::fabs(def.delta ? from + raw : raw);
    const bool entrance = from < to * kEntranceShare;
    const bool exit = to < from * kEntranceShare;
    if (entrance) {
      if (def.xScale) obj.xScale = def.delta ? obj.xScale + *def.xScale : *def.xScale;
      if (def.yScale) obj.yScale = def.delta ? obj.yScale + *def.yScale : *def.yScale;
      if (!def.alpha && !def.delta) {
        def.alpha = obj.alpha;
        obj.alpha = 0;
      }
    } else if (exit && !def.alpha && !def.delta) {
      def.alpha = 0;
    }
    def.xScale.reset();
    def.yScale.reset();
  }
  return def;
}

}  // namespace plumora
