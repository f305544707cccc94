#include "engine/internal/draw_context.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/internal/soft_line.h"
#include "engine/internal/stretch.h"
#include "engine/internal/triangles.h"
#include "engine/internal/turn.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng::detail {

namespace {
constexpr double kPi = 3.14159265358979323846;

Uint8 u8(double v) { return Uint8(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

/// A copy of a row of ARGB8888 pixels with each colour channel times k[c] / 255 (blue,
/// green, red), in whole numbers, alpha kept.
void modulateRow(const Uint32* from, Uint32* to, int n, const unsigned k[3]) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), m = _mm_set1_epi16(short(0x8081));
  const __m128i f =
      _mm_setr_epi16(short(k[0]), short(k[1]), short(k[2]), 255, short(k[0]), short(k[1]), short(k[2]), 255);
  for (; i + 4 <= n; i += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
    lo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(lo, f), m), 7);
    hi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(hi, f), m), 7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const Uint32 v = from[i];
    Uint32 out = v & 0xFF000000u;
    for (int c = 0; c < 3; ++c) out |= div255(k[c] * ((v >> (8 * c)) & 0xFF)) << (8 * c);
    to[i] = out;
  }
}
}  // namespace

SDL_BlendMode sdlBlend(BlendMode mode, bool opaqueAndSolid) {
  if (mode == BlendMode::add) return SDL_BLENDMODE_ADD;
  return opaqueAndSolid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

void DrawContext::fill(const SDL_Rect& dst, SDL_Color c, BlendMode mode) {
  blank = false;
  SDL_Rect d;
  if (!SDL_IntersectRect(&dst, &clip, &d)) return;
  if (!softwareScreen() || mode != BlendMode::normal || c.a == 255) {
    SDL_SetRenderDrawBlendMode(r, sdlBlend(mode, c.a == 255));
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &dst);
    return;
  }
  SDL_RenderFlush(r);  // what is queued lands first
  // Bytes of an ARGB8888 pixel in memory: blue, green, red, alpha.
  const unsigned add[4] = {div255(c.b * c.a), div255(c.g * c.a), div255(c.r * c.a), c.a};
  for (int y = d.y; y < d.y + d.h; ++y)
    blendRow(reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + size_t(y) * surface->pitch) + d.x, d.w,
             add, 255u - c.a);
}

void DrawContext::note(const std::string& what, double ms) {
  DrawCost& c = (*profile)[what];
  ++c.count;
  c.ms += ms;
}

void DrawContext::note(const DisplayObject& o, const Affine& m, double ms) {
  std::string key = o.typeName();
  if (!o.name.empty()) key += " " + o.name;
  if (auto* i = dynamic_cast<const Image*>(&o)) key += " " + i->path().substr(i->path().find_last_of('/') + 1);
  const Bounds b = pixelBox(m, o.localBounds());
  // Sizes to 10 px, so that a pulsing object stays one entry.
  key += " " + std::to_string(int(std::lround(b.width() / 10)) * 10) + "x" +
         std::to_string(int(std::lround(b.height() / 10)) * 10);
  note(key, ms);
}

bool DrawContext::solid(float a) { return u8(a) == 255; }

SDL_Rect DrawContext::placed(const Affine& m, const Bounds& l) {
  const Point p0 = m.apply(l.xMin, l.yMin), p1 = m.apply(l.xMax, l.yMax);
  // Size rounded on its own: a picture keeps its exact pixel size wherever it moves.
  return {int(std::floor(std::min(p0.x, p1.x) + 0.5)), int(std::floor(std::min(p0.y, p1.y) + 0.5)),
          int(std::lround(std::abs(p1.x - p0.x))), int(std::lround(std::abs(p1.y - p0.y)))};
}

