// Test seam: make the next spin of a reel set land on a chosen visible grid by
// queueing draws in a scripted source, in the order the reels draw them.
#pragma once

#include "slots/rules/grid.h"
#include "slots/rules/scripted_tiles.h"

namespace plumora::slots {

class SlotMachine;

/// Queues, in `script`, one id for every draw of the next spin of `reels` up to the last
/// visible one, so that the grid visible after that spin equals `grid`. `script` must be the
/// reel set's draw source, idle and empty. Draws that end up hidden take plain weighted ids
/// from `filler`. The reels start in the same frame (their start delays are shorter than a
/// frame), so in every move they wrap one tile each, reel 1 first.
void scriptNextSpin(const SlotMachine& reels, rules::ScriptedTiles& script, const rules::Grid& grid,
                    rules::RandomSource& filler);

}  // namespace plumora::slots
