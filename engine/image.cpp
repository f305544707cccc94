#include "engine/image.h"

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

}  // namespace eng
