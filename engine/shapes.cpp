/*
 * Draws vector shapes through a DrawContext, tests circles for hits and measures lines. The filled
 * shapes share one path: take the local bounds, skip and count the shape when its pixel box is
 * culled, then draw the fill and the stroke over it. Round outlines become polygons whose number
 * of segments grows with their size on screen, within limits. A line instead keeps a picture
 * between draws and releases its texture when destroyed.
 */
#include "engine/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/internal/assets.h"
#include "engine/internal/draw_context.h"

namespace eng {

namespace {
std::vector<Point> corners(const Bounds& b) {
  return {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
}
Bounds grown(const Bounds& b, double d) { return {b.xMin - d, b.yMin - d, b.xMax + d, b.yMax + d}; }
// Takes the larger of the two axis stretches, so an unevenly scaled shape gets enough segments for
// its longer side.
double pixelScale(const Affine& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }
}  // namespace

void Rect::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  const Bounds l = localBounds();
  const double sw = std::max(0.0, strokeWidth);
  // Half of the stroke lies outside the bounds, so the culling box grows by that much; otherwise a
  // shape just off screen would lose a visible outline.
  if (ctx.culled(detail::DrawContext::pixelBox(m, grown(l, sw / 2)))) {
    ++ctx.skipped;
    return;
  }
  if (fill_.a > 0) ctx.rect(m, l, fill_, alpha, blendMode);
  if (sw > 0) ctx.ring(m, corners(grown(l, sw / 2)), corners(grown(l, -sw / 2)), stroke_, alpha, blendMode);
}

// RoundedRect inherits this method, so the exact type is tested: its corners leave pixels
// uncovered.
bool Rect::opaqueCover(const detail::DrawContext&, const Affine& m, float alpha, Bounds& out) const {
  // A plain rectangle turned by nothing is one solid fill (a stroke, if any, goes over it).
  if (type() != ObjectType::rect || blendMode != BlendMode::normal || !detail::DrawContext::solid(alpha * fill_.a) ||
      std::abs(m.b) >= 1e-9 || std::abs(m.c) >= 1e-9 || w_ <= 0 || h_ <= 0)
    return false;
  const Bounds b = detail::DrawContext::pixelBox(m, localBounds());
  // Origin and size are rounded separately: 10.4 to 30.6 gives 10 and a width of 20, so the cover
  // ends at 30, not 31.
  const double x = std::floor(b.xMin + 0.5), y = std::floor(b.yMin + 0.5);
  out = {x, y, x + double(std::lround(b.width())), y + double(std::lround(b.height()))};
  return out.width() > 0 && out.height() > 0;
}

void RoundedRect::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  const Bounds l = localBounds();
  const double sw = std::max(0.0, strokeWidth);
  if (ctx.culled(detail::DrawContext::pixelBox(m, grown(l, sw / 2)))) {
    ++ctx.skipped;
    return;
  }
  // A larger radius would make neighbouring corners overlap, so half the shorter side is the
  // limit.
  const double r = std::min(cornerRadius, std::min(l.width(), l.height()) / 2);
  const int seg = std::clamp(int((r + sw) * pixelScale(m) / 3), 2, 12);
  if (fill_.a > 0) ctx.polygon(m, detail::roundedRectPath(l, r, seg), fill_, alpha, blendMode);
  if (sw > 0)
    ctx.ring(m, detail::roundedRectPath(grown(l, sw / 2), r + sw / 2, seg),
             detail::roundedRectPath(grown(l, -sw / 2), std::max(0.0, r - sw / 2), seg), stroke_, alpha, blendMode);
}

bool Circle::hitLocal(double lx, double ly) const {
  const Bounds b = localBounds();
  const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  // Measured to the radius, edge included; the outer half of a stroke takes no hits.
  return std::hypot(lx - cx, ly - cy) <= radius;
}

void Circle::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  const Bounds l = localBounds();
  const double sw = std::max(0.0, strokeWidth);
  if (ctx.culled(detail::DrawContext::pixelBox(m, grown(l, sw / 2)))) {
    ++ctx.skipped;
    return;
  }
  const double cx = (l.xMin + l.xMax) / 2, cy = (l.yMin + l.yMax) / 2;
  // Radius 50 without a stroke at scale 2 gives 50 segments; small circles still get 12 and huge
  // ones stop at 96.
  const int seg = std::clamp(int((radius + sw) * pixelScale(m) / 2), 12, 96);
  if (fill_.a > 0) ctx.polygon(m, detail::circlePath(cx, cy, radius, seg), fill_, alpha, blendMode);
  if (sw > 0)
    ctx.ring(m, detail::circlePath(cx, cy, radius + sw / 2, seg),
             detail::circlePath(cx, cy, std::max(0.0, radius - sw / 2), seg), stroke_, alpha, blendMode);
}

void RoundedRect::drawState(uint64_t& h) const {
  commonDrawState(h, true);
  detail::mix(h, cornerRadius);
}

void Line::drawState(uint64_t& h) const {
  commonDrawState(h, false);
  detail::mix(h, uint64_t(points.size()));
  for (const auto& p : points) {
    detail::mix(h, p.x);
    detail::mix(h, p.y);
  }
}

Bounds Line::localBounds() const {
  if (points.empty()) return {};
  Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const auto& p : points) b = b.united({p.x, p.y, p.x, p.y});
  return grown(b, strokeWidth / 2);
}

void Line::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  if (points.size() < 2) return;
  if (ctx.culled(detail::DrawContext::pixelBox(m, localBounds()))) {
    ++ctx.skipped;
    return;
  }
  // Made at the first draw that isn't culled and kept for later ones; picture_ is mutable because
  // drawing is const.
  if (!picture_) picture_ = std::make_shared<detail::ShapePicture>();
  ctx.polyline(*picture_, m, localBounds(), points, strokeWidth, stroke_, alpha, blendMode);
}

Line::~Line() {
  if (picture_ && assets_) assets_->release(picture_->tex, picture_->generation);
}

}  // namespace eng
