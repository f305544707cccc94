// What a display object needs while it draws: the renderer, the clip and drawing helpers.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/display.h"
#include "engine/display_object.h"
#include "engine/internal/assets.h"
#include "engine/internal/stretch.h"
#include "engine/internal/turn.h"

namespace eng::detail {

class Occlusion;

struct DrawContext {
  SDL_Renderer* r = nullptr;
  Assets* assets = nullptr;
  int viewW = 0, viewH = 0;   ///< target size in pixels
  SDL_Rect clip{0, 0, 0, 0};  ///< current clip (the whole target when none)
  int drawn = 0, skipped = 0;
  /// Anti-aliasing: shapes get a one-pixel soft edge, scaled or turned pictures are filtered.
  bool smooth = false;
  /// Nothing drawn yet over the opaque black the target was cleared to.
  bool blank = false;
  /// The target's pixels when it is a software surface in ARGB8888 (the screen, not a texture):
  /// translucent fills are blended here directly, faster than SDL's per-pixel loop.
  SDL_Surface* surface = nullptr;
  /// Buffers for pictures stretched onto surface, kept from frame to frame (unset: SDL stretches).
  StretchScratch* stretch = nullptr;
  /// The frame whose occlusion marks apply here (0: none, as in pictures drawn off the screen).
  uint64_t frame = 0;
  /// The screen's occlusion and its count of marks (set with frame): a part of the tree drawn
  /// on its own (a kept still picture) marks what it hides of itself under a new number.
  Occlusion* occlusion = nullptr;
  uint64_t* marks = nullptr;
  /// Benchmarks: draw times per kind of object, when set.
  DrawProfile* profile = nullptr;

  /// Adds a draw's time to the profile under the object's kind and pixel size.
  void note(const DisplayObject& o, const Affine& m, double ms);
  void note(const std::string& what, double ms);

  /// An alpha that rounds to fully solid.
  static bool solid(float a);
  /// Whole pixels of an axis-aligned local rectangle under m, as pictures and fills are placed.
  static SDL_Rect placed(const Affine& m, const Bounds& local);
  /// A picture laid within two pixels of its own size is copied at that size, centred.
  static void keepOwnSize(SDL_Rect& dst, const PictureShape& shape);
  /// Pixel bounding box of a local rectangle under m.
  static Bounds pixelBox(const Affine& m, const Bounds& local);
  /// True when box misses the clip (nothing to draw).
  bool culled(const Bounds& box) const;
  /// Sets the clip rectangle (intersected by the caller); restores with the returned old one.
  SDL_Rect pushClip(const SDL_Rect& c);
  void popClip(const SDL_Rect& old);

