// The game's scene names, in one place: the engine knows scenes by name.
#pragma once

namespace plumora::sceneNames {

inline constexpr const char* menu = "menu";                    ///< the lobby
inline constexpr const char* play = "play";                    ///< one machine
inline constexpr const char* reset = "reset";                  ///< the way home from a machine
inline constexpr const char* hiddenItem = "bonus.hiddenItem";  ///< the pick game, over the play scene

}  // namespace plumora::sceneNames
