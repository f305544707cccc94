/*
 * Blends one row of ARGB pixels, a flat colour or a picture, onto another in up to three stages.
 * The row functions at the end let an AVX2 loop take eight pixels at a time, then an SSE2 loop
 * four, then scalar code one by one. Each wide loop returns how many pixels it has done, and the
 * next stage starts there. Two roundings live side by side: an exact division by 255 for fills and
 * modulated pictures, and a shift by 8 for plain ones. The only state kept between calls is the
 * cached answer about the processor.
 */
#include "engine/internal/row_blend.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// The AVX2 code is built for x86 whatever instruction set the compiler flags choose, because each
// function that uses it carries its own target attribute. It may therefore run only after
// hasAvx2() has said yes.
#define PLUMORA_ROWS_AVX2 1
#endif

namespace eng::detail {

// Each product is divided and cut down on its own before the two are added. With alpha 128, red
// 200 over red 100 gives 25600 / 255 = 100 plus 12700 / 255 = 49, so 149. The two parts of a
// channel cannot pass 255 together, so nothing carries into the channel above.
void compose(Uint32& dst, Uint32 s, const TurnLook& look) {
  unsigned sa = s >> 24;
  if (look.alphaMod != 255) sa = div255(sa * look.alphaMod);
  // Tested after the alpha modulation, so a texel faded to nothing leaves the screen alone too.
  // Without blending, a clear texel is still written.
  if (look.blend && sa == 0) return;
  unsigned sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
  if (look.r != 255 || look.g != 255 || look.b != 255) {
    sr = div255(sr * look.r);
    sg = div255(sg * look.g);
    sb = div255(sb * look.b);
  }
  // At full alpha the formula below would give the source itself, since inv would be 0, so the
  // screen pixel need not be read.
  if (!look.blend || sa == 255) {
    dst = Uint32(sa) << 24 | sr << 16 | sg << 8 | sb;
    return;
  }
  // SDL's blend: the source by its alpha, plus what is there by the rest.
  const unsigned inv = 255 - sa;
  const Uint32 d = dst;
  dst = Uint32(sa + div255(inv * (d >> 24))) << 24 | (div255(sr * sa) + div255(inv * ((d >> 16) & 0xFF))) << 16 |
        (div255(sg * sa) + div255(inv * ((d >> 8) & 0xFF))) << 8 | (div255(sb * sa) + div255(inv * (d & 0xFF)));
}

namespace {

#ifdef __SSE2__
/// x / 255 in each 16-bit lane, exactly, for x < 65536 (div255 eight at a time).
inline __m128i div255x8(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7); }

// Each source channel times k[c] / 255 (blue, green, red, alpha), the colours by the
// resulting alpha, then over what is there by the rest.
int modulatedBlendSse2(const Uint32* from, Uint32* to, int n, const unsigned k[4]) {
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
  const __m128i mod = _mm_setr_epi16(short(k[0]), short(k[1]), short(k[2]), short(k[3]), short(k[0]), short(k[1]),
                                     short(k[2]), short(k[3]));
  // The colour lanes are to be multiplied by the pixel's alpha and the alpha lane by 255, so that
  // the division by 255 which follows gives the alpha back unchanged.
  const __m128i colours = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0),
                alphaOne = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  auto two = [&](__m128i s, __m128i d) {
    // The largest product is 255 · 255 = 65025, so the low 16 bits that mullo keeps are the whole
    // of it.
    s = div255x8(_mm_mullo_epi16(s, mod));
    // Copies lane 3, the alpha, over all four lanes of its pixel. This has to follow the
    // modulation, or a fade would not reach the weights of the colours and of the screen.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    s = div255x8(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, colours), alphaOne)));
    // A clear texel in a mixed group needs no mask: its own part is 0, and d · 255 / 255 is d
    // again.
    return _mm_add_epi16(s, div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(c255, a))));
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    // Four clear texels leave the screen as it is (its channels times 255/255).
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero)) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i lo = two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}
#endif