void DrawContext::keepOwnSize(SDL_Rect& dst, const PictureShape& shape) {
  // Laid a pixel or two larger or smaller than itself (a full-screen background over the
  // screen's extra rows): copied at its own size, centred, which skips the scaled path.
  const int dw = dst.w - shape.pw, dh = dst.h - shape.ph;
  if ((dw || dh) && std::abs(dw) <= 2 && std::abs(dh) <= 2 && std::abs(dw) * 100 <= shape.pw &&
      std::abs(dh) * 100 <= shape.ph) {
    dst.x += dw / 2;
    dst.y += dh / 2;
    dst.w = shape.pw;
    dst.h = shape.ph;
  }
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
                          bool opaque, Picture* pic) {
  const PictureShape* shape = pic ? &pic->shape : nullptr;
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
  const bool axisAligned = std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9;
  // An opaque picture at part alpha over nothing but the black the frame was cleared to (a
  // scene's background in a fade): black blended in is a darkening, so copy it darkened.
  const bool overBlack = blank && opaque && !solid && mode == BlendMode::normal && axisAligned && m.a > 0 && m.d > 0;
  blank = false;
  SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const bool opaqueCopy = opaque && solid;
  if (overBlack) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureColorMod(t, u8(tint.r * a), u8(tint.g * a), u8(tint.b * a));
  } else {
    SDL_SetTextureBlendMode(t, sdlBlend(mode, opaque && solid));
    SDL_SetTextureAlphaMod(t, a8);
    SDL_SetTextureColorMod(t, u8(tint.r), u8(tint.g), u8(tint.b));
  }
  ++drawn;
  if (axisAligned) {
    // Axis-aligned: whole pixels, so unscaled pictures take SDL's plain blit path.
    SDL_Rect dst = placed(m, l);
    if (dst.w <= 0 || dst.h <= 0) return;
    const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    if (shape && shape->uniform) {
      // One colour: a fill costs a fraction of a stretched copy (full-screen dim layers).
      const float k = a * float(shape->colour >> 24) / 255.0f;
      const Uint8 ka = u8(k);
      if (ka > 0)
        fill(dst,
             {u8(tint.r * float((shape->colour >> 16) & 0xFF) / 255.0f),
              u8(tint.g * float((shape->colour >> 8) & 0xFF) / 255.0f),
              u8(tint.b * float(shape->colour & 0xFF) / 255.0f), ka},
             mode);
      return;
    }
    if (shape) keepOwnSize(dst, *shape);
    const bool ownSize = !flip && shape && dst.w == shape->pw && dst.h == shape->ph;
    if (overBlack && ownSize && darkenedCopy(t, dst, tint, a)) {
      return;
    } else if (ownSize && !overBlack && !opaqueCopy && mode == BlendMode::normal &&
               !(shape->hole.w > 0 && shape->hole.h > 0) && blendedCopy(t, dst)) {
      return;
    } else if (flip) {
      SDL_RenderCopyEx(r, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
    } else if (shape && shape->hole.w > 0 && shape->hole.h > 0) {
      // A frame: its empty middle is not blended, only the four bands around it.
      const SDL_Rect& h = shape->hole;
      const double sx = double(dst.w) / shape->pw, sy = double(dst.h) / shape->ph;
      const int sxs[4] = {0, h.x, h.x + h.w, shape->pw}, sys[4] = {0, h.y, h.y + h.h, shape->ph};
      int dxs[4], dys[4];
      for (int i = 0; i < 4; ++i) {
        dxs[i] = dst.x + int(std::lround(sxs[i] * sx));
        dys[i] = dst.y + int(std::lround(sys[i] * sy));
      }
      auto band = [&](int c0, int c1, int r0, int r1) {
        const SDL_Rect src{sxs[c0], sys[r0], sxs[c1] - sxs[c0], sys[r1] - sys[r0]};
        const SDL_Rect to{dxs[c0], dys[r0], dxs[c1] - dxs[c0], dys[r1] - dys[r0]};
        if (src.w > 0 && src.h > 0 && to.w > 0 && to.h > 0) SDL_RenderCopy(r, t, &src, &to);
      };
      band(0, 3, 0, 1);  // top
      band(0, 1, 1, 2);  // left
      band(2, 3, 1, 2);  // right
      band(0, 3, 2, 3);  // bottom
    } else if (SDL_Texture* scaled =
                   pic && (dst.w != shape->pw || dst.h != shape->ph) ? scaledCopy(t, *pic, dst.w, dst.h) : nullptr) {
      SDL_RenderCopy(r, scaled, nullptr, &dst);
    } else if (!(smooth && !overBlack && mode == BlendMode::normal && stretchedCopy(t, dst))) {
      SDL_RenderCopy(r, t, nullptr, &dst);
    }
    return;
  }
  // Rotated: size from the transform's column lengths, turned about the rectangle's centre.
  const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  const double det = m.a * m.d - m.b * m.c;
  const double angle = std::atan2(m.b, m.a) * 180.0 / kPi;
  const Point c = m.apply((l.xMin + l.xMax) / 2, (l.yMin + l.yMax) / 2);
  const double w = (l.xMax - l.xMin) * sx, h = (l.yMax - l.yMin) * sy;
  if (turned(t, m, l)) return;
  const SDL_FRect dst{float(c.x - w / 2), float(c.y - h / 2), float(w), float(h)};
  SDL_RenderCopyExF(r, t, nullptr, &dst, angle, nullptr, det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

bool DrawContext::readable(SDL_Texture* t, TurnLook& look, int& tw, int& th) const {
  if (!softwareScreen()) return false;
  Uint32 format = 0;
  int access = 0;
  SDL_BlendMode blend;
  if (SDL_QueryTexture(t, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING || SDL_GetTextureBlendMode(t, &blend) != 0 ||
      (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_NONE))
    return false;
  look.blend = blend == SDL_BLENDMODE_BLEND;
  SDL_GetTextureAlphaMod(t, &look.alphaMod);
  SDL_GetTextureColorMod(t, &look.r, &look.g, &look.b);
  return true;
}

template <class Draw>
bool DrawContext::withTexels(SDL_Texture* t, const Draw& draw) {
  void* pixels = nullptr;
  int pitch = 0;
  SDL_RenderFlush(r);  // what is queued lands first
  if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
  draw(static_cast<const Uint32*>(pixels), pitch / 4);
  SDL_UnlockTexture(t);
  return true;
}

bool DrawContext::turned(SDL_Texture* t, const Affine& m, const Bounds& l) {
  // Unfiltered, SDL's own sampling positions are kept (a hard edge would land a pixel apart).
  TurnLook look;
  int tw = 0, th = 0;
  const double lw = l.xMax - l.xMin, lh = l.yMax - l.yMin;
  if (!smooth || lw <= 0 || lh <= 0 || std::abs(m.a * m.d - m.b * m.c) < 1e-12 || !readable(t, look, tw, th))
    return false;
  // Blended even when solid: the soft edge of the turned rectangle lies over what is below.
  look.blend = true;
  // A pixel's centre taken back into the picture's own rectangle, then to its texels.
  const Affine i = m.inverse();
  const double kx = tw / lw, ky = th / lh;
  TurnMap map;
  map.ux = kx * i.a;
  map.uy = kx * i.c;
  map.u0 = kx * (0.5 * (i.a + i.c) + i.tx - l.xMin) - 0.5;
  map.vx = ky * i.b;
  map.vy = ky * i.d;
  map.v0 = ky * (0.5 * (i.b + i.d) + i.ty - l.yMin) - 0.5;
  // Only the rows and columns the picture covers: its box, with the half texel its filtered
  // edge reaches beyond it (up to √½ of a texel across the screen's axes when turned).
  const Bounds box = pixelBox(m, l);
  const int margin =
      int(std::ceil(0.75 * std::max(std::hypot(m.a, m.b) * lw / tw, std::hypot(m.c, m.d) * lh / th))) + 1;
  const int x0 = int(std::floor(box.xMin)) - margin, y0 = int(std::floor(box.yMin)) - margin;
  const SDL_Rect reach{x0, y0, int(std::ceil(box.xMax)) + margin - x0, int(std::ceil(box.yMax)) + margin - y0};
  SDL_Rect area;
  if (!SDL_IntersectRect(&clip, &reach, &area)) return true;
  return withTexels(
      t, [&](const Uint32* texels, int pitch) { turnOnto(surface, area, texels, pitch, tw, th, map, look); });
}

bool DrawContext::blendedCopy(SDL_Texture* t, const SDL_Rect& dst) {
  SDL_Rect d;
  if (!softwareScreen() || !SDL_IntersectRect(&dst, &clip, &d)) return false;
  TurnLook look;
  int tw = 0, th = 0;
  if (!readable(t, look, tw, th) || !look.blend) return false;
  return withTexels(t, [&](const Uint32* texels, int pitch) {
    for (int y = d.y; y < d.y + d.h; ++y)
      blendPictureRow(
          texels + size_t(y - dst.y) * size_t(pitch) + (d.x - dst.x),
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + size_t(y) * surface->pitch) + d.x, d.w,
          look);
  });
}

bool DrawContext::stretchedCopy(SDL_Texture* t, const SDL_Rect& dst) {
  // SDL stretches a blended picture into a surface it makes for each draw, then blends that
  // onto the screen: the same stretch, a row at a time, each row blended as it is made.
  if (!stretch || !softwareScreen()) return false;
  TurnLook look;
  int tw = 0, th = 0;
  if (!readable(t, look, tw, th) || (tw == dst.w && th == dst.h)) return false;
  // Copied rather than blended: only an opaque picture without modulation, whose stretched
  // pixels are all solid, so that blending them is copying them.
  if (!look.blend && !look.plain()) return false;
  const SDL_Rect screen{0, 0, surface->w, surface->h};
  SDL_Rect shown;  // the clip as SDL keeps it on the screen
  if (!SDL_IntersectRect(&clip, &screen, &shown)) return false;
  SDL_Rect from{0, 0, tw, th};        // texels stretched
  SDL_Rect size{0, 0, dst.w, dst.h};  // to this size
  SDL_Rect part, at;                  // the part of that blended, and where on the screen
  if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > surface->w || dst.y + dst.h > surface->h) {
    // Over the screen's edge: stretched whole, then what the clip shows of it.
    if (!SDL_IntersectRect(&dst, &shown, &at)) return false;
    part = {at.x - dst.x, at.y - dst.y, at.w, at.h};
  } else {
    // Cut by the clip, SDL stretches the texels left, rounded, to what is left on the screen.
    const double kw = double(dst.w) / tw, kh = double(dst.h) / th;
    double dx0 = dst.x - shown.x, dx1 = dx0 + dst.w, dy0 = dst.y - shown.y, dy1 = dy0 + dst.h;
    double sx0 = 0, sx1 = tw, sy0 = 0, sy1 = th;
    if (dx0 < 0) sx0 -= dx0 / kw, dx0 = 0;
    if (dx1 > shown.w) sx1 -= (dx1 - shown.w) / kw, dx1 = shown.w;
    if (dy0 < 0) sy0 -= dy0 / kh, dy0 = 0;
    if (dy1 > shown.h) sy1 -= (dy1 - shown.h) / kh, dy1 = shown.h;
    const auto whole = [](double v) { return int(std::round(v)); };
    from = {whole(sx0), whole(sy0), whole(sx1 - sx0), whole(sy1 - sy0)};
    at = {whole(dx0 + shown.x), whole(dy0 + shown.y), whole(dx1 - dx0), whole(dy1 - dy0)};
    const SDL_Rect texels{0, 0, tw, th};
    if (!SDL_IntersectRect(&texels, &from, &from) || !SDL_IntersectRect(&shown, &at, &at)) return false;
    size = {0, 0, at.w, at.h};
    part = size;
  }
  return withTexels(t, [&](const Uint32* texels, int pitch) {
    const Texels source{texels + size_t(from.y) * size_t(pitch) + from.x, pitch, from.w, from.h};
    stretchOnto(source, size.w, size.h, {part.x, part.y, at.w, at.h}, static_cast<Uint32*>(surface->pixels),
                surface->pitch / 4, at.x, at.y, look, *stretch);
  });
}

bool DrawContext::darkenedCopy(SDL_Texture* t, const SDL_Rect& dst, Color tint, float a) {
  SDL_Rect d;
  if (!softwareScreen() || !SDL_IntersectRect(&dst, &clip, &d)) return false;
  Uint32 format = 0;
  int access = 0;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_QueryTexture(t, &format, &access, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  SDL_RenderFlush(r);  // what is queued lands first
  if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
  // SDL's colour-modulated copy: each channel times the factor / 255, alpha kept.
  const unsigned k[3] = {u8(tint.b * a), u8(tint.g * a), u8(tint.r * a)};
  for (int y = d.y; y < d.y + d.h; ++y) {
    const auto* from =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + size_t(y - dst.y) * pitch) + (d.x - dst.x);
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + size_t(y) * surface->pitch) + d.x;
    modulateRow(from, to, d.w, k);
  }
  SDL_UnlockTexture(t);
  return true;
}

