#include "engine/image.h"

#include <cmath>

#include "engine/internal/assets.h"
#include "engine/internal/draw_context.h"

namespace eng {

Image::Image(std::shared_ptr<detail::Picture> pic, double w, double h) : pic_(std::move(pic)), w_(w), h_(h) {}

bool Image::loaded() const { return pic_ && pic_->loaded; }

const std::string& Image::path() const {
  static const std::string empty;  // immutable
  return pic_ ? pic_->path : empty;
}

const std::string& Image::file() const {
  static const std::string empty;  // immutable
  return pic_ ? pic_->file : empty;
}

double Image::naturalWidth() const { return loaded() ? pic_->pw / pic_->density : 0; }
double Image::naturalHeight() const { return loaded() ? pic_->ph / pic_->density : 0; }

void Image::drawState(uint64_t& h) const {
  commonDrawState(h, true);
  detail::mix(h, uint64_t(reinterpret_cast<uintptr_t>(pic_.get())));
  if (pic_) detail::mix(h, uint64_t(reinterpret_cast<uintptr_t>(pic_->tex)));
}

void Image::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  if (!pic_ || pic_->file.empty() || w_ <= 0 || h_ <= 0) return;  // missing: nothing, size kept
  if (!ctx.assets->ensureTexture(*pic_)) return;
  ctx.texture(pic_->tex, m, localBounds(), fill_, alpha, blendMode, pic_->opaque, pic_.get());
}

bool Image::opaqueCover(const detail::DrawContext& ctx, const Affine& m, float alpha, Bounds& out) const {
  // As drawUnmasked and DrawContext::texture copy it without blending, or, over its solid
  // middle, blend it at full alpha, which replaces what is there.
  if (!pic_ || pic_->file.empty() || !(pic_->opaque || pic_->shape.core.w > 0) || !pic_->tex || !ctx.assets ||
      pic_->generation != ctx.assets->generation() || w_ <= 0 || h_ <= 0 || blendMode != BlendMode::normal ||
      !detail::DrawContext::solid(alpha * fill_.a) || std::abs(m.b) >= 1e-9 || std::abs(m.c) >= 1e-9)
    return false;
  SDL_Rect d = detail::DrawContext::placed(m, localBounds());
  if (!pic_->shape.uniform) detail::DrawContext::keepOwnSize(d, pic_->shape);
  if (d.w <= 0 || d.h <= 0) return false;
  out = {double(d.x), double(d.y), double(d.x + d.w), double(d.y + d.h)};
  if (pic_->opaque) return true;
  // The middle where it lands (mirrored with the picture), two pixels in: stretched, the
  // filtered pixels at its edge mix in the soft edge around it.
  const detail::PictureShape& sh = pic_->shape;
  const SDL_Rect& c = sh.core;
  const double kx = double(d.w) / sh.pw, ky = double(d.h) / sh.ph;
  const int cx = m.a < 0 ? sh.pw - c.x - c.w : c.x, cy = m.d < 0 ? sh.ph - c.y - c.h : c.y;
  out = {std::ceil(d.x + cx * kx) + 2, std::ceil(d.y + cy * ky) + 2, std::floor(d.x + (cx + c.w) * kx) - 2,
         std::floor(d.y + (cy + c.h) * ky) - 2};
  return out.xMax > out.xMin && out.yMax > out.yMin;
}

}  // namespace eng
