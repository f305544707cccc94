// Building blocks the dialog templates share: themed pictures and texts, the
// slide-in and pop-in entrances, and buttons with press feedback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "engine/easing.h"

namespace plumora {

struct DialogServices;
struct ThemePicture;

namespace dialogParts {

/// The picture of a theme entry at its position (sized when the entry gives a size).
std::shared_ptr<eng::Image> picture(const DialogServices& services, const eng::GroupRef& parent,
                                    const ThemePicture& pic, eng::BaseDir base = eng::BaseDir::resources);
std::shared_ptr<eng::Image> picture(const DialogServices& services, const eng::GroupRef& parent,
                                    std::string_view themePath);
/// A centred text in the font, size and colour of a theme entry, at its position.
std::shared_ptr<eng::Text> text(const DialogServices& services, const eng::GroupRef& parent, std::string_view themePath,
                                const std::string& content);
/// Moves obj to `fromY` now and tweens it back to its current y after `delay` ms.
void slideFrom(const DialogServices& services, const eng::ObjRef& obj, double fromY, double time, double delay,
               eng::Easing ease = eng::easing::outBack);
/// Starts obj at `fromScale` and alpha 0 and tweens it to `toScale` and alpha 1.
void popIn(const DialogServices& services, const eng::ObjRef& obj, double fromScale, double toScale, double time,
           double delay, eng::Easing ease);
/// Gives a button the scale press feedback and a tap action; the tap plays the press effect
/// and is swallowed.
void button(const DialogServices& services, const eng::ObjRef& obj, std::function<void()> onTap);

}  // namespace dialogParts
}  // namespace plumora