SDL_Texture* DrawContext::scaledCopy(SDL_Texture* t, Picture& pic, int w, int h) {
  constexpr int kMaxPixels = 512 * 512;
  constexpr size_t kSizesKept = 4;
  if (!assets || w * h > kMaxPixels) return nullptr;
  auto& list = pic.scaled;
  auto it = std::find_if(list.begin(), list.end(), [&](const ScaledCopy& c) { return c.w == w && c.h == h; });
  if (it == list.end()) {  // the first time at this size: remembered, drawn as usual
    if (list.size() == kSizesKept) {
      assets->release(list.front().tex, list.front().generation);
      list.erase(list.begin());
    }
    list.push_back({nullptr, 0, w, h, frame});
    return nullptr;
  }
  // Two copies of a picture growing in together ask each size twice in one frame.
  if (!it->tex && frame != 0 && it->frame == frame) return nullptr;
  ScaledCopy& sc = *it;
  SDL_BlendMode blend;
  Uint8 am, cr, cg, cb;
  SDL_GetTextureBlendMode(t, &blend);
  SDL_GetTextureAlphaMod(t, &am);
  SDL_GetTextureColorMod(t, &cr, &cg, &cb);
  if (!sc.tex || sc.generation != assets->generation()) {
    assets->release(sc.tex, sc.generation);
    sc.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    sc.generation = assets->generation();
    if (!sc.tex) return nullptr;
    // The stretch as the scaled draw would make it, colours and alpha as they are.
    SDL_Texture* old = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, sc.tex);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_SetRenderTarget(r, old);
    popClip(clip);
    SDL_SetTextureBlendMode(t, blend);
    SDL_SetTextureAlphaMod(t, am);
    SDL_SetTextureColorMod(t, cr, cg, cb);
  }
  SDL_SetTextureBlendMode(sc.tex, blend);
  SDL_SetTextureAlphaMod(sc.tex, am);
  SDL_SetTextureColorMod(sc.tex, cr, cg, cb);
  return sc.tex;
}