#ifdef PLUMORA_ROWS_AVX2
/// div255x8 sixteen at a time.
__attribute__((target("avx2"))) inline __m256i div255x16(__m256i x) {
  // Taking the high half of the product is a shift by 16, and 7 more make div255's 23. For 25600
  // the high half is 12850, and 12850 >> 7 is 100.
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

// Two pixels per 128-bit half as 16-bit channels, composed as modulatedBlendSse2's are.
__attribute__((target("avx2"))) inline __m256i modulatedBlendTwo(__m256i s, __m256i d, __m256i mod) {
  const __m256i colours = _mm256_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0),
                alphaOne = _mm256_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255);
  s = div255x16(_mm256_mullo_epi16(s, mod));
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  s = div255x16(_mm256_mullo_epi16(s, _mm256_or_si256(_mm256_and_si256(a, colours), alphaOne)));
  return _mm256_add_epi16(s, div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

__attribute__((target("avx2"))) int modulatedBlendAvx2(const Uint32* from, Uint32* to, int n, const unsigned k[4]) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i mod = _mm256_setr_epi16(short(k[0]), short(k[1]), short(k[2]), short(k[3]), short(k[0]), short(k[1]),
                                        short(k[2]), short(k[3]), short(k[0]), short(k[1]), short(k[2]), short(k[3]),
                                        short(k[0]), short(k[1]), short(k[2]), short(k[3]));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    // The mask holds one bit for each of the 32 bytes, so with all of them set the int reads as
    // -1.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), zero)) == -1) continue;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
    // The low unpack takes pixels 0, 1, 4 and 5, the high one 2, 3, 6 and 7; the pack below puts
    // them back as 0 to 7.
    const __m256i lo = modulatedBlendTwo(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), mod);
    const __m256i hi = modulatedBlendTwo(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), mod);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif

#ifdef __SSE2__
// The source is one colour, so its share comes ready in add and only the screen's share is
// multiplied. With inva 127 and add 100, a channel of 100 becomes 49 + 100 = 149. Pixels past the
// last full four are left to the caller.
int blendFillSse2(Uint32* p, int n, const unsigned add[4], unsigned inva) {
  const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(short(inva));
  const __m128i plus = _mm_setr_epi16(short(add[0]), short(add[1]), short(add[2]), short(add[3]), short(add[0]),
                                      short(add[1]), short(add[2]), short(add[3]));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
    lo = _mm_add_epi16(div255x8(_mm_mullo_epi16(lo, k)), plus);
    hi = _mm_add_epi16(div255x8(_mm_mullo_epi16(hi, k)), plus);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}
#endif

#ifdef PLUMORA_ROWS_AVX2
__attribute__((target("avx2"))) int blendFillAvx2(Uint32* p, int n, const unsigned add[4], unsigned inva) {
  const __m256i zero = _mm256_setzero_si256(), k = _mm256_set1_epi16(short(inva));
  const __m256i plus =
      _mm256_setr_epi16(short(add[0]), short(add[1]), short(add[2]), short(add[3]), short(add[0]), short(add[1]),
                        short(add[2]), short(add[3]), short(add[0]), short(add[1]), short(add[2]), short(add[3]),
                        short(add[0]), short(add[1]), short(add[2]), short(add[3]));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i lo = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), k)), plus);
    const __m256i hi = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), k)), plus);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif

/// plainBlendRow's per-pixel arithmetic, for the pixels the wide steps leave.
void plainBlendTail(const Uint32* from, Uint32* to, int n) {
  for (int i = 0; i < n; ++i) {
    const Uint32 s = from[i], d = to[i];
    const unsigned a = s >> 24;
    // Both ends are cases of their own because a shift by 8 falls short of a division by 255:
    // under a clear pixel a screen channel of 100 would become 100 · 255 >> 8 = 99, and a solid
    // 255 would become 254.
    if (a == 0) continue;
    if (a == 255) {
      to[i] = s;
      continue;
    }
    // Alpha loses a little here: 128 over a screen alpha of 255 gives 127 + 126 = 253, not 255.
    Uint32 out = (((a * 255) >> 8) + (((d >> 24) * (255 - a)) >> 8)) << 24;
    for (int c = 0; c < 24; c += 8) out |= ((((s >> c) & 0xFF) * a >> 8) + (((d >> c) & 0xFF) * (255 - a) >> 8)) << c;
    to[i] = out;
  }
}

#ifdef __SSE2__
int plainBlendSse2(const Uint32* from, Uint32* to, int n) {
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), full = _mm_set1_epi32(255);
  const __m128i colours = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0),
                alphaOne = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  auto two = [&](__m128i s, __m128i d) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    // A weight of 255 in the alpha lane gives a · 255 >> 8, the same cut as in plainBlendTail.
    const __m128i k = _mm_or_si128(_mm_and_si128(a, colours), alphaOne);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, k), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(c255, a)), 8));
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero), solid = _mm_cmpeq_epi32(alpha, full);
    // Most of a picture is clear margin or solid body: those leave or take it as it is.
    if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
    if (_mm_movemask_epi8(solid) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    __m128i out = _mm_packus_epi16(two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                   two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    // In a mixed group the clear and solid pixels have gone through the shift by 8 as well and may
    // be one too low, so the masks put the untouched screen or source pixel back.
    out = _mm_or_si128(_mm_andnot_si128(clear, out), _mm_and_si128(clear, d));
    out = _mm_or_si128(_mm_andnot_si128(solid, out), _mm_and_si128(solid, s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), out);
  }
  return i;
}
#endif

