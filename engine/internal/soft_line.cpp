#include "engine/internal/soft_line.h"

#include <algorithm>
#include <cmath>

#include "engine/internal/turn.h"

namespace eng::detail {

namespace {

/// Narrows [lo, hi) to the x where lo' < a + b·x < hi' (one of a segment's two bands).
void band(double a, double b, double from, double to, double& lo, double& hi) {
  if (std::abs(b) < 1e-12) {
    if (!(a > from && a < to)) hi = lo;
    return;
  }
  double x0 = (from - a) / b, x1 = (to - a) / b;
  if (x0 > x1) std::swap(x0, x1);
  lo = std::max(lo, x0);
  hi = std::min(hi, x1);
}

/// The line's colour at alpha a blended over a screen pixel, with SDL's blended-fill arithmetic.
inline void blendPixel(Uint32& dst, const SoftLineLook& look, unsigned a) {
  if (a == 0) return;
  if (a >= 255) {
    dst = 0xFF000000u | Uint32(look.r) << 16 | Uint32(look.g) << 8 | look.b;
    return;
  }
  const unsigned inv = 255 - a, d = dst;
  dst = Uint32(a + div255(inv * (d >> 24))) << 24 |
        Uint32(div255(look.r * a) + div255(inv * ((d >> 16) & 0xFF))) << 16 |
        Uint32(div255(look.g * a) + div255(inv * ((d >> 8) & 0xFF))) << 8 |
        Uint32(div255(look.b * a) + div255(inv * (d & 0xFF)));
}

Uint32* rowOf(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
}

/// Pixels whose centres lie within the segment p0 → p1 and less than ho from its middle:
/// the core's alpha out to hb, then falling evenly to nothing at ho.
void segment(SDL_Surface* s, const SDL_Rect& area, Point p0, Point p1, const SoftLineLook& look) {
  const double dx = p1.x - p0.x, dy = p1.y - p0.y, len = std::hypot(dx, dy);
  if (!(len > 1e-9 && len < 1e9)) return;  // a point, or no number at all
  const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
  const double reachY = look.ho;
  const int y0 = std::max(area.y, int(std::floor(std::min(p0.y, p1.y) - reachY - 0.5)));
  const int y1 = std::min(area.y + area.h - 1, int(std::ceil(std::max(p0.y, p1.y) + reachY - 0.5)));
  const double fade = look.ho - look.hb;
  for (int y = y0; y <= y1; ++y) {
    const double cy = y + 0.5 - p0.y;
    // Along the segment: 0 ≤ u·(c − p0) < len; across it: |n·(c − p0)| < ho; c = (x + ½, y + ½).
    double lo = area.x + 0.5, hi = area.x + area.w - 0.5 + 1e-9;
    band(uy * cy - ux * p0.x, ux, 0, len, lo, hi);
    band(ny * cy - nx * p0.x, nx, -look.ho, look.ho, lo, hi);
    if (lo > hi) continue;
    const int from = int(std::ceil(lo - 0.5)), to = int(std::floor(hi - 0.5));
    Uint32* row = rowOf(s, y);
    for (int x = std::max(from, area.x); x <= std::min(to, area.x + area.w - 1); ++x) {
      const double d = std::abs(nx * (x + 0.5 - p0.x) + ny * cy);
      if (d >= look.ho) continue;
      const double k = d <= look.hb ? 1.0 : (look.ho - d) / fade;
      blendPixel(row[x], look, unsigned(look.alpha * k + 0.5));
    }
  }
}

/// A round joint of the core's width.
void joint(SDL_Surface* s, const SDL_Rect& area, Point p, const SoftLineLook& look) {
  const double r = look.hb;
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const int y0 = std::max(area.y, int(std::floor(p.y - r - 0.5))),
            y1 = std::min(area.y + area.h - 1, int(std::ceil(p.y + r - 0.5)));
  for (int y = y0; y <= y1; ++y) {
    const double cy = y + 0.5 - p.y, half2 = r * r - cy * cy;
    if (half2 <= 0) continue;
    const double half = std::sqrt(half2);
    const int from = std::max(area.x, int(std::ceil(p.x - half - 0.5))),
              to = std::min(area.x + area.w - 1, int(std::floor(p.x + half - 0.5)));
    Uint32* row = rowOf(s, y);
    for (int x = from; x <= to; ++x) blendPixel(row[x], look, look.alpha);
  }
}

}  // namespace

void softLineOnto(SDL_Surface* screen, const SDL_Rect& clip, const std::vector<Point>& px, const SoftLineLook& look) {
  SDL_Rect area{0, 0, screen->w, screen->h};
  if (!SDL_IntersectRect(&area, &clip, &area) || px.size() < 2 || look.alpha == 0) return;
  for (size_t i = 0; i + 1 < px.size(); ++i) segment(screen, area, px[i], px[i + 1], look);
  // Joints fill the wedge outside each bend; thin lines need none.
  if (look.hb > 1)
    for (size_t i = 1; i + 1 < px.size(); ++i) joint(screen, area, px[i], look);
}

}  // namespace eng::detail
