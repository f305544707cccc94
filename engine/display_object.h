// The base of every node of the display tree: transform, appearance, bounds,
// touch listeners and a small bag of game fields.
//
// Objects are held by std::shared_ptr and owned by their parent group. A removed
// object (removeSelf, or an ancestor removed) is gone for good: it is no longer
// drawn, hit or tweened, and every listener bound to it stops firing, even if
// someone still holds a reference to it.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base_dir.h"
#include "engine/handle.h"
#include "engine/touch.h"

namespace eng {

class DisplayObject;
class Group;
using ObjRef = std::shared_ptr<DisplayObject>;
using WeakObj = std::weak_ptr<DisplayObject>;
using GroupRef = std::shared_ptr<Group>;

namespace detail {
struct DrawContext;
struct MaskData;
class Assets;
class Occlusion;
}  // namespace detail

/// A colour with components from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

/// A point in some coordinate space.
struct Point {
  double x = 0, y = 0;
};

/// An axis-aligned rectangle; empty when xMax < xMin.
struct Bounds {
  double xMin = 0, yMin = 0, xMax = -1, yMax = -1;
  bool empty() const { return xMax < xMin || yMax < yMin; }
  double width() const { return empty() ? 0 : xMax - xMin; }
  double height() const { return empty() ? 0 : yMax - yMin; }
  bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
  /// Smallest rectangle holding both (an empty side is ignored).
  Bounds united(const Bounds& o) const;
};

/// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  /// this ∘ o: applies o first, then this.
  Affine operator*(const Affine& o) const;
  Affine inverse() const;
  /// Translation, then rotation (degrees), then scale, as a display object places its content.
  static Affine place(double x, double y, double rotationDeg, double sx, double sy);
};

/// How an object is composed over what is below it.
enum class BlendMode { normal, add };

/// Kind of a display object, for dumps and checks.
enum class ObjectType { group, container, image, text, rect, roundedRect, line, circle };
/// "group", "container", "image", "text", "rect", "roundedRect", "line" or "circle".
const char* typeName(ObjectType t);

/// Touch listener: returns true when it consumed the event (no object below gets it).
using TouchListener = std::function<bool(TouchEvent&)>;
/// Tap listener: returns true when it consumed the tap.
using TapListener = std::function<bool(TapEvent&)>;