void DrawContext::geometry(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx, BlendMode mode, bool blend) {
  blank = false;
  if (shapesOnPixels(mode)) {
    SDL_RenderFlush(r);  // what is queued lands first
    trianglesOnto(surface, clip, v, idx, mode == BlendMode::add ? Ink::add : blend ? Ink::blend : Ink::copy);
    return;
  }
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
    fill(dst, {u8(c.r), u8(c.g), u8(c.b), a8}, mode);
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
  px_.clear();
  for (const auto& p : pts) px_.push_back(m.apply(p.x, p.y));
  fringeVerts_.clear();
  fringeIdx_.clear();
  const std::vector<Point>* body = &px_;
  if (smooth) {
    softEdge(px_, 1, 0.5, col, in_);
    body = &in_;
  }
  verts_.clear();
  idx_.clear();
  for (const auto& q : *body) verts_.push_back({{float(q.x), float(q.y)}, col, {0, 0}});
  for (int i = 1; i + 1 < int(pts.size()); ++i) idx_.insert(idx_.end(), {0, i, i + 1});
  geometry(verts_, idx_, mode, col.a != 255);
  drawFringe(mode);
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
  const int n = int(outer.size());
  px_.clear();
  px2_.clear();
  for (int i = 0; i < n; ++i) {
    px_.push_back(m.apply(outer[i].x, outer[i].y));
    px2_.push_back(m.apply(inner[i].x, inner[i].y));
  }
  fringeVerts_.clear();
  fringeIdx_.clear();
  const std::vector<Point>*o = &px_, *in = &px2_;
  if (smooth) {
    // Both edges soft; a band thinner than a pixel keeps a solid core of zero width.
    double thin = 0.5;
    for (int i = 0; i < n; ++i) thin = std::min(thin, std::hypot(px_[i].x - px2_[i].x, px_[i].y - px2_[i].y) / 2);
    softEdge(px_, 1, thin, col, in_);
    softEdge(px2_, -1, thin, col, in2_);
    o = &in_;
    in = &in2_;
  }
  verts_.clear();
  idx_.clear();
  for (int i = 0; i < n; ++i) {
    verts_.push_back({{float((*o)[i].x), float((*o)[i].y)}, col, {0, 0}});
    verts_.push_back({{float((*in)[i].x), float((*in)[i].y)}, col, {0, 0}});
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * j, i1 = 2 * j + 1;
    idx_.insert(idx_.end(), {o0, o1, i0, i0, o1, i1});
  }
  geometry(verts_, idx_, mode, col.a != 255);
  drawFringe(mode);
}

