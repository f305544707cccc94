/*
 * Builds the machine's background picture at the size its theme gives, and ends every touch and
 * tap that reaches it by reporting it handled.
 */
#include "scenes/play_background.h"

#include "engine/display.h"
#include "engine/engine.h"

namespace plumora {

std::shared_ptr<eng::Image> buildBG(eng::Display& display, const machines::MachineTheme& slotTheme,
                                    const eng::GroupRef& parent, eng::BaseDir directory) {
  const machines::Picture& pic = slotTheme.background;
  // Each side falls back on its own: a theme width of 0 with a height of 900 gives 1365 × 900.
  auto image = display.newImageRect(parent, pic.img, pic.width > 0 ? pic.width : 1365,
                                    pic.height > 0 ? pic.height : 768, directory);
  image->name = "background";
  image->isHitTestable = true;
  image->addTouchListener([](eng::TouchEvent&) { return true; });
  image->addTapListener([](eng::TapEvent&) { return true; });
  return image;
}

}  // namespace plumora
