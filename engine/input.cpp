#include "engine/input.h"

#include <algorithm>
#include <cmath>

#include "engine/display.h"
#include "engine/group.h"

namespace eng {

namespace {
/// Appends what lies under the point (in obj's parent units), top first; true when anything was hit.
bool collect(const ObjRef& obj, double px, double py, std::vector<ObjRef>& out) {
  if (obj->isRemoved()) return false;
  const bool shown = obj->isVisible && obj->alpha > 0;
  if (!shown && !obj->isHitTestable) return false;
  const Point l = obj->localTransform().inverse().apply(px, py);
  if (auto* g = dynamic_cast<const Group*>(obj.get())) {
    if (g->type() == ObjectType::container && !g->hitLocal(l.x, l.y)) return false;
    bool any = false;
    const auto& kids = g->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) any = collect(*it, l.x, l.y, out) || any;
    if (any) out.push_back(obj);
    return any;
  }
  if (!obj->hitLocal(l.x, l.y)) return false;
  out.push_back(obj);
  return true;
}

bool contains(const std::vector<WeakObj>& list, const ObjRef& o) {
  return std::any_of(list.begin(), list.end(), [&](const WeakObj& w) { return w.lock() == o; });
}
}  // namespace

Input::~Input() = default;

std::vector<ObjRef> Input::hitList(double x, double y) const {
  std::vector<ObjRef> out;
  collect(display_.systemLayer(), x, y, out);
  collect(display_.stage(), x, y, out);
  // The roots themselves take no events.
  std::erase_if(out, [&](const ObjRef& o) { return o == display_.stage() || o == display_.systemLayer(); });
  return out;
}

bool Input::touch(TouchPhase phase, double x, double y, int id) {
  auto it = touches_.find(id);
  if (phase == TouchPhase::began) {
    if (it != touches_.end()) touch(TouchPhase::cancelled, x, y, id);  // a lost "ended"
    it = touches_.emplace(id, Touch{}).first;
    it->second.xStart = x;
    it->second.yStart = y;
  } else if (it == touches_.end()) {
    return false;  // moved/ended of a touch we never saw begin
  }
  Touch& t = it->second;
  TouchEvent e;
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.xStart = t.xStart;
  e.yStart = t.yStart;
  e.id = id;
  const std::vector<ObjRef> hits = hitList(x, y);
  if (phase == TouchPhase::began)
    for (const auto& o : hits) t.beganOn.push_back(o);
  if (phase == TouchPhase::moved) t.moved = true;

  bool consumed = false;
  ObjRef taker;
  ObjRef focus = t.focus.lock();
  if (focus && focus->isRemoved()) focus = nullptr;
  if (focus) {
    e.target = focus;
    consumed = focus->dispatchTouch(e);
    consumed = true;  // a focused touch belongs to its object
  } else if (t.hadFocus) {
    // The focus object went away: the rest of this touch goes nowhere.
    consumed = true;
  } else {
    for (const auto& o : hits) {
      if (o->isRemoved() || !o->hasTouchListeners()) continue;
      e.target = o;
      if (o->dispatchTouch(e)) {
        consumed = true;
        taker = o;
        break;
      }
    }
  }
  // Looked up again: a listener may have ended this touch. One that set the focus while
  // handling "began" owns the touch.
  if (phase == TouchPhase::began) {
    if (auto again = touches_.find(id); again != touches_.end()) {
      ObjRef f = again->second.focus.lock();
      again->second.beganTaker = f ? f : taker;
    }
  }

  if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
    // Copy what the tap needs: listeners above may have started a new touch with this id.
    std::vector<WeakObj> beganOn = std::move(t.beganOn);
    const double xs = t.xStart, ys = t.yStart;
    last_ = Delivery{beganOn, t.beganTaker, {}};
    touches_.erase(id);
    if (phase == TouchPhase::ended && std::hypot(x - xs, y - ys) <= tapDistance) {
      TapEvent tap;
      tap.x = x;
      tap.y = y;
      for (const auto& o : hitList(x, y)) {
        if (o->isRemoved() || !o->hasTapListeners() || !contains(beganOn, o)) continue;
        tap.target = o;
        if (o->dispatchTap(tap)) {
          consumed = true;
          last_.tap = o;
          break;
        }
      }
    }
  }
  return consumed;
}

void Input::setFocus(const ObjRef& obj, int id) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;  // focus lasts one touch; none is down
  it->second.focus = obj;
  it->second.hadFocus = obj != nullptr;
}

ObjRef Input::focus(int id) const {
  auto it = touches_.find(id);
  if (it == touches_.end()) return nullptr;
  ObjRef o = it->second.focus.lock();
  return o && !o->isRemoved() ? o : nullptr;
}

bool Input::isDown(int id) const { return touches_.count(id) != 0; }

void Input::cancelAll() {
  std::vector<std::pair<int, Point>> open;
  for (auto& [id, t] : touches_) open.push_back({id, {t.xStart, t.yStart}});
  for (auto& [id, p] : open) touch(TouchPhase::cancelled, p.x, p.y, id);
}

}  // namespace eng
