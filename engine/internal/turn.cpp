#include "engine/internal/turn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng::detail {

namespace {

/// a + (b − a)·f/256 on all four channels at once (two per 32-bit lane pair).
inline Uint32 lerp(Uint32 a, Uint32 b, unsigned f) {
  const unsigned g = 256 - f;
  const Uint32 rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
  const Uint32 ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

/// The x range [from, to) of a row where lo < a + b·x < hi, widened to whole pixels.
void within(double a, double b, double lo, double hi, int& from, int& to) {
  double l = -1e9, h = 1e9;
  band(a, b, lo, hi, l, h);
  if (l >= h) {
    to = from;
    return;
  }
  from = std::max(from, int(std::floor(std::max(l, -1e9))));
  to = std::min(to, int(std::ceil(std::min(h, 1e9))) + 1);
}

/// A texel, clear outside the picture.
inline Uint32 texel(const Uint32* p, int pitch, int w, int h, int64_t x, int64_t y) {
  return x < 0 || y < 0 || x >= w || y >= h ? 0 : p[y * pitch + x];
}

#ifdef __SSE2__
/// The bilinear mix of a texel pair above ([t00 t10] in the low half of top) and the pair
/// below, fx and fy in 256ths, as lerp() across then down. No 16-bit sum passes 65,280.
inline Uint32 bilinear(__m128i top, __m128i bottom, unsigned fx, unsigned fy) {
  const __m128i zero = _mm_setzero_si128();
  const short gx = short(256 - fx), f = short(fx), gy = short(256 - fy), g = short(fy);
  const __m128i wx = _mm_setr_epi16(gx, gx, gx, gx, f, f, f, f);
  const __m128i a = _mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), wx);
  const __m128i b = _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wx);
  // [top row | bottom row], each the sum of its two texels' shares.
  const __m128i across = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
  __m128i down = _mm_mullo_epi16(across, _mm_setr_epi16(gy, gy, gy, gy, g, g, g, g));
  down = _mm_srli_epi16(_mm_add_epi16(down, _mm_srli_si128(down, 8)), 8);
  return Uint32(_mm_cvtsi128_si32(_mm_packus_epi16(down, down)));
}
inline Uint32 bilinear(Uint32 t00, Uint32 t10, Uint32 t01, Uint32 t11, unsigned fx, unsigned fy) {
  return bilinear(_mm_setr_epi32(int(t00), int(t10), 0, 0), _mm_setr_epi32(int(t01), int(t11), 0, 0), fx, fy);
}
/// Inside the picture, both pairs are read as they lie. Blended, four clear texels leave the
/// screen as it is whatever their colours, so they are given as nothing at once.
inline Uint32 bilinearAt(const Uint32* q, int pitch, unsigned fx, unsigned fy, bool blended) {
  const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
  const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + pitch));
  if (blended && (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(top, bottom), _mm_setzero_si128())) & 0x88) == 0x88)
    return 0;
  return bilinear(top, bottom, fx, fy);
}
#else
inline Uint32 bilinear(Uint32 t00, Uint32 t10, Uint32 t01, Uint32 t11, unsigned fx, unsigned fy) {
  return lerp(lerp(t00, t10, fx), lerp(t01, t11, fx), fy);
}
inline Uint32 bilinearAt(const Uint32* q, int pitch, unsigned fx, unsigned fy, bool) {
  return bilinear(q[0], q[1], q[pitch], q[pitch + 1], fx, fy);
}
#endif

}  // namespace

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

void turnOnto(SDL_Surface* screen, const SDL_Rect& clip, const Uint32* texels, int pitch, int tw, int th,
              const TurnMap& map, const TurnLook& look) {
  if (tw <= 0 || th <= 0) return;
  SDL_Rect area{0, 0, screen->w, screen->h};
  SDL_IntersectRect(&area, &clip, &area);
  if (area.w <= 0 || area.h <= 0) return;
  const int64_t dU = std::llround(map.ux * 65536), dV = std::llround(map.vx * 65536);
  for (int y = area.y; y < area.y + area.h; ++y) {
    // Only where a tap can reach the picture.
    int from = area.x, to = area.x + area.w;
    const double ua = map.u0 + map.uy * y, va = map.v0 + map.vy * y;
    within(ua, map.ux, -1.0, tw, from, to);
    within(va, map.vx, -1.0, th, from, to);
    if (from >= to) continue;
    int64_t u = std::llround((ua + map.ux * from) * 65536), v = std::llround((va + map.vx * from) * 65536);
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) + size_t(y) * screen->pitch);
    // Sampled a run at a time, then composed in wide steps.
    constexpr int kRun = 256;
    Uint32 samples[kRun];
    for (int x0 = from; x0 < to; x0 += kRun) {
      const int n = std::min(kRun, to - x0);
      for (int k = 0; k < n; ++k, u += dU, v += dV) {
        const int64_t tx = u >> 16, ty = v >> 16;
        const unsigned fx = unsigned(u >> 8) & 0xFF, fy = unsigned(v >> 8) & 0xFF;
        if (uint64_t(tx) < uint64_t(tw - 1) && uint64_t(ty) < uint64_t(th - 1)) {
          samples[k] = bilinearAt(texels + ty * pitch + tx, pitch, fx, fy, look.blend);
        } else {
          samples[k] =
              bilinear(texel(texels, pitch, tw, th, tx, ty), texel(texels, pitch, tw, th, tx + 1, ty),
                       texel(texels, pitch, tw, th, tx, ty + 1), texel(texels, pitch, tw, th, tx + 1, ty + 1), fx, fy);
        }
      }
      if (look.blend) {
        modulatedBlendRow(samples, row + x0, n, look);
      } else {
        for (int k = 0; k < n; ++k) compose(row[x0 + k], samples[k], look);
      }
    }
  }
}

}  // namespace eng::detail
