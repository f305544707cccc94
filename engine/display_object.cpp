/*
 * Implements what all display objects share: placing themselves in the tree, answering touches and
 * taps, and drawing with an optional mask. Positions are built by multiplying local transforms up
 * the parent chain, and the same matrices, inverted, take content points back to local ones.
 * Drawing goes down the tree, each object receiving its parent's matrix and opacity and leaving
 * its own pixels to drawUnmasked. Removal is passed down to the whole subtree, and a removed
 * object no longer draws, dispatches or accepts listeners and masks.
 */
#include "engine/display_object.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/group.h"
#include "engine/internal/assets.h"
#include "engine/internal/draw_context.h"

namespace eng {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

const char* typeName(ObjectType t) {
  switch (t) {
    case ObjectType::group: return "group";
    case ObjectType::container: return "container";
    case ObjectType::image: return "image";
    case ObjectType::text: return "text";
    case ObjectType::rect: return "rect";
    case ObjectType::roundedRect: return "roundedRect";
    case ObjectType::line: return "line";
    case ObjectType::circle: return "circle";
  }
  return "object";
}

const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::began: return "began";
    case TouchPhase::moved: return "moved";
    case TouchPhase::ended: return "ended";
    case TouchPhase::cancelled: return "cancelled";
  }
  return "";
}

// An empty box adds nothing; without the two checks its corner would stretch the result.
Bounds Bounds::united(const Bounds& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return {std::min(xMin, o.xMin), std::min(yMin, o.yMin), std::max(xMax, o.xMax), std::max(yMax, o.yMax)};
}

// The right-hand matrix acts first: (A * B) applied to p equals A applied to B applied to p. Hence
// parents are multiplied on the left.
Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

