/*
 * Holds a text's string, font and layout settings and turns them into a texture on demand. Setters
 * only record the change; measuring and drawing go through measure(), which has the assets lay the
 * text out into the cache. The destructor gives that texture back to the assets.
 */
#include "engine/text.h"

#include "engine/internal/assets.h"
#include "engine/internal/draw_context.h"

namespace eng {

Text::Text(std::shared_ptr<detail::Assets> assets, const TextDef& def)
    : text_(def.text),
      font_(def.font),
      size_(def.fontSize),
      align_(def.align),
      wrap_(def.width),
      cache_(std::make_unique<detail::TextCache>()) {
  assets_ = std::move(assets);
  x = def.x;
  y = def.y;
  fill_ = def.color;
}

Text::~Text() {
  if (assets_) assets_->release(cache_->tex, cache_->generation);
}

// Setters only mark the text dirty: it is laid out again when next measured or drawn.
void Text::setText(const std::string& s) {
  if (s != text_) {
    text_ = s;
    dirty_ = true;
  }
}
void Text::setFont(const std::string& f) {
  if (f != font_) {
    font_ = f;
    dirty_ = true;
  }
}
void Text::setFontSize(double s) {
  s = s < 0 ? 0 : s;
  if (s != size_) {
    size_ = s;
    dirty_ = true;
  }
}
void Text::setAlign(TextAlign a) {
  if (a != align_) {
    align_ = a;
    dirty_ = true;
  }
}
void Text::setWrapWidth(double w) {
  w = w < 0 ? 0 : w;
  if (w != wrap_) {
    wrap_ = w;
    dirty_ = true;
  }
}

void Text::measure() const {
  // A change of the assets' generation forces a new layout even when no setter was called.
  if (!assets_ || (!dirty_ && cache_->generation == assets_->generation())) return;
  assets_->layoutText(*cache_, text_, font_, size_, align_, wrap_);
  dirty_ = false;
}

bool Text::usesAskedFont() const {
  measure();
  return cache_->fontFound;
}

double Text::width() const {
  if (wrap_ > 0) return wrap_;  // a wrapped text is a box of its wrap width
  measure();
  return cache_->w;
}

double Text::height() const {
  measure();
  return cache_->h;
}

void Text::setWidth(double w) {
  // width() leaves xScale out, so the quotient is the whole new scale: a text 80 wide set to 120
  // gets 1.5. At width 0 the scale stays as it was.
  const double cur = width();
  if (cur > 0) xScale = w / cur;
}

void Text::setHeight(double h) {
  const double cur = height();
  if (cur > 0) yScale = h / cur;
}

void Text::drawState(uint64_t& h) const {
  commonDrawState(h, true);
  detail::mix(h, text_);
  detail::mix(h, font_);
  for (double v : {size_, wrap_, double(int(align_))}) detail::mix(h, v);
}

void Text::drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const {
  measure();
  if (!cache_->tex) return;
  Bounds b = localBounds();
  if (wrap_ > 0) {  // lines are aligned inside the box
    const double slack = wrap_ - cache_->w;
    const double dx = align_ == TextAlign::center ? slack / 2 : align_ == TextAlign::right ? slack : 0;
    b.xMin += dx;
    b.xMax = b.xMin + cache_->w;
  }
  ctx.texture(cache_->tex, m, b, fill_, alpha, blendMode, false);
}

}  // namespace eng
