// Coloured triangles filled straight onto a software screen's pixels. SDL's software
// renderer tests every pixel of each triangle's bounding box: a rounded panel, drawn as a
// fan from one corner, cost it the panel's area once per triangle. Here each row of a
// triangle walks only the pixels it covers.
#pragma once

#include <SDL.h>

#include <vector>

namespace eng::detail {

/// How a triangle's colour lands: written as it is, blended as SDL blends a translucent
/// fill, or added as SDL adds (the colour times its alpha, each channel held at 255, the
/// screen's alpha kept).
enum class Ink { copy, blend, add };

/// Fills the triangles idx (three vertex numbers each) of v within clip: a pixel belongs to
/// a triangle whose inside holds its centre, an edge two triangles share to exactly one of
/// them. The colour is mixed across each triangle from its corners.
void trianglesOnto(SDL_Surface* screen, const SDL_Rect& clip, const std::vector<SDL_Vertex>& v,
                   const std::vector<int>& idx, Ink ink);

}  // namespace eng::detail
