// Drag scrollers, sideways or up and down: the content glides towards a target x that a drag
// moves (amplified), and springs back inside its bounds when released.
#pragma once

#include "engine/display_object.h"

namespace eng {
class Runtime;
class Input;
}  // namespace eng

namespace plumora {

/// Makes `content` draggable sideways inside `container`. The content's current x is its
/// rightmost rest position; `extraMargin` widens the leftmost one. Touches on content no wider
/// than the container are ignored (and consumed).
void scrollBoxH(eng::Runtime& runtime, eng::Input& input, const eng::ObjRef& container, const eng::ObjRef& content,
                double extraMargin = 0);
/// The same, upwards and downwards: the content's current y is its lowest rest position (its
/// top end in view).
void scrollBoxV(eng::Runtime& runtime, eng::Input& input, const eng::ObjRef& container, const eng::ObjRef& content,
                double extraMargin = 0);

}  // namespace plumora