  /// Draws a texture stretched over a local rectangle.
  void texture(SDL_Texture* t, const Affine& m, const Bounds& local, Color tint, float alpha, BlendMode mode,
               bool opaque, Picture* pic = nullptr);
  /// Fills a pixel rectangle (within the clip) in one colour.
  void fill(const SDL_Rect& dst, SDL_Color c, BlendMode mode);
  /// Fills a local rectangle.
  void rect(const Affine& m, const Bounds& local, Color c, float alpha, BlendMode mode);
  /// Fills a convex polygon given in local units (triangle fan from the first point).
  void polygon(const Affine& m, const std::vector<Point>& pts, Color c, float alpha, BlendMode mode);
  /// Fills the ring between two closed paths with the same number of points.
  void ring(const Affine& m, const std::vector<Point>& outer, const std::vector<Point>& inner, Color c, float alpha,
            BlendMode mode);
  /// A polyline of width w (local units).
  void polyline(const Affine& m, const std::vector<Point>& pts, double w, Color c, float alpha, BlendMode mode);
  /// The same, kept in sp while it looks the same (local bounds l), when that pays.
  void polyline(ShapePicture& sp, const Affine& m, const Bounds& l, const std::vector<Point>& pts, double w, Color c,
                float alpha, BlendMode mode);

private:
  void geometry(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx, BlendMode mode, bool blend);
  /// Adds the soft edge of a closed pixel-space path: the path is moved half a pixel inwards
  /// (into `inset`) and a one-pixel band fading from col to clear is queued in fringe buffers.
  /// side = +1 fades outwards of the shape's turn, -1 inwards (a ring's hole).
  void softEdge(const std::vector<Point>& path, int side, double maxInset, SDL_Color col, std::vector<Point>& inset);
  void drawFringe(BlendMode mode);
  /// The picture's texture scaled to w × h once that size is asked a second time (small
  /// sizes, the latest few per picture), so a steady scaled draw is a plain copy; nullptr
  /// when not kept.
  SDL_Texture* scaledCopy(SDL_Texture* t, Picture& pic, int w, int h);
  /// A picture placed turned by m straight onto the screen's pixels; false when that cannot
  /// be done (then SDL draws it).
  bool turned(SDL_Texture* t, const Affine& m, const Bounds& local);
  /// True when the texture's pixels can be read for that, with its SDL state in look.
  bool readable(SDL_Texture* t, TurnLook& look, int& tw, int& th) const;
  template <class Draw>
  bool withTexels(SDL_Texture* t, const Draw& draw);
  /// A translucent picture at its size, with an alpha or colour modulation or without,
  /// blended onto the screen's pixels as SDL blends it; false when its pixels cannot be read
  /// (then SDL draws it).
  bool blendedCopy(SDL_Texture* t, const SDL_Rect& dst);
  /// A blended picture stretched to dst as SDL stretches it, then blended onto the screen's
  /// pixels; false when that cannot be done the same way (then SDL draws it).
  bool stretchedCopy(SDL_Texture* t, const SDL_Rect& dst);
  /// An opaque picture copied at its size onto the screen's pixels with its colours scaled
  /// by tint × a; false when its pixels cannot be read (then SDL draws it).
  bool darkenedCopy(SDL_Texture* t, const SDL_Rect& dst, Color tint, float a);
  void smoothPolyline(const Affine& m, const std::vector<Point>& pts, double w, Color c, float a, BlendMode mode);
  /// The software screen's pixels can be written straight (else SDL draws everything).
  bool softwareScreen() const { return surface && !SDL_MUSTLOCK(surface); }
  /// Shapes' triangles go straight onto the screen's pixels, blended or added (else as SDL
  /// geometry); lines only blended.
  bool shapesOnPixels(BlendMode mode) const {
    return softwareScreen() && (mode == BlendMode::normal || mode == BlendMode::add);
  }
  bool linesOnPixels(BlendMode mode) const { return softwareScreen() && mode == BlendMode::normal; }
  /// Soft lines, walked row by row.
  bool softLines(BlendMode mode) const { return smooth && linesOnPixels(mode); }
  std::vector<SDL_Vertex> verts_;
  std::vector<int> idx_;
  std::vector<int> reordered_;
  std::vector<Point> px_, px2_, in_, in2_;
  std::vector<SDL_Vertex> fringeVerts_;
  std::vector<int> fringeIdx_;
};

/// A shape's drawing kept as a picture while its look stays the same (win lines held on a
/// screen whose pixels are out of reach, a GPU's): drawn into a clear texture once its look
/// repeats, then copied. On the software screen drawing it anew costs less.
struct ShapePicture {
  SDL_Texture* tex = nullptr;
  uint64_t generation = 0;
  uint64_t key = 0;                  ///< the look: geometry, colour, alpha, transform but for whole pixels
  int dx = 0, dy = 0, w = 0, h = 0;  ///< the picture's place from the whole-pixel origin
};

/// A group's picture kept while it does not change (see Group::cacheWhenStill).
struct StillCache {
  SDL_Texture* tex = nullptr;
  uint64_t generation = 0;
  int w = 0, h = 0;
  int access = 0;                ///< streaming: copied from the software screen; target: drawn into
  std::vector<uint64_t> states;  ///< last frame: running drawState after each child
  size_t count = 0;              ///< children in the picture
  uint64_t state = 0;            ///< their running drawState
  bool valid = false;
  bool blankAfter = false;  ///< they drew nothing
};

/// Folds a value into a running hash.
inline void mix(uint64_t& h, uint64_t v) {
  h = (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2))) * 0x100000001b3ull;
}
inline void mix(uint64_t& h, double v) {
  uint64_t bits;
  static_assert(sizeof bits == sizeof v);
  std::memcpy(&bits, &v, sizeof bits);
  mix(h, bits);
}
inline void mix(uint64_t& h, const std::string& s) { mix(h, uint64_t(std::hash<std::string>{}(s))); }

/// Blend mode for SDL from ours; normal becomes "none" for opaque, fully visible draws.
SDL_BlendMode sdlBlend(BlendMode mode, bool opaqueAndSolid);

/// Outline of a rounded rectangle as a polygon (clockwise), radius clamped to half the short side.
std::vector<Point> roundedRectPath(const Bounds& b, double radius, int segmentsPerCorner);
/// Outline of a circle.
std::vector<Point> circlePath(double cx, double cy, double r, int segments);

}  // namespace eng::detail