void DrawContext::polyline(const Affine& m, const std::vector<Point>& pts, double w, Color c, float alpha,
                           BlendMode mode) {
  const float a = alpha * c.a;
  if (a <= 0.002f || pts.size() < 2 || w <= 0) {
    ++skipped;
    return;
  }
  ++drawn;
  if (smooth) {
    smoothPolyline(m, pts, w, c, a, mode);
    return;
  }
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

void DrawContext::polyline(ShapePicture& sp, const Affine& m, const Bounds& l, const std::vector<Point>& pts, double w,
                           Color c, float alpha, BlendMode mode) {
  constexpr int kMaxPixels = 1024 * 600;
  const float a = alpha * c.a;
  // Whole pixels of the translation only move the picture; the rest decides how it looks.
  const double ox = std::floor(m.tx), oy = std::floor(m.ty);
  uint64_t key = 0;
  for (double v : {m.a, m.b, m.c, m.d, m.tx - ox, m.ty - oy, w, double(c.r), double(c.g), double(c.b), double(a)})
    mix(key, v);
  mix(key, uint64_t(smooth) | uint64_t(viewW) << 1 | uint64_t(viewH) << 20);
  for (const auto& p : pts) {
    mix(key, p.x);
    mix(key, p.y);
  }
  const Bounds box = pixelBox(m, l);
  const int x0 = int(std::floor(box.xMin)) - 2, y0 = int(std::floor(box.yMin)) - 2;
  const int pw = int(std::ceil(box.xMax)) + 2 - x0, ph = int(std::ceil(box.yMax)) + 2 - y0;
  // Drawn straight onto the screen's pixels, a line costs less than copying its picture would.
  const bool keep = assets && mode == BlendMode::normal && a > 0.002f && pw * ph <= kMaxPixels && !linesOnPixels(mode);
  if (!keep || key != sp.key || (sp.tex && sp.generation != assets->generation())) {
    // A look seen for the first time is drawn as usual; the picture is made when it repeats.
    if (assets) assets->release(sp.tex, sp.generation);
    sp.key = key;
    polyline(m, pts, w, c, alpha, mode);
    return;
  }
  if (!sp.tex) {
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
    if (!target) {
      polyline(m, pts, w, c, alpha, mode);
      return;
    }
    SDL_Texture* old = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, target);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    DrawContext sub;
    sub.r = r;
    sub.assets = assets;
    sub.viewW = pw;
    sub.viewH = ph;
    sub.clip = {0, 0, pw, ph};
    sub.smooth = smooth;
    sub.polyline(Affine{1, 0, 0, 1, -double(x0), -double(y0)} * m, pts, w, c, alpha, mode);
    std::vector<Uint32> px(size_t(pw) * ph);
    const bool read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), pw * 4) == 0;
    SDL_SetRenderTarget(r, old);
    popClip(clip);
    SDL_DestroyTexture(target);
    // Blended over clear, the colours came out multiplied by their alpha: made straight again.
    for (Uint32& q : px) {
      const unsigned qa = q >> 24;
      if (qa == 0 || qa == 255) continue;
      const unsigned qr = std::min(255u, ((q >> 16) & 0xFF) * 255 / qa);
      const unsigned qg = std::min(255u, ((q >> 8) & 0xFF) * 255 / qa);
      const unsigned qb = std::min(255u, (q & 0xFF) * 255 / qa);
      q = qa << 24 | qr << 16 | qg << 8 | qb;
    }
    if (read) sp.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pw, ph);
    if (sp.tex && SDL_UpdateTexture(sp.tex, nullptr, px.data(), pw * 4) != 0) {
      SDL_DestroyTexture(sp.tex);
      sp.tex = nullptr;
    }
    if (!sp.tex) {
      sp.key = 0;
      polyline(m, pts, w, c, alpha, mode);
      return;
    }
    sp.generation = assets->generation();
    sp.dx = x0 - int(ox);
    sp.dy = y0 - int(oy);
    sp.w = pw;
    sp.h = ph;
  }
  ++drawn;
  blank = false;
  SDL_SetTextureBlendMode(sp.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(sp.tex, 255);
  SDL_SetTextureColorMod(sp.tex, 255, 255, 255);
  const SDL_Rect dst{int(ox) + sp.dx, int(oy) + sp.dy, sp.w, sp.h};
  SDL_RenderCopy(r, sp.tex, nullptr, &dst);
}

