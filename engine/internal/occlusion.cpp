#include "engine/internal/occlusion.h"

#include <algorithm>
#include <cmath>

#include "engine/group.h"
#include "engine/text.h"

namespace eng::detail {

namespace {
// Smaller covers rarely hide anything worth the checks.
constexpr double kMinCoverPixels = 48 * 48;

Bounds clipped(const Bounds& b, const SDL_Rect& c) {
  const Bounds r{std::max(b.xMin, double(c.x)), std::max(b.yMin, double(c.y)), std::min(b.xMax, double(c.x + c.w)),
                 std::min(b.yMax, double(c.y + c.h))};
  return r.xMax > r.xMin && r.yMax > r.yMin ? r : Bounds{};
}

bool inside(const Bounds& b, const Bounds& c) {
  return b.xMin >= c.xMin && b.yMin >= c.yMin && b.xMax <= c.xMax && b.yMax <= c.yMax;
}
}  // namespace

void Occlusion::mark(const std::vector<const DisplayObject*>& roots, const Affine& m, const SDL_Rect& clip,
                     const DrawContext& ctx, uint64_t frame, float alpha) {
  entries_.clear();
  covers_.clear();
  for (const DisplayObject* r : roots)
    if (r) collect(*r, m, alpha, clip, ctx);
  if (covers_.empty()) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.box.empty()) continue;
    for (auto c = covers_.rbegin(); c != covers_.rend() && c->entry >= e.end; ++c)
      if (inside(e.box, c->box)) {
        e.obj->hiddenOn_ = frame;
        i = e.end - 1;  // its subtree goes with it
        break;
      }
  }
}

void Occlusion::collect(const DisplayObject& o, const Affine& pm, float pa, const SDL_Rect& clip,
                        const DrawContext& ctx) {
  // As DisplayObject::draw skips and places it.
  if (!o.isVisible || o.isRemoved()) return;
  const float a = pa * float(o.alpha);
  if (a <= 0.002f) return;
  const Affine m = pm * o.localTransform();
  const size_t at = entries_.size();
  entries_.push_back({&o, {}, 0});
  Bounds box;
  const auto* g = dynamic_cast<const Group*>(&o);
  if (o.hasMask()) {
    // Drawn through a scratch picture: never hidden, never a cover.
  } else if (g) {
    SDL_Rect inner = clip;
    if (o.type() == ObjectType::container) {  // as Container::drawUnmasked clips
      const Bounds b = DrawContext::pixelBox(m, o.localBounds());
      const int x0 = std::max(clip.x, int(std::lround(b.xMin))), y0 = std::max(clip.y, int(std::lround(b.yMin)));
      const int x1 = std::min(clip.x + clip.w, int(std::lround(b.xMax)));
      const int y1 = std::min(clip.y + clip.h, int(std::lround(b.yMax)));
      inner = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (inner.w > 0 && inner.h > 0)
      for (const auto& c : g->children()) {
        const size_t ci = entries_.size();
        collect(*c, m, a, inner, ctx);
        if (ci < entries_.size()) box = box.united(entries_[ci].box);
      }
  } else {
    const Bounds l = o.localBounds();
    if (!l.empty()) {
      // Room for soft edges, rounding and strokes; a wrapped text may spill out of its box.
      double grow = 2 + std::max(0.0, o.strokeWidth) * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
      Bounds b = DrawContext::pixelBox(m, l);
      if (dynamic_cast<const Text*>(&o)) grow += b.width();
      box = clipped({b.xMin - grow, b.yMin - grow, b.xMax + grow, b.yMax + grow}, clip);
    }
    Bounds cover;
    if (o.opaqueCover(ctx, m, a, cover)) {
      cover = clipped(cover, clip);
      if (cover.width() * cover.height() >= kMinCoverPixels) covers_.push_back({cover, at});
    }
  }
  entries_[at].box = box;
  entries_[at].end = entries_.size();
}

}  // namespace eng::detail
