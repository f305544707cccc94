// The play scene's keys: which key presses which control. One table for the bindings and
// for the text that tells the player about them (how to play).
#pragma once

#include <string>

namespace plumora {

struct PlayKey {
  const char* key;      ///< the engine's key name
  const char* control;  ///< the control it presses (its object name)
};

/// Space or Enter spin; left and right take a line off or add one (the lines' arrows sit
/// side by side); down and up lower and raise the bet.
inline constexpr PlayKey kPlayKeys[] = {
    {"space", "spinButton"},     {"return", "spinButton"}, {"left", "linesCtrl.less"},
    {"right", "linesCtrl.more"}, {"down", "betCtrl.less"}, {"up", "betCtrl.more"},
};

/// The keyboard's lines of how to play, one a line.
inline constexpr const char* kKeyboardHelp =
    "Space or Enter: spin\n"
    "Left / Right arrow: fewer / more lines\n"
    "Down / Up arrow: lower / raise the bet\n"
    "Tab / Shift+Tab: move between buttons; Enter or Space presses the one in the ring\n"
    "Esc: close the dialog on top, or leave the machine (it asks first)\n"
    "F11 or Alt+Enter: full screen";

}  // namespace plumora
