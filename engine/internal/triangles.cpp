#include "engine/internal/triangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/internal/turn.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng::detail {

namespace {

/// Corners in 1/256 of a pixel: edge tests in whole numbers, so that two triangles agree
/// exactly on the edge they share.
constexpr int kSub = 256;
constexpr double kLimit = 1 << 20;  // pixels; beyond, a corner is no number we can place

struct Corner {
  int64_t x, y;
  SDL_Color c;
};

/// e(p) = a·px + b·py + c, positive inside; an edge on the left or top owns its pixels.
struct Edge {
  int64_t a, b, c;
  bool owns;
  int64_t at(int64_t px, int64_t py) const { return a * px + b * py + c; }
  bool inside(int64_t e) const { return e > 0 || (e == 0 && owns); }
};

Edge edge(const Corner& p, const Corner& q) {
  // Inside lies to the left of p → q in screen terms (y down), for a triangle turned that way.
  Edge e{p.y - q.y, q.x - p.x, 0, false};
  e.c = -(e.a * p.x + e.b * p.y);
  e.owns = e.a > 0 || (e.a == 0 && e.b > 0);
  return e;
}

/// SDL's additive blit of one colour along a row: the colour times its alpha (/255,
/// truncated), added to each channel and held at 255; the screen's alpha is kept.
void addRow(Uint32* p, int n, Uint32 colour) {
  const unsigned a = colour >> 24;
  Uint32 add = 0;
  for (int c = 0; c < 24; c += 8) add |= (a < 255 ? ((colour >> c) & 0xFF) * a / 255 : (colour >> c) & 0xFF) << c;
  int i = 0;
#ifdef __SSE2__
  const __m128i k = _mm_set1_epi32(int(add));
  for (; i + 4 <= n; i += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_adds_epu8(px, k));
  }
#endif
  for (; i < n; ++i) {
    Uint32 out = p[i] & 0xFF000000u;
    for (int c = 0; c < 24; c += 8) out |= std::min(255u, ((p[i] >> c) & 0xFF) + ((add >> c) & 0xFF)) << c;
    p[i] = out;
  }
}

