// The machine theme's `buildBG`: the machine's background picture behind the play scene.
#pragma once

#include <memory>

#include "engine/base_dir.h"
#include "engine/group.h"
#include "engine/image.h"
#include "machines/theme.h"

namespace eng {
class Display;
}

namespace plumora {

/// Puts the theme's background (1365 × 768, from `directory`) into `parent`, makes it swallow
/// taps and returns it; the caller places it.
std::shared_ptr<eng::Image> buildBG(eng::Display& display, const machines::MachineTheme& slotTheme,
                                    const eng::GroupRef& parent, eng::BaseDir directory);

}  // namespace plumora