/// Base of all display objects. Positions are in the parent's units; rotation in degrees.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  std::string name;     ///< name used by scripts and tests (`spinButton`, `alert:OK`, ...)
  double x = 0, y = 0;  ///< position of the anchor point in the parent
  double xScale = 1, yScale = 1;
  double rotation = 0;  ///< degrees, clockwise on screen
  double alpha = 1;     ///< 0 (transparent) .. 1
  bool isVisible = true;
  double anchorX = 0.5, anchorY = 0.5;  ///< anchor within the object's own size (groups ignore it)
  BlendMode blendMode = BlendMode::normal;
  /// Hit even when invisible or at alpha 0 (used by modal blockers).
  bool isHitTestable = false;

  virtual ObjectType type() const = 0;
  const char* typeName() const { return eng::typeName(type()); }

  /// Own width before scaling, in the object's units (groups: width of their children).
  virtual double width() const;
  /// Own height before scaling.
  virtual double height() const;
  /// Resizes a sized object (image, rect, container...); scales texts, lines and groups.
  virtual void setWidth(double w);
  virtual void setHeight(double h);

  /// Fill colour (tint of images and texts, fill of shapes). Default white.
  void setFillColor(Color c) { fill_ = c; }
  void setFillColor(float r, float g, float b, float a = 1) { fill_ = {r, g, b, a}; }
  Color fillColor() const { return fill_; }
  /// Outline of shapes (rects, rounded rects, circles) and colour of lines.
  void setStrokeColor(Color c) { stroke_ = c; }
  void setStrokeColor(float r, float g, float b, float a = 1) { stroke_ = {r, g, b, a}; }
  Color strokeColor() const { return stroke_; }
  double strokeWidth = 0;  ///< outline width in the object's units; 0 = none

  /// Detaches from the parent and marks this object and its subtree removed.
  void removeSelf();
  /// True once removed (itself or through an ancestor).
  bool isRemoved() const { return removed_; }
  /// The owning group, or nullptr (the root, or removed).
  Group* parent() const { return parent_; }

  /// Own extent before this object's transform (anchors applied); empty for empty groups.
  virtual Bounds localBounds() const;
  /// Bounds in content units, through every transform up to the stage.
  Bounds contentBounds() const;
  /// Transform from this object's units to content units.
  Affine contentTransform() const;
  Point localToContent(double lx, double ly) const;
  Point contentToLocal(double cx, double cy) const;
  /// Visible in the tree: this object and every ancestor visible, not removed, alpha > 0.
  bool isShownOnScreen() const;

  /// Moves to the top (drawn last) / bottom of its parent.
  void toFront();
  void toBack();
  void translate(double dx, double dy) {
    x += dx;
    y += dy;
  }
  void scale(double sx, double sy) {
    xScale *= sx;
    yScale *= sy;
  }
  void rotate(double deg) { rotation += deg; }

  /// Uses a picture as alpha mask: its luminance times its alpha lets the object through;
  /// outside the picture nothing shows. The mask is centred at (maskX, maskY) in the
  /// object's units and scaled by maskScaleX/Y. A missing picture hides the object.
  void setMask(const std::string& path, BaseDir base = BaseDir::resources);
  void removeMask();
  bool hasMask() const { return mask_ != nullptr; }
  double maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;

  /// Adds a touch listener (called for touches on this object or, for groups, on their children).
  ListenerHandle addTouchListener(TouchListener fn);
  /// Adds a tap listener.
  ListenerHandle addTapListener(TapListener fn);
  /// Removes a touch or tap listener added to this object (handles belong to their object);
  /// stale handles are ignored.
  void removeListener(ListenerHandle h);
  bool hasTouchListeners() const;
  bool hasTapListeners() const;

  /// Game fields attached to the object (`enabled`, `isFocus`, `touchScale`, counters...).
  void setNumber(const std::string& key, double v) { fields_[key] = v; }
  /// The number stored under key, or def when absent or not a number.
  double number(const std::string& key, double def = 0) const;
  void setFlag(const std::string& key, bool v) { fields_[key] = v; }
  /// The flag stored under key, or def when absent or not a flag.
  bool flag(const std::string& key, bool def = false) const;
  void setString(const std::string& key, std::string v) { fields_[key] = std::move(v); }
  std::string string(const std::string& key, const std::string& def = {}) const;
  bool hasField(const std::string& key) const { return fields_.count(key) != 0; }
  void clearField(const std::string& key) { fields_.erase(key); }
  /// Any other value (created empty on first use).
  std::any& field(const std::string& key) { return fields_[key]; }

  /// Shared reference to this object.
  ObjRef ref() { return shared_from_this(); }

  // --- engine internals -------------------------------------------------
  /// Draws this object (and its subtree) with `m` mapping its units to pixels and the
  /// parent's accumulated alpha; skips invisible objects and applies the mask.
  void draw(detail::DrawContext& ctx, const Affine& m, float alpha) const;
  /// True when the point (in this object's units) is inside its own area.
  virtual bool hitLocal(double lx, double ly) const;
  /// Dispatches to touch/tap listeners, newest first; returns true when one consumed it.
  bool dispatchTouch(TouchEvent& e);
  bool dispatchTap(TapEvent& e);
  /// Transform from this object's units to its parent's.
  Affine localTransform() const { return Affine::place(x, y, rotation, xScale, yScale); }
  /// Folds into h everything that decides how this object (and its subtree) draws, so that
  /// an unchanged hash means an unchanged picture.
  virtual void drawState(uint64_t& h) const;
  /// The pixel rectangle this object paints entirely opaque when drawn under m at alpha (what
  /// was below it there cannot show); false when there is none.
  virtual bool opaqueCover(const detail::DrawContext& ctx, const Affine& m, float alpha, Bounds& out) const;

protected:
  DisplayObject();
  /// The drawing itself, without mask handling.
  virtual void drawUnmasked(detail::DrawContext& ctx, const Affine& m, float alpha) const = 0;
  /// Rectangle of a sized object with its anchors applied.
  Bounds anchoredRect(double w, double h) const;
  void markRemoved();
  /// The part of drawState every object shares (transform, look, mask, bounds unless skipped).
  void commonDrawState(uint64_t& h, bool withBounds) const;

  Color fill_{};
  Color stroke_{};
  std::shared_ptr<detail::Assets> assets_;  ///< pictures and fonts of the owning display

private:
  friend class Group;
  friend class Display;
  friend class detail::Occlusion;
  mutable uint64_t hiddenOn_ = 0;  ///< the frame in which something opaque drawn later hides it
  Group* parent_ = nullptr;
  bool removed_ = false;
  std::shared_ptr<detail::MaskData> mask_;
  struct Listener {
    uint64_t id;
    TouchListener touch;
    TapListener tap;
  };
  std::vector<Listener> listeners_;
  uint64_t nextListener_ = 1;  // listener handles are per object
  std::unordered_map<std::string, std::any> fields_;
};

}  // namespace eng