#ifdef PLUMORA_ROWS_AVX2
// Two pixels per 128-bit half as 16-bit channels, blended as plainBlendSse2's do.
__attribute__((target("avx2"))) inline __m256i plainBlendTwo(__m256i s, __m256i d) {
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i colours = _mm256_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0),
                alphaOne = _mm256_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255);
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m256i k = _mm256_or_si256(_mm256_and_si256(a, colours), alphaOne);
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, k), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(c255, a)), 8));
}

// The same steps eight pixels at a time: AVX2's unpacks and packs work within each 128-bit
// half, so the pixels come back in their order.
__attribute__((target("avx2"))) int plainBlendAvx2(const Uint32* from, Uint32* to, int n) {
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, zero), solid = _mm256_cmpeq_epi32(alpha, full);
    if (_mm256_movemask_epi8(clear) == -1) continue;
    if (_mm256_movemask_epi8(solid) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), s);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
    __m256i out = _mm256_packus_epi16(plainBlendTwo(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
                                      plainBlendTwo(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
    // The compares give all ones or all zeros across a pixel, so the bytewise choice swaps whole
    // pixels.
    out = _mm256_blendv_epi8(out, d, clear);
    out = _mm256_blendv_epi8(out, s, solid);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), out);
  }
  return i;
}

#endif

bool hasAvx2() {
#ifdef PLUMORA_ROWS_AVX2
  // The processor is asked on the first call, and later rows read the stored answer.
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
#else
  return false;
#endif
}

}  // namespace

// The caller keeps add[c] + inva within 255. The screen's share is at most inva, so each sum then
// fits its byte; a larger one would saturate in the wide steps but carry into the next channel in
// the scalar loop.
void blendRow(Uint32* p, int n, const unsigned add[4], unsigned inva, RowPath path) {
  int i = 0;
#ifdef PLUMORA_ROWS_AVX2
  if (path == RowPath::widest && hasAvx2()) i = blendFillAvx2(p, n, add, inva);
#endif
#ifdef __SSE2__
  // Continues where AVX2 stopped, or from the start if it did not run. A row of 15 pixels goes as
  // 8, then 4, then 3 in the loop below.
  if (path != RowPath::plain) i += blendFillSse2(p + i, n - i, add, inva);
#endif
  for (; i < n; ++i) {
    const Uint32 v = p[i];
    Uint32 out = 0;
    for (int c = 0; c < 4; ++c) out |= (div255(inva * ((v >> (8 * c)) & 0xFF)) + add[c]) << (8 * c);
    p[i] = out;
  }
}

void modulatedBlendRow(const Uint32* from, Uint32* to, int n, const TurnLook& look, RowPath path) {
  // In the byte order of a little-endian ARGB8888 pixel, blue lowest, so that each factor meets
  // its channel once the bytes are widened to lanes.
  const unsigned k[4] = {look.b, look.g, look.r, look.alphaMod};
  int i = 0;
#ifdef PLUMORA_ROWS_AVX2
  if (path == RowPath::widest && hasAvx2()) i = modulatedBlendAvx2(from, to, n, k);
#endif
#ifdef __SSE2__
  if (path != RowPath::plain) i += modulatedBlendSse2(from + i, to + i, n - i, k);
#endif
  for (; i < n; ++i) compose(to[i], from[i], look);
}

void plainBlendRow(const Uint32* from, Uint32* to, int n, RowPath path) {
  int i = 0;
#ifdef PLUMORA_ROWS_AVX2
  if (path == RowPath::widest && hasAvx2()) i = plainBlendAvx2(from, to, n);
#endif
#ifdef __SSE2__
  if (path != RowPath::plain) i += plainBlendSse2(from + i, to + i, n - i);
#endif
  // With the whole row already done n - i is 0 and the tail does nothing.
  plainBlendTail(from + i, to + i, n - i);
}

// The two paths round differently and cannot stand in for each other: alpha 128 over a solid
// screen pixel leaves alpha 253 on the plain path and 255 on the modulated one.
void blendPictureRow(const Uint32* from, Uint32* to, int n, const TurnLook& look) {
  if (look.plain())
    plainBlendRow(from, to, n);
  else
    modulatedBlendRow(from, to, n, look);
}
}  // namespace eng::detail