// A matrix that flattens the plane, such as one with scale 0, has no inverse; the all-zero result
// sends every point to (0, 0). For scale 2 and tx 10 the inverse has scale 0.5 and tx -5.
Affine Affine::inverse() const {
  const double det = a * d - b * c;
  if (std::abs(det) < 1e-12) return {0, 0, 0, 0, 0, 0};
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// Scales, then turns, then moves. At 90 degrees with scale 1, local (1, 0) turns to (0, 1), which
// is clockwise as y grows downwards.
Affine Affine::place(double x, double y, double rotationDeg, double sx, double sy) {
  if (rotationDeg == 0) return {sx, 0, 0, sy, x, y};
  const double r = rotationDeg * kPi / 180.0, cs = std::cos(r), sn = std::sin(r);
  return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

double DisplayObject::width() const { return localBounds().width(); }
double DisplayObject::height() const { return localBounds().height(); }

// Sets the scale from the unscaled local width, so repeated calls don't build up: 50 units set to
// 100 gives xScale 2 each time. An object without width keeps its scale.
void DisplayObject::setWidth(double w) {
  const double cur = width();
  if (cur > 0) xScale = w / cur;
}

void DisplayObject::setHeight(double h) {
  const double cur = height();
  if (cur > 0) yScale = h / cur;
}

Bounds DisplayObject::localBounds() const { return {}; }

Bounds DisplayObject::anchoredRect(double w, double h) const {
  const double x0 = -anchorX * w, y0 = -anchorY * h;
  return {x0, y0, x0 + w, y0 + h};
}

bool DisplayObject::hitLocal(double lx, double ly) const { return localBounds().contains(lx, ly); }

void DisplayObject::removeSelf() {
  if (removed_) return;
  if (parent_)
    parent_->detach(this);  // may drop the last owning reference: touch nothing after
  else
    markRemoved();
}

// Marks the whole subtree. Children are marked before the list is cleared, since clearing may
// destroy them, while those held elsewhere live on as removed objects.
void DisplayObject::markRemoved() {
  removed_ = true;
  parent_ = nullptr;
  // Listeners often capture the object itself; dropping them breaks those cycles.
  listeners_.clear();
  mask_.reset();
  if (auto* g = dynamic_cast<Group*>(this)) {
    for (auto& c : g->children_) c->markRemoved();
    g->children_.clear();
  }
}

// Ends at the topmost parent, so the result is in content units; the display's fit to pixels isn't
// included.
Affine DisplayObject::contentTransform() const {
  Affine m = localTransform();
  for (const Group* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
  return m;
}

Bounds DisplayObject::contentBounds() const {
  const Affine m = contentTransform();
  const Bounds l = localBounds();
  // Without extent, the bounds shrink to the point where the object's origin lies.
  if (l.empty()) {
    const Point o = m.apply(0, 0);
    return {o.x, o.y, o.x, o.y};
  }
  return detail::DrawContext::pixelBox(m, l);
}

Point DisplayObject::localToContent(double lx, double ly) const { return contentTransform().apply(lx, ly); }
Point DisplayObject::contentToLocal(double cx, double cy) const { return contentTransform().inverse().apply(cx, cy); }

// One hidden, removed or fully transparent ancestor is enough for false. Position and clipping
// aren't considered.
bool DisplayObject::isShownOnScreen() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (o->removed_ || !o->isVisible || o->alpha <= 0) return false;
  return true;
}

void DisplayObject::toFront() {
  if (!parent_) return;
  Group* p = parent_;
  // Holds the object while it is out of the list; the erase could otherwise drop its last owner.
  auto self = shared_from_this();
  auto& ch = p->children_;
  ch.erase(std::remove(ch.begin(), ch.end(), self), ch.end());
  ch.push_back(self);
}

void DisplayObject::toBack() {
  if (!parent_) return;
  Group* p = parent_;
  auto self = shared_from_this();
  auto& ch = p->children_;
  ch.erase(std::remove(ch.begin(), ch.end(), self), ch.end());
  ch.insert(ch.begin(), self);
}

// Without assets yet, only the path is noted, and draw() loads the mask when it sees a different
// generation.
void DisplayObject::setMask(const std::string& path, BaseDir base) {
  if (removed_) return;
  mask_ = std::make_shared<detail::MaskData>();
  mask_->path = path;
  mask_->base = base;
  if (assets_) {
    assets_->loadMask(*mask_);
    mask_->generation = assets_->generation();
  }
}

void DisplayObject::removeMask() { mask_.reset(); }

ListenerHandle DisplayObject::addTouchListener(TouchListener fn) {
  if (!fn || removed_) return {};
  listeners_.push_back({nextListener_++, std::move(fn), {}});
  return {listeners_.back().id};
}

ListenerHandle DisplayObject::addTapListener(TapListener fn) {
  if (!fn || removed_) return {};
  listeners_.push_back({nextListener_++, {}, std::move(fn)});
  return {listeners_.back().id};
}

// Empties the functions but leaves the entry in the list; the dispatchers and the has... queries
// look at the functions, not at the number of entries.
void DisplayObject::removeListener(ListenerHandle h) {
  for (auto& l : listeners_)
    if (l.id == h.id) {
      l.touch = nullptr;
      l.tap = nullptr;
    }
}

bool DisplayObject::hasTouchListeners() const {
  return std::any_of(listeners_.begin(), listeners_.end(), [](const Listener& l) { return bool(l.touch); });
}

bool DisplayObject::hasTapListeners() const {
  return std::any_of(listeners_.begin(), listeners_.end(), [](const Listener& l) { return bool(l.tap); });
}

// Calls the newest listener first and stops at the first that returns true. As copies are called,
// a listener removed during the round still gets its turn.
bool DisplayObject::dispatchTouch(TouchEvent& e) {
  if (removed_) return false;
  // A listener may drop the last outside owner; this keeps the object alive until the function
  // returns.
  auto keep = shared_from_this();
  // Copies: a listener may add or remove listeners, or remove the object.
  std::vector<TouchListener> fns;
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (it->touch) fns.push_back(it->touch);
  for (auto& f : fns) {
    // Once removed by a listener, the object calls no others and the touch counts as handled.
    if (removed_) return true;
    if (f(e)) return true;
  }
  return false;
}

bool DisplayObject::dispatchTap(TapEvent& e) {
  if (removed_) return false;
  auto keep = shared_from_this();
  std::vector<TapListener> fns;
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (it->tap) fns.push_back(it->tap);
  for (auto& f : fns) {
    if (removed_) return true;
    if (f(e)) return true;
  }
  return false;
}

// Accepts a stored double or int. A missing key or another type, float included, gives def.
double DisplayObject::number(const std::string& key, double def) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return def;
  if (auto* d = std::any_cast<double>(&it->second)) return *d;
  if (auto* i = std::any_cast<int>(&it->second)) return *i;
  return def;
}

bool DisplayObject::flag(const std::string& key, bool def) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return def;
  if (auto* b = std::any_cast<bool>(&it->second)) return *b;
  return def;
}

