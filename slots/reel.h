// A reel of the reel set and its tiles: square clipping containers holding one
// symbol picture each, with the state of their spin motion.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/group.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "slots/rules/reel_feed.h"
#include "slots/rules/setup.h"

namespace plumora::slots {

/// Where a tile is in its spin: the wind-up, then one move per step.
enum class SpinState { preSpin, normalSpin };

/// One tile: `tileHeight` square, positioned by the y of its container within the reel.
struct Tile {
  std::shared_ptr<eng::Container> view;                 ///< the clipping container; its y is the tile's y
  std::shared_ptr<eng::Image> img;                      ///< the symbol picture
  const rules::Symbol* tile = nullptr;                  ///< the symbol record shown
  int id = 0;                                           ///< its id
  std::string name;                                     ///< its name ("", "scatter", "wild", "bonus")
  rules::SymbolType type = rules::SymbolType::regular;  ///< type of the first symbol (not read)
  int pos = 0;                                          ///< creation position 1..rows + 2
  int reelID = 0;                                       ///< the reel's number, 1-based

  int remainingSpins = 0;
  SpinState spinState = SpinState::preSpin;
  eng::TweenHandle lastTransition;  ///< the running move

  /// Vertical offset within the reel; at rest a whole multiple of `tileHeight`.
  double y() const { return view->y; }
};

/// One column of tiles, one hidden above and one below the window.
struct Reel {
  eng::GroupRef view;                        ///< the reel's group, at x = (r − 1) × tileHeight
  std::vector<std::shared_ptr<Tile>> tiles;  ///< rows + 2 tiles in creation order
  rules::ReelFeed feed;                      ///< draws against `lastTiles`
  bool isSpinning = false;                   ///< set when a spin starts (not read)
  std::vector<int> drawn;                    ///< the ids this spin wraps in, drawn at its tap
  std::size_t nextDrawn = 0;                 ///< the next of them to wrap in

  explicit Reel(int rows) : feed(rows) {}
  /// Ids drawn on this reel since the list was last emptied; kept across spins.
  std::span<const int> lastTiles() const { return feed.lastTiles(); }
};

}  // namespace plumora::slots
