// Vector shapes: rectangles, rounded rectangles, circles and polylines.
#pragma once
#include <memory>
#include <vector>

#include "engine/display_object.h"

namespace eng {

namespace detail {
struct ShapePicture;
}

/// A filled rectangle with an optional outline (strokeWidth, strokeColor) drawn inside its edge.
class Rect : public DisplayObject {
public:
  Rect(double w, double h) : w_(w), h_(h) {}
  ObjectType type() const override { return ObjectType::rect; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override { w_ = w < 0 ? 0 : w; }
  void setHeight(double h) override { h_ = h < 0 ? 0 : h; }
  Bounds localBounds() const override { return anchoredRect(w_, h_); }
  bool hitLocal(double lx, double ly) const override { return localBounds().contains(lx, ly); }
  bool opaqueCover(const detail::DrawContext& ctx, const Affine& m, float alpha, Bounds& out) const override;

protected:
  void drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const override;
  double w_, h_;
};

/// A rectangle with rounded corners.
class RoundedRect : public Rect {
public:
  RoundedRect(double w, double h, double radius) : Rect(w, h), cornerRadius(radius) {}
  ObjectType type() const override { return ObjectType::roundedRect; }
  double cornerRadius;
  void drawState(uint64_t& h) const override;

protected:
  void drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const override;
};

/// A filled circle of the given radius with an optional outline.
class Circle : public DisplayObject {
public:
  explicit Circle(double r) : radius(r) {}
  ObjectType type() const override { return ObjectType::circle; }
  double radius;
  double width() const override { return 2 * radius; }
  double height() const override { return 2 * radius; }
  void setWidth(double w) override { radius = w < 0 ? 0 : w / 2; }
  void setHeight(double h) override { radius = h < 0 ? 0 : h / 2; }
  Bounds localBounds() const override { return anchoredRect(2 * radius, 2 * radius); }
  bool hitLocal(double lx, double ly) const override;

protected:
  void drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const override;
};

/// A polyline in strokeColor, strokeWidth wide (default 1). Points are relative to the
/// line's origin (x, y); anchors do not apply.
class Line : public DisplayObject {
public:
  explicit Line(std::vector<Point> pts) : points(std::move(pts)) { strokeWidth = 1; }
  ~Line() override;
  ObjectType type() const override { return ObjectType::line; }
  /// Adds a point at the end.
  void append(double px, double py) { points.push_back({px, py}); }
  std::vector<Point> points;
  double width() const override { return localBounds().width(); }
  double height() const override { return localBounds().height(); }
  Bounds localBounds() const override;
  bool hitLocal(double, double) const override { return false; }
  void drawState(uint64_t& h) const override;

protected:
  void drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const override;

private:
  mutable std::shared_ptr<detail::ShapePicture> picture_;
};

}  // namespace eng
