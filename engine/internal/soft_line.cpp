#include "engine/internal/soft_line.h"

#include <algorithm>
#include <cmath>

#include "engine/internal/turn.h"

namespace eng::detail {

namespace {

/// The line's look with what every pixel needs worked out once.
struct Falloff {
  explicit Falloff(const SoftLineLook& look)
      : hb(look.hb), ho(look.ho), perPixel(look.alpha / std::max(look.ho - look.hb, 1e-9)), alpha(look.alpha) {}
  double hb, ho, perPixel, alpha;
  /// A pixel d from the line's middle: the core's alpha out to hb, falling evenly to nothing
  /// at ho; kept as the most any part of the line gives it.
  void raise(Uint8& c, double d) const {
    const double v = d <= hb ? alpha : (ho - d) * perPixel;
    c = std::max(c, Uint8(v + 0.5));
  }
};

/// The runs of columns of a row that something covered: only those are blended, not the
/// gaps between a bent line's arms.
struct Spans {
  std::vector<std::pair<int, int>> runs;
  void add(int a, int b) {
    if (a <= b) runs.emplace_back(a, b);
  }
  /// The runs in order, overlapping ones joined.
  void merge() {
    std::sort(runs.begin(), runs.end());
    size_t k = 0;
    for (size_t i = 1; i < runs.size(); ++i) {
      if (runs[i].first <= runs[k].second + 1)
        runs[k].second = std::max(runs[k].second, runs[i].second);
      else
        runs[++k] = runs[i];
    }
    if (!runs.empty()) runs.resize(k + 1);
  }
};

/// Where a row's pixel centres lie within the segment p0 → p1 and less than ho from its middle.
void segmentRow(std::vector<Uint8>& cover, int x0, int y, Point p0, Point p1, const Falloff& look, Spans& touched) {
  const double dx = p1.x - p0.x, dy = p1.y - p0.y, len = std::hypot(dx, dy);
  if (!(len > 1e-9 && len < 1e9)) return;  // a point, or no number at all
  const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
  const double cy = y + 0.5 - p0.y;
  if (std::abs(cy) > len + look.ho) return;
  // Along the segment: 0 ≤ u·(c − p0) < len; across it: |n·(c − p0)| < ho; c = (x + ½, y + ½).
  double lo = x0 + 0.5, hi = x0 + double(cover.size()) - 0.5 + 1e-9;
  band(uy * cy - ux * p0.x, ux, 0, len, lo, hi);
  band(ny * cy - nx * p0.x, nx, -look.ho, look.ho, lo, hi);
  if (lo > hi) return;
  const int from = std::max(x0, int(std::ceil(lo - 0.5)));
  const int to = std::min(x0 + int(cover.size()) - 1, int(std::floor(hi - 0.5)));
  touched.add(from, to);
  for (int x = from; x <= to; ++x) {
    const double d = std::abs(nx * (x + 0.5 - p0.x) + ny * cy);
    if (d >= look.ho) continue;
    look.raise(cover[size_t(x - x0)], d);
  }
}

/// A round joint where two segments meet, soft-edged as they are: it fills the wedge
/// outside a bend.
void jointRow(std::vector<Uint8>& cover, int x0, int y, Point p, const Falloff& look, Spans& touched) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const double cy = y + 0.5 - p.y, half2 = look.ho * look.ho - cy * cy;
  if (half2 <= 0) return;
  const double half = std::sqrt(half2);
  const int from = std::max(x0, int(std::ceil(p.x - half - 0.5)));
  const int to = std::min(x0 + int(cover.size()) - 1, int(std::floor(p.x + half - 0.5)));
  touched.add(from, to);
  for (int x = from; x <= to; ++x) {
    const double d = std::hypot(x + 0.5 - p.x, cy);
    if (d >= look.ho) continue;
    look.raise(cover[size_t(x - x0)], d);
  }
}

}  // namespace

void softLineOnto(SDL_Surface* screen, const SDL_Rect& clip, const std::vector<Point>& px, const SoftLineLook& look) {
  SDL_Rect area{0, 0, screen->w, screen->h};
  if (!SDL_IntersectRect(&area, &clip, &area) || px.size() < 2 || look.alpha == 0) return;
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const Point& p : px) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const int x0 = std::max(area.x, int(std::floor(std::max(minX - look.ho, -1e9))));
  const int x1 = std::min(area.x + area.w - 1, int(std::ceil(std::min(maxX + look.ho, 1e9))));
  const int y0 = std::max(area.y, int(std::floor(std::max(minY - look.ho, -1e9))));
  const int y1 = std::min(area.y + area.h - 1, int(std::ceil(std::min(maxY + look.ho, 1e9))));
  if (x0 > x1 || y0 > y1) return;
  // Row by row, the most any segment or joint covers each pixel, then one blend: a
  // translucent line is as even where its segments meet as along them.
  std::vector<Uint8> cover(size_t(x1 - x0 + 1));
  const Uint32 colour = Uint32(look.r) << 16 | Uint32(look.g) << 8 | look.b;
  const Falloff falloff(look);
  Spans touched;
  for (int y = y0; y <= y1; ++y) {
    touched.runs.clear();
    for (size_t i = 0; i + 1 < px.size(); ++i) segmentRow(cover, x0, y, px[i], px[i + 1], falloff, touched);
    // Thin lines need no joints.
    if (look.hb > 1)
      for (size_t i = 1; i + 1 < px.size(); ++i) jointRow(cover, x0, y, px[i], falloff, touched);
    touched.merge();
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) + size_t(y) * size_t(screen->pitch));
    for (const auto& [from, to] : touched.runs)
      for (int x = from; x <= to; ++x) {
        Uint8& c = cover[size_t(x - x0)];
        if (c == 0) continue;
        compose(row[x], Uint32(c) << 24 | colour, TurnLook{});
        c = 0;  // clear for the next row
      }
  }
}

}  // namespace eng::detail
