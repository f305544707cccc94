#include "engine/key_focus.h"

#include <algorithm>

#include "engine/display.h"
#include "engine/input.h"

namespace eng {

namespace {
bool within(const DisplayObject* o, const DisplayObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

bool takesTouches(const DisplayObject& o) { return o.hasTouchListeners() || o.hasTapListeners(); }

Point middle(const Bounds& b) { return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2}; }
}  // namespace

KeyFocus::~KeyFocus() {
  if (ring_ && !ring_->isRemoved()) ring_->removeSelf();
}

void KeyFocus::add(const ObjRef& control, KeyRole role) {
  if (!control) return;
  prune();
  for (Entry& e : entries_)
    if (e.control.lock() == control) {
      if (role != KeyRole::press) e.role = role;  // a button's feedback registers it too, in either order
      return;
    }
  entries_.push_back({control, role});
}

void KeyFocus::bind(const std::string& key, const ObjRef& control) { bind(key, control, {}); }

void KeyFocus::bind(const std::string& key, const ObjRef& owner, std::function<void()> action) {
  if (!owner) return;
  prune();
  bindings_.push_back({key, owner, std::move(action)});
}

void KeyFocus::prune() {
  auto gone = [](const WeakObj& w) {
    auto o = w.lock();
    return !o || o->isRemoved();
  };
  std::erase_if(entries_, [&](const Entry& e) { return gone(e.control); });
  std::erase_if(bindings_, [&](const Binding& b) { return gone(b.control); });
}

bool KeyFocus::reachablePoint(const ObjRef& control, Point& at) const {
  if (!control || !control->isShownOnScreen()) return false;
  const Bounds b = control->contentBounds();
  if (b.empty()) return false;
  const Bounds seen = display_.visibleBounds();
  const Point c = middle(b);
  const double w = b.width(), h = b.height(), in = std::min({4.0, w / 2, h / 2});
  // The middle first, then points towards the edges (a control partly under another).
  const Point tries[] = {c,
                         {b.xMin + w / 4, c.y},
                         {b.xMax - w / 4, c.y},
                         {c.x, b.yMin + h / 4},
                         {c.x, b.yMax - h / 4},
                         {b.xMin + in, b.yMin + in},
                         {b.xMax - in, b.yMin + in},
                         {b.xMin + in, b.yMax - in},
                         {b.xMax - in, b.yMax - in}};
  for (const Point& p : tries) {
    if (!seen.contains(p.x, p.y)) continue;
    for (const ObjRef& o : input_.hitList(p.x, p.y)) {
      if (within(o.get(), control.get())) {
        at = p;
        return true;
      }
      // Something above that takes touches covers it here; its own groups do not.
      if (takesTouches(*o) && !within(control.get(), o.get())) break;
    }
  }
  return false;
}

std::vector<ObjRef> KeyFocus::order() const {
  struct Item {
    ObjRef control;
    Point at;
  };
  std::vector<Item> items;
  for (const Entry& e : entries_) {
    auto c = e.control.lock();
    Point p;
    if (c && !c->isRemoved() && e.role != KeyRole::dismiss && reachablePoint(c, p))
      items.push_back({c, middle(c->contentBounds())});
  }
  // Reading order: rows from the top, each row from the left.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at.y < b.at.y; });
  for (size_t row = 0; row < items.size();) {
    size_t end = row + 1;
    while (end < items.size() && items[end].at.y - items[row].at.y <= kRowBand) ++end;
    std::stable_sort(items.begin() + long(row), items.begin() + long(end),
                     [](const Item& a, const Item& b) { return a.at.x < b.at.x; });
    row = end;
  }
  std::vector<ObjRef> out;
  out.reserve(items.size());
  for (auto& i : items) out.push_back(std::move(i.control));
  return out;
}

ObjRef KeyFocus::current() const {
  auto f = focus_.lock();
  Point p;
  if (!f || f->isRemoved() || !reachablePoint(f, p)) return nullptr;
  return f;
}

bool KeyFocus::move(int step) {
  prune();
  const std::vector<ObjRef> list = order();
  if (list.empty()) {
    clear();
    return false;
  }
  const long n = long(list.size());
  const auto it = std::find(list.begin(), list.end(), focus_.lock());
  long index = step >= 0 ? 0 : n - 1;
  if (it != list.end()) index = ((it - list.begin()) + (step >= 0 ? 1 : -1) + n) % n;
  focus_ = list[size_t(index)];
  showRing(true);
  update();
  return true;
}

void KeyFocus::clear() {
  focus_.reset();
  lostFrames_ = 0;
  showRing(false);
}

bool KeyFocus::press(const ObjRef& control, KeyPhase phase) {
  if (phase == KeyPhase::down) {
    Point p;
    if (!reachablePoint(control, p)) return false;
    pressed_ = control;
    pressedAt_ = p;
    input_.touch(TouchPhase::began, p.x, p.y, kTouchId);
    return true;
  }
  if (pressed_.expired() && !input_.isDown(kTouchId)) return false;
  pressed_.reset();
  input_.touch(TouchPhase::ended, pressedAt_.x, pressedAt_.y, kTouchId);
  return true;
}

bool KeyFocus::handleKey(const KeyEvent& e) {
  // Alt and Ctrl combinations belong to the window (alt-Enter) and the desktop.
  if (e.alt || e.ctrl) return false;
  const bool down = e.phase == KeyPhase::down;
  if (e.keyName == "tab") {
    if (down) move(e.shift ? -1 : +1);
    return true;
  }
  // The release ends the press its key began, wherever the focus went meanwhile.
  if (!down) {
    if (!input_.isDown(kTouchId) || pressedKey_ != e.keyName) return false;
    return press(nullptr, KeyPhase::up);
  }
  prune();
  auto begin = [&](const ObjRef& control) {
    if (!press(control, KeyPhase::down)) return false;
    pressedKey_ = e.keyName;
    return true;
  };
  if (e.keyName == "return" || e.keyName == "space") {
    if (auto f = current()) return begin(f);
  }
  if (e.keyName == "back") {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      auto c = it->control.lock();
      if (it->role != KeyRole::press && c && begin(c)) return true;
    }
  }
  // Newest first: the screen built last binds over what it covers.
  const std::vector<Binding> bindings = bindings_;
  for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
    if (it->key != e.keyName) continue;
    auto c = it->control.lock();
    if (!c) continue;
    if (!it->action) {
      if (begin(c)) return true;
      continue;
    }
    Point p;
    if (!reachablePoint(c, p)) continue;
    it->action();
    return true;
  }
  return false;
}

