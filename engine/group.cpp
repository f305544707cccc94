#include "engine/group.h"

#include <algorithm>

#include "engine/internal/draw_context.h"

namespace eng {

namespace {
bool isAncestorOrSelf(const DisplayObject* candidate, const Group* g) {
  for (const DisplayObject* p = g; p; p = p->parent())
    if (p == candidate) return true;
  return false;
}
}  // namespace

void Group::insert(const ObjRef& obj) { insert(numChildren(), obj); }

void Group::insert(int index, const ObjRef& obj) {
  if (!obj || obj->isRemoved() || isRemoved() || isAncestorOrSelf(obj.get(), this)) return;
  ObjRef keep = obj;
  if (Group* old = obj->parent_) {
    auto& oc = old->children_;
    oc.erase(std::remove(oc.begin(), oc.end(), keep), oc.end());
  }
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, keep);
  keep->parent_ = this;
  if (!keep->assets_) keep->assets_ = assets_;
}

ObjRef Group::child(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[size_t(index)];
}

int Group::indexOf(const DisplayObject* obj) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[size_t(i)].get() == obj) return i;
  return -1;
}

void Group::detach(DisplayObject* obj) {
  const int i = indexOf(obj);
  if (i < 0) {
    obj->markRemoved();
    return;
  }
  ObjRef keep = children_[size_t(i)];
  children_.erase(children_.begin() + i);
  keep->markRemoved();
}

void Group::remove(int index) {
  if (ObjRef c = child(index)) detach(c.get());
}

void Group::removeAll() {
  std::vector<ObjRef> old;
  old.swap(children_);
  for (auto& c : old) c->markRemoved();
}

ObjRef Group::findByName(const std::string& name, bool onlyShown) const {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const ObjRef& c = *it;
    if (auto* g = dynamic_cast<const Group*>(c.get()))
      if (ObjRef f = g->findByName(name, onlyShown)) return f;
    if (c->name == name && (!onlyShown || c->isShownOnScreen())) return c;
  }
  return nullptr;
}

void Group::setWidth(double w) {
  const double cur = width();
  if (cur > 0) xScale = w / cur;
}

void Group::setHeight(double h) {
  const double cur = height();
  if (cur > 0) yScale = h / cur;
}

Bounds Group::localBounds() const {
  Bounds b;
  for (const auto& c : children_) {
    const Bounds cl = c->localBounds();
    const Affine m = c->localTransform();
    if (cl.empty()) {
      const Point o = m.apply(0, 0);
      if (dynamic_cast<const Group*>(c.get()) == nullptr) b = b.united({o.x, o.y, o.x, o.y});
      continue;
    }
    b = b.united(detail::DrawContext::pixelBox(m, cl));
  }
  return b;
}

void Group::drawChildren(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  for (const auto& c : children_) c->draw(ctx, m, alpha);
}

void Group::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const { drawChildren(ctx, m, alpha); }

void Container::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  const Bounds box = detail::DrawContext::pixelBox(m, localBounds());
  const int x0 = std::max(ctx.clip.x, int(std::lround(box.xMin)));
  const int y0 = std::max(ctx.clip.y, int(std::lround(box.yMin)));
  const int x1 = std::min(ctx.clip.x + ctx.clip.w, int(std::lround(box.xMax)));
  const int y1 = std::min(ctx.clip.y + ctx.clip.h, int(std::lround(box.yMax)));
  if (x1 <= x0 || y1 <= y0) {
    ++ctx.skipped;
    return;
  }
  const SDL_Rect old = ctx.pushClip({x0, y0, x1 - x0, y1 - y0});
  drawChildren(ctx, m, alpha);
  ctx.popClip(old);
}

}  // namespace eng
