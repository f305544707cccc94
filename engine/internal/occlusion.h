// Occlusion: what an opaque, axis-aligned picture or fill drawn later paints over entirely is
// not drawn. A walk of the tree in drawing order before the frame finds the covers and marks
// the objects (or whole groups) inside one drawn after them.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/display_object.h"
#include "engine/internal/draw_context.h"

namespace eng::detail {

class Occlusion {
public:
  /// Marks with `frame` what the roots, drawn in turn under m at alpha within clip, hide of
  /// themselves; ctx gives the view and the assets as they will be drawn.
  void mark(const std::vector<const DisplayObject*>& roots, const Affine& m, const SDL_Rect& clip,
            const DrawContext& ctx, uint64_t frame, float alpha = 1.0f);

private:
  struct Entry {
    const DisplayObject* obj;
    Bounds box;  ///< pixels it may touch, within its clip; empty: never hidden
    size_t end;  ///< index after its last descendant
  };
  struct Cover {
    Bounds box;    ///< pixels painted opaque, within the clip
    size_t entry;  ///< the cover's own entry (what comes before it can be hidden)
  };
  void collect(const DisplayObject& o, const Affine& pm, float pa, const SDL_Rect& clip, const DrawContext& ctx);
  std::vector<Entry> entries_;
  std::vector<Cover> covers_;
};

}  // namespace eng::detail
