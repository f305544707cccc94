#include "engine/group.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <typeinfo>

#include "engine/internal/draw_context.h"
#include "engine/internal/occlusion.h"

namespace eng {

namespace {
bool isAncestorOrSelf(const DisplayObject* candidate, const Group* g) {
  for (const DisplayObject* p = g; p; p = p->parent())
    if (p == candidate) return true;
  return false;
}
/// A container's pixel rectangle under m within the clip; empty when none of it shows.
SDL_Rect clipOf(const Container& c, const Affine& m, const SDL_Rect& clip) {
  const Bounds box = detail::DrawContext::pixelBox(m, c.localBounds());
  const int x0 = std::max(clip.x, int(std::lround(box.xMin)));
  const int y0 = std::max(clip.y, int(std::lround(box.yMin)));
  const int x1 = std::min(clip.x + clip.w, int(std::lround(box.xMax)));
  const int y1 = std::min(clip.y + clip.h, int(std::lround(box.yMax)));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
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

Group::~Group() {
  if (still_ && assets_) assets_->release(still_->tex, still_->generation);
}

void Group::drawState(uint64_t& h) const {
  commonDrawState(h, false);
  detail::mix(h, uint64_t(children_.size()));
  for (const auto& c : children_) {
    detail::mix(h, uint64_t(reinterpret_cast<uintptr_t>(c.get())));
    c->drawState(h);
  }
}

bool Group::drawCached(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  SDL_Renderer* r = ctx.r;
  if (!ctx.assets || !r || ctx.viewW <= 0 || ctx.viewH <= 0) return false;
  if (!still_) still_ = std::make_shared<detail::StillCache>();
  detail::StillCache& sc = *still_;
  // What draws before the first thing that changed since the last frame is kept as one
  // picture. A running state after each child tells how far the group is alike; where a
  // plain group changed, its own children continue the count (an overlay's animation in
  // the top group leaves the reels below it in the picture).
  uint64_t state = 0;
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) detail::mix(state, v);
  for (int v : {ctx.clip.x, ctx.clip.y, ctx.clip.w, ctx.clip.h, ctx.viewW, ctx.viewH, int(ctx.smooth)})
    detail::mix(state, uint64_t(uint32_t(v)));
  detail::mix(state, ctx.assets->generation());
  struct Level {
    const Group* g;
    Affine m;
    float alpha;
    size_t still;
    bool clipped;   ///< a container's: its children draw within clip
    SDL_Rect clip;  ///< where its children draw (the group's own clip when not clipped)
  };
  std::vector<Level> levels;
  auto drawStill = [](detail::DrawContext& c, const Level& l) {
    const SDL_Rect old = c.clip;
    if (l.clipped) c.pushClip(l.clip);
    for (size_t i = 0; i < l.still; ++i) l.g->children_[i]->draw(c, l.m, l.alpha);
    if (l.clipped) c.popClip(old);
  };
  std::vector<uint64_t> flat;
  size_t alike = 0;  // entries alike to the last frame's, up to the first change
  uint64_t key = 0;  // the running state after the last of them
  bool changed = false;
  const Group* g = this;
  Affine gm = m;
  float ga = alpha;
  bool clipped = false;
  SDL_Rect gclip = ctx.clip;
  for (;;) {
    // Every child's state is kept (the next frame compares them all); the count stops at the
    // first one that differs.
    size_t k = 0;
    uint64_t before = state, running = state;
    bool differs = changed;
    for (const auto& c : g->children_) {
      detail::mix(running, uint64_t(reinterpret_cast<uintptr_t>(c.get())));
      c->drawState(running);
      differs = differs || flat.size() >= sc.states.size() || sc.states[flat.size()] != running;
      flat.push_back(running);
      if (differs) continue;
      ++alike;
      ++k;
      before = running;
      key = running;
    }
    levels.push_back({g, gm, ga, k, clipped, gclip});
    if (k == g->children_.size()) break;
    changed = true;
    const auto* child = dynamic_cast<const Group*>(g->children_[k].get());
    // Plain groups and containers (a scrolling list whose one badge ticks) are looked into.
    const bool box = child && typeid(*child) == typeid(Container);
    if (!child || (typeid(*child) != typeid(Group) && !box) || child->cacheWhenStill || child->hasMask() ||
        !child->isVisible || ga * float(child->alpha) <= 0.002f)
      break;
    // Into the changed group: its children's states continue from what was drawn before it.
    gm = gm * child->localTransform();
    ga *= float(child->alpha);
    state = before;
    child->commonDrawState(state, false);
    if (box) {
      gclip = clipOf(static_cast<const Container&>(*child), gm, gclip);
      if (gclip.w <= 0 || gclip.h <= 0) break;
      clipped = true;
      for (int v : {gclip.x, gclip.y, gclip.w, gclip.h}) detail::mix(state, uint64_t(uint32_t(v)));
    }
    changed = false;
    flat.push_back(state);
    const bool same = flat.size() <= sc.states.size() && sc.states[flat.size() - 1] == state;
    if (!same) break;
    ++alike;
    key = state;
    g = child;
  }
  sc.states = std::move(flat);
  size_t stillTotal = 0;
  for (const auto& l : levels) stillTotal += l.still;
  if (stillTotal == 0) {
    sc.valid = false;
    return false;
  }
  const auto t0 = std::chrono::steady_clock::now();
  bool rebuilt = false;
  // On the software screen the picture is drawn where it shows, over the black the screen
  // was cleared to, then copied into the texture: the same drawing as when it is not kept.
  const bool onScreen = ctx.surface != nullptr;
  bool drawnOnScreen = false;
  if (!sc.valid || sc.count != alike || sc.state != key) {
    rebuilt = true;
    const int access = onScreen ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET;
    if (sc.generation != ctx.assets->generation() || sc.w != ctx.viewW || sc.h != ctx.viewH || sc.access != access) {
      ctx.assets->release(sc.tex, sc.generation);
      sc.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, access, ctx.viewW, ctx.viewH);
      sc.generation = ctx.assets->generation();
      sc.w = ctx.viewW;
      sc.h = ctx.viewH;
      sc.access = access;
    }
    sc.valid = false;
    if (!sc.tex) return false;
  }
  if (rebuilt && onScreen) {
    // Not the frame's occlusion marks: what the rest of this frame hides may show in a later
    // one. What the kept part hides of itself it always hides, so each level is marked alone.
    const uint64_t frame = ctx.frame;
    DrawProfile* profile = ctx.profile;
    ctx.frame = 0;
    ctx.profile = nullptr;
    for (const auto& l : levels) {
      if (ctx.occlusion && ctx.marks && frame) {
        std::vector<const DisplayObject*> roots;
        for (size_t i = 0; i < l.still; ++i) roots.push_back(l.g->children_[i].get());
        ctx.frame = ++*ctx.marks;
        ctx.occlusion->mark(roots, l.m, l.clip, ctx, ctx.frame, l.alpha);
      }
      drawStill(ctx, l);
    }
    ctx.frame = frame;
    ctx.profile = profile;
    SDL_RenderFlush(r);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sc.tex, &ctx.clip, &pixels, &pitch) == 0) {
      for (int y = 0; y < ctx.clip.h; ++y)
        std::memcpy(static_cast<Uint8*>(pixels) + size_t(y) * pitch,
                    static_cast<const Uint8*>(ctx.surface->pixels) + size_t(ctx.clip.y + y) * ctx.surface->pitch +
                        size_t(ctx.clip.x) * 4,
                    size_t(ctx.clip.w) * 4);
      SDL_UnlockTexture(sc.tex);
      sc.valid = true;
    }
    sc.count = alike;
    sc.state = key;
    sc.blankAfter = ctx.blank;
    drawnOnScreen = true;
  } else if (rebuilt) {
    // Drawn into the texture, over black as on the screen.
    SDL_Texture* old = SDL_GetRenderTarget(r);
    if (SDL_SetRenderTarget(r, sc.tex) != 0) return false;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderClear(r);
    detail::DrawContext sub;
    sub.r = r;
    sub.assets = ctx.assets;
    sub.viewW = ctx.viewW;
    sub.viewH = ctx.viewH;
    sub.smooth = ctx.smooth;
    sub.blank = true;
    sub.clip = ctx.clip;
    SDL_RenderSetClipRect(r, &sub.clip);
    for (const auto& l : levels) drawStill(sub, l);
    SDL_SetRenderTarget(r, old);
    ctx.popClip(ctx.clip);
    ctx.drawn += sub.drawn;
    ctx.skipped += sub.skipped;
    sc.valid = true;
    sc.count = alike;
    sc.state = key;
    sc.blankAfter = sub.blank;
  }
  if (!drawnOnScreen) {
    SDL_SetTextureBlendMode(sc.tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(sc.tex, 255);
    SDL_SetTextureColorMod(sc.tex, 255, 255, 255);
    SDL_RenderCopy(r, sc.tex, &ctx.clip, &ctx.clip);
    ++ctx.drawn;
  }
  ctx.blank = sc.blankAfter;
  if (ctx.profile)
    ctx.note(rebuilt ? "still picture drawn and copied" : "still picture copied",
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  // The rest, deepest first: the changed child's own remainder, then what follows it above.
  for (size_t d = levels.size(); d-- > 0;) {
    const Level& l = levels[d];
    const size_t from = d + 1 < levels.size() ? l.still + 1 : l.still;
    const SDL_Rect old = ctx.clip;
    if (l.clipped) ctx.pushClip(l.clip);
    for (size_t i = from; i < l.g->children_.size(); ++i) l.g->children_[i]->draw(ctx, l.m, l.alpha);
    if (l.clipped) ctx.popClip(old);
  }
  return true;
}

void Group::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  // Only over the cleared black and opaque as a whole: then a copy of the texture is the same picture.
  if (!(cacheWhenStill && ctx.blank && alpha >= 0.999f && drawCached(ctx, m, alpha))) drawChildren(ctx, m, alpha);
}

void Container::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  const SDL_Rect c = clipOf(*this, m, ctx.clip);
  if (c.w <= 0 || c.h <= 0) {
    ++ctx.skipped;
    return;
  }
  const SDL_Rect old = ctx.pushClip(c);
  drawChildren(ctx, m, alpha);
  ctx.popClip(old);
}

}  // namespace eng