void DrawContext::softEdge(const std::vector<Point>& p, int side, double maxInset, SDL_Color col,
                           std::vector<Point>& inset) {
  const int n = int(p.size());
  inset = p;
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const Point &a = p[i], &b = p[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::abs(area) < 1e-6) return;  // no inside to fade from (a ring's hole closed up)
  const double turn = (area > 0 ? 1.0 : -1.0) * side;
  auto normal = [&](const Point& a, const Point& b, Point& out) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len < 1e-6) return false;
    out = {turn * dy / len, -turn * dx / len};
    return true;
  };
  const double h = std::clamp(maxInset, 0.0, 0.5);
  const int base = int(fringeVerts_.size());
  SDL_Color clear = col;
  clear.a = 0;
  for (int i = 0; i < n; ++i) {
    // Normals of the nearest edges of non-zero length on either side (corners repeat points).
    Point n1{0, 0}, n2{0, 0};
    bool has1 = false, has2 = false;
    for (int k = 1; k < n && !has1; ++k) has1 = normal(p[(i - k + n) % n], p[i], n1);
    for (int k = 1; k < n && !has2; ++k) has2 = normal(p[i], p[(i + k) % n], n2);
    if (!has1) n1 = n2;
    if (!has2) n2 = n1;
    Point nv{n1.x + n2.x, n1.y + n2.y};
    double len = std::hypot(nv.x, nv.y);
    if (len < 1e-6) {
      nv = n1;
      len = 1;
    }
    nv = {nv.x / len, nv.y / len};
    // Miter: keeps the band one pixel wide across the edges; capped for sharp corners.
    const double miter = 1.0 / std::max(0.25, nv.x * n1.x + nv.y * n1.y);
    inset[i] = {p[i].x - nv.x * h * miter, p[i].y - nv.y * h * miter};
    const Point out{p[i].x + nv.x * (1 - h) * miter, p[i].y + nv.y * (1 - h) * miter};
    fringeVerts_.push_back({{float(inset[i].x), float(inset[i].y)}, col, {0, 0}});
    fringeVerts_.push_back({{float(out.x), float(out.y)}, clear, {0, 0}});
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const int a0 = base + 2 * i, a1 = base + 2 * i + 1, b0 = base + 2 * j, b1 = base + 2 * j + 1;
    fringeIdx_.insert(fringeIdx_.end(), {a0, b0, b1, a0, b1, a1});
  }
}

