#include "engine/internal/stretch.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng::detail {

namespace {

constexpr int kPrecision = 7;  // weights in 128ths, as SDL mixes
constexpr unsigned kOne = 1u << kPrecision;

/// SDL's placing along one axis: the first sample's source position in 16.16 fixed point
/// (its pixel centre taken back, rounded as pixman rounds it) and the step between samples.
void axis(int src, int dst, std::int64_t& start, std::int64_t& step) {
  step = (std::int64_t(src) << 16) / dst;
  start = ((step * 32768 + 0x8000) >> 16) - 32768;
}

/// The two texels a sample at p mixes and the second's weight; before the first texel's centre
/// or past the last one's, that texel alone.
void sample(std::int64_t p, int src, int& i0, int& i1, unsigned& w) {
  if (p < 0) {
    i0 = i1 = 0;
    w = 0;
    return;
  }
  i0 = int(p >> 16);
  if (i0 > src - 2) {
    i0 = i1 = src - 1;
    w = 0;
    return;
  }
  i1 = i0 + 1;
  w = unsigned(p >> (16 - kPrecision)) & (kOne - 1);
}

/// Channels of n texels from two rows mixed, top·(128 − w) + bottom·w, as 16-bit numbers.
void mixRows(const Uint32* top, const Uint32* bottom, int n, unsigned w, std::uint16_t* out) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), wt = _mm_set1_epi16(short(kOne - w)), wb = _mm_set1_epi16(short(w));
  for (; i + 4 <= n; i += 4) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
    const __m128i lo =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wt), _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb));
    const __m128i hi =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wt), _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 8), hi);
  }
#endif
  for (; i < n; ++i)
    for (int c = 0; c < 4; ++c)
      out[4 * i + c] = std::uint16_t(((top[i] >> (8 * c)) & 0xFF) * (kOne - w) + ((bottom[i] >> (8 * c)) & 0xFF) * w);
}

/// A row of the stretched picture from the mixed rows: each pixel its texel and the next
/// mixed, left·(128 − w) + right·w, over 128² and truncated, as SDL does it. At an edge the
/// next one's weight is 0 (mixed holds one texel more than the row, for that).
void mixColumns(const std::uint16_t* mixed, const StretchScratch& s, int n, Uint32* out) {
  const std::int32_t* first = s.first.data();
  const std::uint32_t* weights = s.weights.data();
  int k = 0;
#ifdef __SSE2__
  auto one = [&](int j) {
    // Both texels in one load; their channels paired (left, right) against (128 − w, w).
    const __m128i ab = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * first[j]));
    return _mm_srli_epi32(
        _mm_madd_epi16(_mm_unpacklo_epi16(ab, _mm_srli_si128(ab, 8)), _mm_set1_epi32(int(weights[j]))), 2 * kPrecision);
  };
  for (; k + 2 <= n; k += 2) {
    const __m128i two = _mm_packs_epi32(one(k), one(k + 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(two, two));
  }
#endif
  for (; k < n; ++k) {
    const unsigned w = weights[k] >> 16;
    const std::uint16_t* t = mixed + 4 * first[k];
    Uint32 px = 0;
    for (int c = 0; c < 4; ++c)
      px |= Uint32((unsigned(t[c]) * (kOne - w) + unsigned(t[4 + c]) * w) >> (2 * kPrecision)) << (8 * c);
    out[k] = px;
  }
}

}  // namespace

void stretchOnto(const Texels& from, int width, int height, const PixelRect& shown, Uint32* screen, int screenPitch,
                 int x, int y, const TurnLook& look, StretchScratch& s) {
  if (from.w <= 0 || from.h <= 0 || width <= 0 || height <= 0 || shown.w <= 0 || shown.h <= 0) return;
  std::int64_t startX, stepX, startY, stepY;
  axis(from.w, width, startX, stepX);
  axis(from.h, height, startY, stepY);

  // The columns shown, once for every row.
  const size_t n = size_t(shown.w);
  s.first.resize(n);
  s.weights.resize(n);
  int hi = 0;
  for (int k = 0; k < shown.w; ++k) {
    int i0, i1;
    unsigned w;
    sample(startX + std::int64_t(shown.x + k) * stepX, from.w, i0, i1, w);
    s.first[size_t(k)] = i0;
    s.weights[size_t(k)] = w << 16 | (kOne - w);
    hi = std::max(hi, i1);
  }
  // Only the texels those columns reach are mixed, counted from the leftmost.
  const int lo = s.first.front();
  for (size_t k = 0; k < n; ++k) s.first[k] -= lo;
  const int span = hi - lo + 1;
  s.blended.assign(size_t(span + 1) * 4, 0);
  s.row.resize(n);

  for (int r = 0; r < shown.h; ++r) {
    int j0, j1;
    unsigned w;
    sample(startY + std::int64_t(shown.y + r) * stepY, from.h, j0, j1, w);
    const Uint32* top = from.pixels + size_t(j0) * size_t(from.pitch) + lo;
    const Uint32* bottom = from.pixels + size_t(j1) * size_t(from.pitch) + lo;
    mixRows(top, bottom, span, w, s.blended.data());
    mixColumns(s.blended.data(), s, shown.w, s.row.data());
    blendPictureRow(s.row.data(), screen + size_t(y + r) * size_t(screenPitch) + x, shown.w, look);
  }
}

}  // namespace eng::detail