std::string DisplayObject::string(const std::string& key, const std::string& def) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return def;
  if (auto* s = std::any_cast<std::string>(&it->second)) return *s;
  return def;
}

// Mixes what affects the drawing into h. A property left out would leave h the same after it
// changes, so new ones belong here or in an override.
void DisplayObject::commonDrawState(uint64_t& h, bool withBounds) const {
  using detail::mix;
  mix(h, uint64_t(type()));
  for (double v :
       {x, y, xScale, yScale, rotation, alpha, anchorX, anchorY, strokeWidth, maskX, maskY, maskScaleX, maskScaleY})
    mix(h, v);
  // Bit 0 is visibility, the blend mode starts at bit 1 and bit 8 says whether there is a mask.
  mix(h, uint64_t(isVisible) | uint64_t(blendMode) << 1 | uint64_t(mask_ != nullptr) << 8);
  for (float v : {fill_.r, fill_.g, fill_.b, fill_.a, stroke_.r, stroke_.g, stroke_.b, stroke_.a}) mix(h, double(v));
  if (mask_) mix(h, uint64_t(reinterpret_cast<uintptr_t>(mask_.get())));
  if (withBounds) {
    const Bounds b = localBounds();
    for (double v : {b.xMin, b.yMin, b.xMax, b.yMax}) mix(h, v);
  }
}

void DisplayObject::drawState(uint64_t& h) const { commonDrawState(h, true); }

// By default an object claims to cover nothing, so a kind hides what lies below it only if it
// overrides this.
bool DisplayObject::opaqueCover(const detail::DrawContext&, const Affine&, float, Bounds&) const { return false; }