void DrawContext::drawFringe(BlendMode mode) {
  if (fringeIdx_.empty()) return;
  blank = false;
  if (shapesOnPixels(mode)) {
    SDL_RenderFlush(r);
    trianglesOnto(surface, clip, fringeVerts_, fringeIdx_, mode == BlendMode::add ? Ink::add : Ink::blend);
    fringeVerts_.clear();
    fringeIdx_.clear();
    return;
  }
  // Always blended; never two triangles of one band in a row, or SDL may fill the band flat.
  SDL_SetRenderDrawBlendMode(r, sdlBlend(mode, false));
  reordered_.clear();
  const size_t tris = fringeIdx_.size() / 3;
  for (size_t pass = 0; pass < 2; ++pass)
    for (size_t t = pass; t < tris; t += 2)
      reordered_.insert(reordered_.end(), {fringeIdx_[3 * t], fringeIdx_[3 * t + 1], fringeIdx_[3 * t + 2]});
  SDL_RenderGeometry(r, nullptr, fringeVerts_.data(), int(fringeVerts_.size()), reordered_.data(),
                     int(reordered_.size()));
  fringeVerts_.clear();
  fringeIdx_.clear();
}

void DrawContext::smoothPolyline(const Affine& m, const std::vector<Point>& pts, double w, Color c, float a,
                                 BlendMode mode) {
  // In pixels: a solid core half a pixel narrower on each side and a one-pixel fade around it.
  const double hw = w / 2 * std::sqrt(std::abs(m.a * m.d - m.b * m.c));
  float core = a;
  if (hw < 0.5) core = float(a * 2 * hw);  // hairline: coverage in the alpha
  const double hb = std::max(0.0, hw - 0.5), ho = std::max(hw, 0.5) + 0.5;
  const SDL_Color col{u8(c.r), u8(c.g), u8(c.b), u8(core)};
  SDL_Color clear = col;
  clear.a = 0;
  verts_.clear();
  idx_.clear();
  fringeVerts_.clear();
  fringeIdx_.clear();
  auto add = [](std::vector<SDL_Vertex>& v, Point p, SDL_Color k) {
    v.push_back({{float(p.x), float(p.y)}, k, {0, 0}});
    return int(v.size()) - 1;
  };
  px_.clear();
  for (const auto& p : pts) px_.push_back(m.apply(p.x, p.y));
  if (softLines(mode)) {
    SDL_RenderFlush(r);  // what is queued lands first
    blank = false;
    softLineOnto(surface, clip, px_, {hb, ho, col.r, col.g, col.b, col.a});
    return;
  }
  for (size_t i = 0; i + 1 < px_.size(); ++i) {
    const Point p0 = px_[i], p1 = px_[i + 1];
    const double dx = p1.x - p0.x, dy = p1.y - p0.y, len = std::hypot(dx, dy);
    if (len < 1e-9) continue;
    const double nx = -dy / len, ny = dx / len;
    auto at = [&](Point p, double d) { return Point{p.x + nx * d, p.y + ny * d}; };
    if (hb > 0) {
      const int v0 = add(verts_, at(p0, hb), col), v1 = add(verts_, at(p1, hb), col);
      const int v2 = add(verts_, at(p1, -hb), col), v3 = add(verts_, at(p0, -hb), col);
      idx_.insert(idx_.end(), {v0, v1, v2, v0, v2, v3});
    }
    for (const double s : {1.0, -1.0}) {
      const int f0 = add(fringeVerts_, at(p0, s * hb), col), f1 = add(fringeVerts_, at(p1, s * hb), col);
      const int f2 = add(fringeVerts_, at(p1, s * ho), clear), f3 = add(fringeVerts_, at(p0, s * ho), clear);
      fringeIdx_.insert(fringeIdx_.end(), {f0, f1, f2, f0, f2, f3});
    }
  }
  // Round joints so that thick lines have no notches where segments meet.
  if (hb > 1) {
    const int seg = 8;
    for (size_t i = 1; i + 1 < px_.size(); ++i) {
      const int centre = add(verts_, px_[i], col);
      int first = -1, prev = -1;
      for (int k = 0; k < seg; ++k) {
        const double t = 2 * kPi * k / seg;
        const int v = add(verts_, {px_[i].x + hb * std::cos(t), px_[i].y + hb * std::sin(t)}, col);
        if (prev >= 0)
          idx_.insert(idx_.end(), {centre, prev, v});
        else
          first = v;
        prev = v;
      }
      idx_.insert(idx_.end(), {centre, prev, first});
    }
  }
  if (!idx_.empty()) geometry(verts_, idx_, mode, col.a != 255);
  drawFringe(mode);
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
