#include "engine/internal/draw_context.h"

#include <algorithm>
#include <cmath>

namespace eng::detail {

namespace {
constexpr double kPi = 3.14159265358979323846;

Uint8 u8(double v) { return Uint8(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }
}  // namespace

SDL_BlendMode sdlBlend(BlendMode mode, bool opaqueAndSolid) {
  if (mode == BlendMode::add) return SDL_BLENDMODE_ADD;
  return opaqueAndSolid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

Bounds DrawContext::pixelBox(const Affine& m, const Bounds& l) {
  const Point p[4] = {m.apply(l.xMin, l.yMin), m.apply(l.xMax, l.yMin), m.apply(l.xMax, l.yMax),
                      m.apply(l.xMin, l.yMax)};
  Bounds b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const auto& q : p) {
    b.xMin = std::min(b.xMin, q.x);
    b.yMin = std::min(b.yMin, q.y);
    b.xMax = std::max(b.xMax, q.x);
    b.yMax = std::max(b.yMax, q.y);
  }
  return b;
}

bool DrawContext::culled(const Bounds& b) const {
  return b.xMax <= clip.x || b.yMax <= clip.y || b.xMin >= clip.x + clip.w || b.yMin >= clip.y + clip.h ||
         clip.w <= 0 || clip.h <= 0;
}

SDL_Rect DrawContext::pushClip(const SDL_Rect& c) {
  const SDL_Rect old = clip;
  clip = c;
  SDL_RenderSetClipRect(r, &clip);
  return old;
}

void DrawContext::popClip(const SDL_Rect& old) {
  clip = old;
  if (clip.x == 0 && clip.y == 0 && clip.w == viewW && clip.h == viewH)
    SDL_RenderSetClipRect(r, nullptr);
  else
    SDL_RenderSetClipRect(r, &clip);
}

void DrawContext::texture(SDL_Texture* t, const Affine& m, const Bounds& l, Color tint, float alpha, BlendMode mode,
                          bool opaque) {
  const float a = alpha * tint.a;
  if (!t || a <= 0.002f) {
    ++skipped;
    return;
  }
  const Bounds box = pixelBox(m, l);
  if (culled(box)) {
    ++skipped;
    return;
  }
  const Uint8 a8 = u8(a);
  const bool solid = a8 == 255;
  SDL_SetTextureBlendMode(t, sdlBlend(mode, opaque && solid));
  SDL_SetTextureAlphaMod(t, a8);
  SDL_SetTextureColorMod(t, u8(tint.r), u8(tint.g), u8(tint.b));
  ++drawn;
  if (std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9) {
    // Axis-aligned: whole pixels, so unscaled pictures take SDL's plain blit path.
    const Point p0 = m.apply(l.xMin, l.yMin), p1 = m.apply(l.xMax, l.yMax);
    // Size rounded on its own: a picture keeps its exact pixel size wherever it moves.
    const SDL_Rect dst{int(std::floor(std::min(p0.x, p1.x) + 0.5)), int(std::floor(std::min(p0.y, p1.y) + 0.5)),
                       int(std::lround(std::abs(p1.x - p0.x))), int(std::lround(std::abs(p1.y - p0.y)))};
    if (dst.w <= 0 || dst.h <= 0) return;
    const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    if (flip)
      SDL_RenderCopyEx(r, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
    else
      SDL_RenderCopy(r, t, nullptr, &dst);
    return;
  }
  // Rotated: size from the transform's column lengths, turned about the rectangle's centre.
  const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  const double det = m.a * m.d - m.b * m.c;
  const double angle = std::atan2(m.b, m.a) * 180.0 / kPi;
  const Point c = m.apply((l.xMin + l.xMax) / 2, (l.yMin + l.yMax) / 2);
  const double w = (l.xMax - l.xMin) * sx, h = (l.yMax - l.yMin) * sy;
  const SDL_FRect dst{float(c.x - w / 2), float(c.y - h / 2), float(w), float(h)};
  SDL_RenderCopyExF(r, t, nullptr, &dst, angle, nullptr, det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void DrawContext::geometry(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx, BlendMode mode, bool blend) {
  SDL_SetRenderDrawBlendMode(r, sdlBlend(mode, !blend));
  if (mode != BlendMode::add) {
    SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
    return;
  }
  // SDL 2.26's software path turns two consecutive triangles forming an axis-aligned rectangle
  // into a fill that ignores additive blending. Every other triangle first, then the rest,
  // so that no two neighbours in the list share a quad.
  reordered_.clear();
  const size_t tris = idx.size() / 3;
  for (size_t pass = 0; pass < 2; ++pass)
    for (size_t t = pass; t < tris; t += 2)
      reordered_.insert(reordered_.end(), {idx[3 * t], idx[3 * t + 1], idx[3 * t + 2]});
  SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), reordered_.data(), int(reordered_.size()));
}

void DrawContext::rect(const Affine& m, const Bounds& l, Color c, float alpha, BlendMode mode) {
  const float a = alpha * c.a;
  if (a <= 0.002f || l.empty()) {
    ++skipped;
    return;
  }
  const Bounds box = pixelBox(m, l);
  if (culled(box)) {
    ++skipped;
    return;
  }
  ++drawn;
  const Uint8 a8 = u8(a);
  if (std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9) {
    const SDL_Rect dst{int(std::floor(box.xMin + 0.5)), int(std::floor(box.yMin + 0.5)), int(std::lround(box.width())),
                       int(std::lround(box.height()))};
    SDL_SetRenderDrawBlendMode(r, sdlBlend(mode, a8 == 255));
    SDL_SetRenderDrawColor(r, u8(c.r), u8(c.g), u8(c.b), a8);
    SDL_RenderFillRect(r, &dst);
    return;
  }
  polygon(m, {{l.xMin, l.yMin}, {l.xMax, l.yMin}, {l.xMax, l.yMax}, {l.xMin, l.yMax}}, c, alpha, mode);
  --drawn;
}

void DrawContext::polygon(const Affine& m, const std::vector<Point>& pts, Color c, float alpha, BlendMode mode) {
  const float a = alpha * c.a;
  if (a <= 0.002f || pts.size() < 3) {
    ++skipped;
    return;
  }
  ++drawn;
  const SDL_Color col{u8(c.r), u8(c.g), u8(c.b), u8(a)};
  verts_.clear();
  idx_.clear();
  for (const auto& p : pts) {
    const Point q = m.apply(p.x, p.y);
    verts_.push_back({{float(q.x), float(q.y)}, col, {0, 0}});
  }
  for (int i = 1; i + 1 < int(pts.size()); ++i) {
    idx_.push_back(0);
    idx_.push_back(i);
    idx_.push_back(i + 1);
  }
  geometry(verts_, idx_, mode, col.a != 255);
}

void DrawContext::ring(const Affine& m, const std::vector<Point>& outer, const std::vector<Point>& inner, Color c,
                       float alpha, BlendMode mode) {
  const float a = alpha * c.a;
  if (a <= 0.002f || outer.size() < 3 || outer.size() != inner.size()) {
    ++skipped;
    return;
  }
  ++drawn;
  const SDL_Color col{u8(c.r), u8(c.g), u8(c.b), u8(a)};
  verts_.clear();
  idx_.clear();
  const int n = int(outer.size());
  for (int i = 0; i < n; ++i) {
    const Point o = m.apply(outer[i].x, outer[i].y), in = m.apply(inner[i].x, inner[i].y);
    verts_.push_back({{float(o.x), float(o.y)}, col, {0, 0}});
    verts_.push_back({{float(in.x), float(in.y)}, col, {0, 0}});
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * j, i1 = 2 * j + 1;
    idx_.insert(idx_.end(), {o0, o1, i0, i0, o1, i1});
  }
  geometry(verts_, idx_, mode, col.a != 255);
}

void DrawContext::polyline(const Affine& m, const std::vector<Point>& pts, double w, Color c, float alpha,
                           BlendMode mode) {
  const float a = alpha * c.a;
  if (a <= 0.002f || pts.size() < 2 || w <= 0) {
    ++skipped;
    return;
  }
  ++drawn;
  const SDL_Color col{u8(c.r), u8(c.g), u8(c.b), u8(a)};
  verts_.clear();
  idx_.clear();
  const double hw = w / 2;
  auto add = [&](double x, double y) {
    const Point q = m.apply(x, y);
    verts_.push_back({{float(q.x), float(q.y)}, col, {0, 0}});
    return int(verts_.size()) - 1;
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Point p0 = pts[i], p1 = pts[i + 1];
    const double dx = p1.x - p0.x, dy = p1.y - p0.y, len = std::hypot(dx, dy);
    if (len < 1e-9) continue;
    const double nx = -dy / len * hw, ny = dx / len * hw;
    const int v0 = add(p0.x + nx, p0.y + ny), v1 = add(p1.x + nx, p1.y + ny);
    const int v2 = add(p1.x - nx, p1.y - ny), v3 = add(p0.x - nx, p0.y - ny);
    idx_.insert(idx_.end(), {v0, v1, v2, v0, v2, v3});
  }
  // Round joints so that thick lines have no notches where segments meet.
  if (w > 2) {
    const int seg = 8;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
      const int centre = add(pts[i].x, pts[i].y);
      int first = -1, prev = -1;
      for (int k = 0; k < seg; ++k) {
        const double t = 2 * kPi * k / seg;
        const int v = add(pts[i].x + hw * std::cos(t), pts[i].y + hw * std::sin(t));
        if (prev >= 0)
          idx_.insert(idx_.end(), {centre, prev, v});
        else
          first = v;
        prev = v;
      }
      idx_.insert(idx_.end(), {centre, prev, first});
    }
  }
  // Translucent thick lines show slightly denser joints where triangles overlap.
  geometry(verts_, idx_, mode, col.a != 255);
}

std::vector<Point> roundedRectPath(const Bounds& b, double radius, int seg) {
  const double r = std::clamp(radius, 0.0, std::min(b.width(), b.height()) / 2);
  std::vector<Point> pts;
  // Always 4 × (seg + 1) points, even for r = 0, so that outlines can pair inner and outer paths.
  if (seg < 1) seg = 1;
  const Point centres[4] = {
      {b.xMax - r, b.yMin + r}, {b.xMax - r, b.yMax - r}, {b.xMin + r, b.yMax - r}, {b.xMin + r, b.yMin + r}};
  for (int c = 0; c < 4; ++c) {
    const double start = -kPi / 2 + c * kPi / 2;
    for (int k = 0; k <= seg; ++k) {
      const double t = start + (kPi / 2) * k / seg;
      pts.push_back({centres[c].x + r * std::cos(t), centres[c].y + r * std::sin(t)});
    }
  }
  return pts;
}

std::vector<Point> circlePath(double cx, double cy, double r, int segments) {
  std::vector<Point> pts;
  pts.reserve(segments);
  for (int k = 0; k < segments; ++k) {
    const double t = 2 * kPi * k / segments;
    pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return pts;
}

}  // namespace eng::detail