void DisplayObject::draw(detail::DrawContext& ctx, const Affine& pm, float pa) const {
  if (!isVisible || removed_) return;
  if (ctx.frame && hiddenOn_ == ctx.frame) {
    ++ctx.skipped;
    return;
  }
  const float a = pa * float(alpha);
  // Opacity multiplies down the tree; 0.002 * 255 is about 0.5, less than one 8-bit step.
  if (a <= 0.002f) {
    ++ctx.skipped;
    return;
  }
  const Affine m = pm * localTransform();
  if (!mask_) {
    // Groups aren't timed, as their time would count their children's again.
    if (!ctx.profile || dynamic_cast<const Group*>(this)) {
      drawUnmasked(ctx, m, a);
      return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    drawUnmasked(ctx, m, a);
    ctx.note(*this, m, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    return;
  }
  // Masked: draw into a scratch texture over the mask's area, multiply by the mask's
  // coverage on the CPU, and copy the result. Used for small things (the level bar).
  detail::MaskData& mk = *mask_;
  if (!ctx.assets || !ctx.assets->renderer()) return;
  // The textures belong to an earlier generation. Zeroing the size makes the check further down
  // create new ones.
  if (mk.generation != ctx.assets->generation()) {
    ctx.assets->release(mk.target, mk.generation);
    ctx.assets->release(mk.stream, mk.generation);
    mk.tw = mk.th = 0;
    if (!mk.loaded) ctx.assets->loadMask(mk);
    mk.generation = ctx.assets->generation();
  }
  if (!mk.loaded) return;
  // Size in local units: 200 pixels at density 2 with scale 1.5 make 150 units, centred on (maskX,
  // maskY).
  const double mw = mk.pw / mk.density * maskScaleX, mh = mk.ph / mk.density * maskScaleY;
  const Bounds ml{maskX - mw / 2, maskY - mh / 2, maskX + mw / 2, maskY + mh / 2};
  const Bounds box = detail::DrawContext::pixelBox(m, ml);
  const int x0 = std::max(ctx.clip.x, int(std::floor(box.xMin)));
  const int y0 = std::max(ctx.clip.y, int(std::floor(box.yMin)));
  const int x1 = std::min(ctx.clip.x + ctx.clip.w, int(std::ceil(box.xMax)));
  const int y1 = std::min(ctx.clip.y + ctx.clip.h, int(std::ceil(box.yMax)));
  if (x1 <= x0 || y1 <= y0) return;
  const int w = x1 - x0, h = y1 - y0;
  SDL_Renderer* r = ctx.r;
  if (mk.tw != w || mk.th != h) {
    ctx.assets->release(mk.target, mk.generation);
    ctx.assets->release(mk.stream, mk.generation);
    mk.target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    mk.stream = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    mk.tw = w;
    mk.th = h;
    mk.pixels.assign(size_t(w) * h, 0);
  }
  if (!mk.target || !mk.stream) return;
  SDL_Texture* oldTarget = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, mk.target);
  // Clears to transparent, so pixels the object doesn't touch keep alpha 0 and are skipped in the
  // loop.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  detail::DrawContext sub;
  sub.r = r;
  sub.assets = ctx.assets;
  sub.viewW = w;
  sub.viewH = h;
  sub.clip = {0, 0, w, h};
  sub.smooth = ctx.smooth;
  const Affine shift{1, 0, 0, 1, -double(x0), -double(y0)};
  drawUnmasked(sub, shift * m, a);
  // Reads the current target, so it must precede the switch back.
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, mk.pixels.data(), w * 4);
  SDL_SetRenderTarget(r, oldTarget);
  ctx.popClip(ctx.clip);
  ctx.drawn += sub.drawn;
  ctx.skipped += sub.skipped;
  const Affine inv = m.inverse();
  const double mw0 = mk.pw / mk.density, mh0 = mk.ph / mk.density;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t& px = mk.pixels[size_t(y) * w + x];
      const unsigned pa8 = px >> 24;
      if (pa8 == 0) continue;
      // Takes the pixel's centre back to local units, which makes the mask follow rotation and
      // scale.
      const Point l = inv.apply(x0 + x + 0.5, y0 + y + 0.5);
      // With maskX 0, scale 1.5, mw0 100 and density 2, local x 30 gives (20 + 50) * 2 = column
      // 140. Outside the mask, coverage is 0.
      const int u = int(std::floor(((l.x - maskX) / maskScaleX + mw0 / 2) * mk.density));
      const int v = int(std::floor(((l.y - maskY) / maskScaleY + mh0 / 2) * mk.density));
      const unsigned cov = (u < 0 || v < 0 || u >= mk.pw || v >= mk.ph) ? 0 : mk.coverage[size_t(v) * mk.pw + u];
      // The scratch holds colour premultiplied by alpha (blended over transparent black).
      unsigned rr = (px >> 16) & 0xFF, gg = (px >> 8) & 0xFF, bb = px & 0xFF;
      // Divides the alpha out again, because the final copy multiplies by it: 64 at alpha 128
      // becomes 127. The cap catches rounding above 255.
      rr = std::min(255u, rr * 255 / pa8);
      gg = std::min(255u, gg * 255 / pa8);
      bb = std::min(255u, bb * 255 / pa8);
      const unsigned na = pa8 * cov / 255;
      px = (na << 24) | (rr << 16) | (gg << 8) | bb;
    }
  }
  SDL_UpdateTexture(mk.stream, nullptr, mk.pixels.data(), w * 4);
  SDL_SetTextureBlendMode(mk.stream, blendMode == BlendMode::add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  // Full strength here, since the opacity was already applied when drawing into the scratch.
  SDL_SetTextureAlphaMod(mk.stream, 255);
  SDL_SetTextureColorMod(mk.stream, 255, 255, 255);
  const SDL_Rect dst{x0, y0, w, h};
  SDL_RenderCopy(r, mk.stream, nullptr, &dst);
  ctx.blank = false;
}

}  // namespace eng