void triangle(SDL_Surface* s, const SDL_Rect& area, Corner p0, Corner p1, Corner p2, Ink ink) {
  int64_t twice = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
  if (twice == 0) return;
  if (twice < 0) {
    std::swap(p1, p2);
    twice = -twice;
  }
  const Edge e0 = edge(p1, p2), e1 = edge(p2, p0), e2 = edge(p0, p1);
  const bool oneColour = p0.c.r == p1.c.r && p0.c.r == p2.c.r && p0.c.g == p1.c.g && p0.c.g == p2.c.g &&
                         p0.c.b == p1.c.b && p0.c.b == p2.c.b;
  const bool flat = oneColour && p0.c.a == p1.c.a && p0.c.a == p2.c.a;
  const Uint32 rgb = Uint32(p0.c.r) << 16 | Uint32(p0.c.g) << 8 | p0.c.b;
  const int64_t minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
  const int64_t minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
  const int y0 = std::max<int64_t>(area.y, minY / kSub - 1),
            y1 = std::min<int64_t>(area.y + area.h - 1, maxY / kSub + 1);
  const int xa = std::max<int64_t>(area.x, minX / kSub - 1),
            xb = std::min<int64_t>(area.x + area.w - 1, maxX / kSub + 1);
  if (xa > xb) return;
  const Uint32 solid = Uint32(p0.c.a) << 24 | Uint32(p0.c.r) << 16 | Uint32(p0.c.g) << 8 | p0.c.b;
  const unsigned add[4] = {div255(p0.c.b * p0.c.a), div255(p0.c.g * p0.c.a), div255(p0.c.r * p0.c.a), p0.c.a};
  const TurnLook look;
  const double inv = 1.0 / double(twice);
  // Where each edge's test turns along a row, without a division per row: the span found is
  // widened by a pixel either side, and the whole-number tests decide each pixel.
  double perX[3];
  const Edge* edges[3] = {&e0, &e1, &e2};
  for (int k = 0; k < 3; ++k) perX[k] = edges[k]->a ? 1.0 / double(edges[k]->a * kSub) : 0;
  for (int y = y0; y <= y1; ++y) {
    const int64_t py = int64_t(y) * kSub + kSub / 2;
    // The row's span: where each edge's test turns, from its value at the row's first centre.
    double lo = xa, hi = xb;
    for (int k = 0; k < 3; ++k) {
      const Edge* e = edges[k];
      const double v = double(e->at(int64_t(xa) * kSub + kSub / 2, py));
      if (e->a == 0) {
        if (v < 0) hi = lo - 1;
        continue;
      }
      const double cross = xa - v * perX[k];
      if (e->a > 0)
        lo = std::max(lo, std::floor(cross) - 1);
      else
        hi = std::min(hi, std::ceil(cross) + 1);
    }
    if (lo > hi) continue;
    const int from = int(lo), to = int(hi);
    const int64_t px = int64_t(from) * kSub + kSub / 2;
    int64_t w0 = e0.at(px, py), w1 = e1.at(px, py), w2 = e2.at(px, py);
    const int64_t d0 = e0.a * kSub, d1 = e1.a * kSub, d2 = e2.a * kSub;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
    // A triangle covers one run of a row.
    int first = -1, last = -2;
    for (int x = from; x <= to; ++x, w0 += d0, w1 += d1, w2 += d2) {
      if (!e0.inside(w0) || !e1.inside(w1) || !e2.inside(w2)) {
        if (first >= 0) break;
        continue;
      }
      if (first < 0) first = x;
      last = x;
      if (flat) continue;  // one colour: the run is filled at once below
      // Each corner's share is the opposite edge's value over the whole.
      const double k0 = double(w0) * inv, k1 = double(w1) * inv, k2 = double(w2) * inv;
      auto mix = [&](Uint8 c0, Uint8 c1, Uint8 c2) {
        return Uint32(std::clamp(int(k0 * c0 + k1 * c1 + k2 * c2 + 0.5), 0, 255));
      };
      // A soft edge fades one colour to clear: only its alpha is mixed.
      const Uint32 argb = mix(p0.c.a, p1.c.a, p2.c.a) << 24 |
                          (oneColour ? rgb
                                     : mix(p0.c.r, p1.c.r, p2.c.r) << 16 | mix(p0.c.g, p1.c.g, p2.c.g) << 8 |
                                           mix(p0.c.b, p1.c.b, p2.c.b));
      if (ink == Ink::blend)
        compose(row[x], argb, look);
      else if (ink == Ink::add)
        addRow(row + x, 1, argb);
      else
        row[x] = argb;
    }
    if (!flat || first < 0) continue;
    if (ink == Ink::blend)
      blendRow(row + first, last - first + 1, add, 255u - p0.c.a);
    else if (ink == Ink::add)
      addRow(row + first, last - first + 1, solid);
    else
      std::fill(row + first, row + last + 1, solid);
  }
}

}  // namespace

void trianglesOnto(SDL_Surface* screen, const SDL_Rect& clip, const std::vector<SDL_Vertex>& v,
                   const std::vector<int>& idx, Ink ink) {
  SDL_Rect area{0, 0, screen->w, screen->h};
  if (!SDL_IntersectRect(&area, &clip, &area)) return;
  auto corner = [&](int i, Corner& out) {
    if (i < 0 || size_t(i) >= v.size()) return false;
    const SDL_Vertex& q = v[size_t(i)];
    if (!(std::abs(q.position.x) < kLimit && std::abs(q.position.y) < kLimit)) return false;
    out = {std::llround(double(q.position.x) * kSub), std::llround(double(q.position.y) * kSub), q.color};
    return true;
  };
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    Corner a, b, c;
    if (corner(idx[t], a) && corner(idx[t + 1], b) && corner(idx[t + 2], c)) triangle(screen, area, a, b, c, ink);
  }
}

}  // namespace eng::detail
