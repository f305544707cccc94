// Pictures loaded from PNG/JPEG files, with "@2x" choice on high-density screens.
#pragma once
#include <memory>
#include <string>

#include "engine/display_object.h"

namespace eng {

namespace detail {
struct Picture;
}

/// A picture drawn stretched to its width × height. A file that cannot be loaded draws
/// nothing but keeps the asked size (or 0 × 0 when no size was asked).
class Image : public DisplayObject {
public:
  Image(std::shared_ptr<detail::Picture> pic, double w, double h);
  ObjectType type() const override { return ObjectType::image; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override { w_ = w < 0 ? 0 : w; }
  void setHeight(double h) override { h_ = h < 0 ? 0 : h; }
  Bounds localBounds() const override { return anchoredRect(w_, h_); }
  bool hitLocal(double lx, double ly) const override { return localBounds().contains(lx, ly); }
  void drawState(uint64_t& h) const override;
  bool opaqueCover(const detail::DrawContext& ctx, const Affine& m, float alpha, Bounds& out) const override;

  /// True when the picture file was found and decoded.
  bool loaded() const;
  /// The path as asked (without "@2x").
  const std::string& path() const;
  /// The file actually used ("...@2x.png" on dense screens when it exists); empty when missing.
  const std::string& file() const;
  /// Natural size of the picture in content units (a "@2x" file counts half), 0 × 0 when missing.
  double naturalWidth() const;
  double naturalHeight() const;

protected:
  void drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const override;

private:
  std::shared_ptr<detail::Picture> pic_;
  double w_, h_;
};

}  // namespace eng
