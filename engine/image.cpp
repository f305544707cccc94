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
  // As drawUnmasked and DrawContext::texture copy it without blending.
  if (!pic_ || pic_->file.empty() || !pic_->opaque || !pic_->tex || !ctx.assets ||
      pic_->generation != ctx.assets->generation() || w_ <= 0 || h_ <= 0 || blendMode != BlendMode::normal ||
      !detail::DrawContext::solid(alpha * fill_.a) || std::abs(m.b) >= 1e-9 || std::abs(m.c) >= 1e-9)
    return false;
  SDL_Rect d = detail::DrawContext::placed(m, localBounds());
  if (!pic_->shape.uniform) detail::DrawContext::keepOwnSize(d, pic_->shape);
  if (d.w <= 0 || d.h <= 0) return false;
  out = {double(d.x), double(d.y), double(d.x + d.w), double(d.y + d.h)};
  return true;
}

}  // namespace eng
