/*
 * Acts on a running engine the way a player would, looking objects up by name and feeding touches
 * and keys into the same input and runtime paths that real ones use. After each event it steps a
 * whole frame, so the game reacts before the next one arrives. Touch steps first choose a point
 * where the hit list contains the object, send the touch there, then read the recorded delivery to
 * learn whether something above took it. Failures come back as a StepResult with a message.
 */
#include "engine/driver.h"

#include <fstream>
#include <optional>

#include "engine/engine.h"

namespace eng {

namespace {
// Climbs parent links from o, so an object counts as within itself. A null o gives false.
bool isWithin(const DisplayObject* o, const DisplayObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// Collects the centres of the drawable leaves under o, last child first, so the children drawn on
// top are tried before those they may cover. A hidden object is skipped with its whole subtree
// unless it is hit-testable.
void leafCentres(const ObjRef& o, std::vector<Point>& out) {
  if (o->isRemoved() || (!o->isVisible && !o->isHitTestable)) return;
  if (auto* g = dynamic_cast<const Group*>(o.get())) {
    const auto& kids = g->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) leafCentres(*it, out);
    return;
  }
  const Bounds b = o->contentBounds();
  if (!b.empty()) out.push_back({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
}
}  // namespace

void Driver::frames(int n) {
  for (int i = 0; i < n && !e_.quitting(); ++i) e_.stepFrame();
}

void Driver::advance(double ms) {
  // The target is fixed once and whole frames are run until it is reached, so time can end up to a
  // frame past it. The small tolerance keeps a clock that is short only by rounding from costing
  // an extra frame.
  const double target = e_.gameMs() + ms;
  while (!e_.quitting() && e_.gameMs() + 1e-6 < target) e_.stepFrame();
}

ObjRef Driver::find(const std::string& name) const { return e_.display().findByName(name); }

bool Driver::reachablePoint(const ObjRef& obj, double& x, double& y) const {
  std::vector<Point> candidates;
  const Bounds b = obj->contentBounds();
  // The middle of the whole object comes first. For a group it may fall in a gap between children,
  // which is why the leaf centres follow.
  candidates.push_back({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
  leafCentres(obj, candidates);
  // Best a point where nothing that listens lies above it; else any point where it is hit at
  // all: whether what lies above takes the touch only its listeners can say, when it comes.
  std::optional<Point> fallback;
  for (const Point& p : candidates) {
    bool listenerAbove = false;
    // This walk relies on the list running from the topmost object down: listeners met before obj
    // are the ones above it.
    for (const ObjRef& h : e_.input().hitList(p.x, p.y)) {
      if (isWithin(h.get(), obj.get())) {
        if (!listenerAbove) {
          x = p.x;
          y = p.y;
          return true;
        }
        // The first hit inside obj settles this point. It is kept only as a fallback, since a
        // later candidate may have no listener above it.
        if (!fallback) fallback = p;
        break;
      }
      listenerAbove = listenerAbove || h->hasTouchListeners() || h->hasTapListeners();
    }
  }
  if (!fallback) return false;
  x = fallback->x;
  y = fallback->y;
  return true;
}

std::string Driver::takenAbove(const ObjRef& obj) const {
  const Input::Delivery& d = e_.input().lastDelivery();
  const ObjRef began = d.began.lock(), tap = d.tap.lock();
  auto within = [&](const ObjRef& o) { return o && isWithin(o.get(), obj.get()); };
  // Either the touch or the tap landing on obj or a descendant counts as reaching it.
  if (within(began) || within(tap)) return {};
  // Something else took it: refused only when it lies above the object (one below means the
  // object itself does not listen, and the touch went on as a finger's would).
  for (const WeakObj& w : d.under) {
    const ObjRef o = w.lock();
    // Meeting obj before the taker means the taker lies below, which is no cover.
    if (within(o)) return {};
    // The null test matters: an expired entry would otherwise equal an empty began or tap and be
    // reported as a cover.
    if (o && (o == began || o == tap))
      return o->name.empty() ? std::string("an unnamed object") : "\"" + o->name + "\"";
  }
  return {};
}

StepResult Driver::tap(const std::string& name) {
  ObjRef o = find(name);
  if (!o) return StepResult::fail("tap " + name + ": no object named \"" + name + "\"");
  double x = 0, y = 0;
  if (!reachablePoint(o, x, y))
    return StepResult::fail("tap " + name + ": \"" + name + "\" cannot be touched (hidden or covered)");
  tapAt(x, y);
  if (const std::string cover = takenAbove(o); !cover.empty())
    return StepResult::fail("tap " + name + ": \"" + name + "\" is covered: " + cover + " took the touch");
  return {};
}

StepResult Driver::tapAt(double x, double y) {
  e_.input().touch(TouchPhase::began, x, y, 0);
  // The frame between began and ended lets the game respond to the press before the release.
  frames(1);
  e_.input().touch(TouchPhase::ended, x, y, 0);
  frames(1);
  return {};
}

StepResult Driver::drag(const std::string& name, double dx, double dy) {
  ObjRef o = find(name);
  if (!o) return StepResult::fail("drag " + name + ": no object named \"" + name + "\"");
  double x = 0, y = 0;
  if (!reachablePoint(o, x, y))
    return StepResult::fail("drag " + name + ": \"" + name + "\" cannot be touched (hidden or covered)");
  const int steps = 10;
  e_.input().touch(TouchPhase::began, x, y, 0);
  frames(1);
  for (int i = 1; i <= steps; ++i) {
    // Positions are computed from the start point, so steps do not accumulate error: dx = 50 gives
    // offsets 5, 10, up to 50. Multiplying by i first keeps the division in floating point.
    e_.input().touch(TouchPhase::moved, x + dx * i / steps, y + dy * i / steps, 0);
    frames(1);
  }
  e_.input().touch(TouchPhase::ended, x + dx, y + dy, 0);
  frames(1);
  if (const std::string cover = takenAbove(o); !cover.empty())
    return StepResult::fail("drag " + name + ": \"" + name + "\" is covered: " + cover + " took the touch");
  return {};
}

StepResult Driver::alert(const std::string& label) {
  Alerts& a = e_.alerts();
  if (!a.active()) return StepResult::fail("alert " + label + ": no alert is open");
  if (!a.pressAlertButton(label)) {
    std::string list;
    // Builds a quoted list such as "OK", "Cancel" so the message shows which labels would have
    // worked.
    for (const auto& b : a.activeAlert().buttons) list += (list.empty() ? "\"" : ", \"") + b + "\"";
    return StepResult::fail("alert " + label + ": the alert \"" + a.activeAlert().title + "\" has no button \"" +
                            label + "\" (its buttons: " + list + ")");
  }
  frames(1);
  return {};
}

StepResult Driver::key(const std::string& keys) {
  KeyEvent e = parseKey(keys);
  if (e.keyName.empty()) return StepResult::fail("key " + keys + ": no key named");
  e.phase = KeyPhase::down;
  e_.runtime().dispatchKey(e);
  frames(1);
  e.phase = KeyPhase::up;
  e_.runtime().dispatchKey(e);
  frames(1);
  return {};
}

KeyEvent parseKey(const std::string& keys) {
  KeyEvent e;
  std::string rest = keys;
  // Leading "shift+", "alt+", "ctrl+" are modifiers; what follows the last is the key ("+" too).
  for (;;) {
    const auto plus = rest.find('+');
    // Stops at a plus that is first or last, so it can itself be the key: "shift++" strips
    // "shift+" and leaves "+". An unknown prefix also stops the loop, leaving "foo+a" whole as the
    // key name.
    if (plus == std::string::npos || plus == 0 || plus + 1 >= rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    if (mod == "shift")
      e.shift = true;
    else if (mod == "alt")
      e.alt = true;
    else if (mod == "ctrl")
      e.ctrl = true;
    else
      break;
    rest = rest.substr(plus + 1);
  }
  e.keyName = rest;
  return e;
}

StepResult Driver::shot(const std::string& path) {
  if (!e_.display().capturePng(path)) return StepResult::fail("shot: cannot write " + path);
  return {};
}

StepResult Driver::dump(const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) return StepResult::fail("dump: cannot write " + path);
  out << e_.display().dump().dump(2) << "\n";
  if (!out) return StepResult::fail("dump: cannot write " + path);
  return {};
}

}  // namespace eng