void KeyFocus::showRing(bool on) {
  if (!on) {
    if (ring_) ring_->isVisible = false;
    return;
  }
  if (!ring_ || ring_->isRemoved()) {
    ring_ = display_.newGroup(display_.systemLayer());
    ring_->name = kRingName;
    auto stroke = [&](const char* name, Color c, double width) {
      auto r = display_.newRoundedRect(ring_, 0, 0, 10, 10, 10);
      r->name = name;
      r->setFillColor(0, 0, 0, 0);
      r->setStrokeColor(c);
      r->strokeWidth = width;
    };
    stroke("keyFocusRing.halo", {0.05f, 0.05f, 0.1f, 0.85f}, kRingHalo);
    stroke("keyFocusRing.line", {1.0f, 0.92f, 0.35f, 1.0f}, kRingLine);
  }
  ring_->isVisible = true;
}

void KeyFocus::update() {
  if (!ring_ || ring_->isRemoved() || !ring_->isVisible) return;
  auto f = current();
  if (!f) {
    // The focused control went or was covered. A dialog that opened takes the ring to its
    // newest cancel control, so that Enter closes it and never buys; anything else (a new
    // scene) drops the focus, so that the scene's own keys work until the next Tab.
    Point p;
    for (auto it = entries_.rbegin(); it != entries_.rend() && !f; ++it) {
      auto c = it->control.lock();
      if (it->role == KeyRole::cancel && c && !c->isRemoved() && reachablePoint(c, p)) f = c;
    }
    if (!f) {
      // A dialog's controls may still be on their way in: wait a little before giving up.
      for (const auto& kid : ring_->children()) kid->alpha = 0;
      if (++lostFrames_ > kLostFrames) clear();
      return;
    }
    focus_ = f;
  }
  lostFrames_ = 0;
  const Bounds b = f->contentBounds();
  const Point c = middle(b);
  // Above whatever opened since (the ring only marks; it takes no touches).
  ring_->toFront();
  for (const auto& kid : ring_->children()) {
    kid->alpha = 1;
    kid->x = c.x;
    kid->y = c.y;
    kid->setWidth(b.width() + 2 * kRingGap);
    kid->setHeight(b.height() + 2 * kRingGap);
  }
}

}  // namespace eng
