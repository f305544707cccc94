// Groups hold children drawn in order (the last on top); containers also clip them.
#pragma once
#include <memory>
#include <vector>

#include "engine/display_object.h"

namespace eng {

namespace detail {
struct StillCache;
}

/// A node holding children; its own x, y, scale, rotation and alpha apply to all of them.
class Group : public DisplayObject {
public:
  Group() = default;
  ~Group() override;
  ObjectType type() const override { return ObjectType::group; }

  /// Engine internals (scene views): while the group draws first on a frame at full alpha and
  /// nothing in it changes, it is drawn once into a texture and that is copied instead.
  bool cacheWhenStill = false;

  /// Adds obj on top (drawn last). An object in another group moves here; removed objects are refused.
  void insert(const ObjRef& obj);
  /// Adds obj at index (0 = bottom; clamped to 0..numChildren()).
  void insert(int index, const ObjRef& obj);
  int numChildren() const { return int(children_.size()); }
  /// Child at index 0..numChildren()-1 (0 = bottom), or nullptr.
  ObjRef child(int index) const;
  /// Index of obj among the children, or -1.
  int indexOf(const DisplayObject* obj) const;
  /// Removes the child at index (it becomes removed, like removeSelf()).
  void remove(int index);
  /// Removes every child.
  void removeAll();
  const std::vector<ObjRef>& children() const { return children_; }

  /// First descendant with that name, searched from the top of the drawing order down.
  ObjRef findByName(const std::string& name, bool onlyShown = false) const;

  double width() const override { return localBounds().width(); }
  double height() const override { return localBounds().height(); }
  void setWidth(double w) override;
  void setHeight(double h) override;
  Bounds localBounds() const override;
  bool hitLocal(double, double) const override { return false; }
  void drawState(uint64_t& h) const override;

protected:
  void drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const override;
  void drawChildren(detail::DrawContext& ctx, const Affine& m, float alpha) const;

private:
  friend class DisplayObject;
  void detach(DisplayObject* obj);
  bool drawCached(detail::DrawContext& ctx, const Affine& m, float alpha) const;
  std::vector<ObjRef> children_;
  mutable std::shared_ptr<detail::StillCache> still_;
};

/// A group that clips its children to a width × height rectangle placed by its anchors
/// (default anchors 0.5: a child at (0, 0) sits at the container's centre).
class Container : public Group {
public:
  Container(double w, double h) : w_(w), h_(h) {}
  ObjectType type() const override { return ObjectType::container; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override { w_ = w < 0 ? 0 : w; }
  void setHeight(double h) override { h_ = h < 0 ? 0 : h; }
  /// The clip rectangle in the container's units.
  Bounds localBounds() const override { return anchoredRect(w_, h_); }
  bool hitLocal(double lx, double ly) const override { return localBounds().contains(lx, ly); }

protected:
  void drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const override;

private:
  double w_, h_;
};

}  // namespace eng
