#include "slots/spin_script.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "slots/slot_machine.h"

namespace plumora::slots {

void scriptNextSpin(const SlotMachine& reels, rules::ScriptedTiles& script, const rules::Grid& grid,
                    rules::RandomSource& filler) {
  if (reels.isSpinning) throw std::logic_error("scriptNextSpin while the reels spin");
  if (script.pending() != 0) throw std::logic_error("scriptNextSpin with draws still queued");
  const int reelCount = static_cast<int>(reels.reels.size());
  const int rows = grid.rows;
  std::vector<int> wraps(reelCount);
  for (int r = 1; r <= reelCount; ++r) wraps[r - 1] = reels.wrapsPerSpin(r);
  const int longest = *std::max_element(wraps.begin(), wraps.end());
  // Move m wraps one tile into every reel still moving, reel 1 first. A reel's last wrap rests
  // in the hidden top row and the `rows` before it fill rows 1..rows, latest first. Nothing is
  // queued after the last visible draw: the hidden draws after it fall through to the fallback.
  std::vector<int> queue;
  std::size_t lastVisible = 0;
  for (int m = 1; m <= longest; ++m) {
    for (int r = 1; r <= reelCount; ++r) {
      const int w = wraps[r - 1];
      if (m > w) continue;
      const int row = w - m;  // 1..rows for the visible draws
      if (row >= 1 && row <= rows) {
        queue.push_back(grid.at(r, row));
        lastVisible = queue.size();
      } else {
        queue.push_back(reels.rng().drawId(filler));
      }
    }
  }
  queue.resize(lastVisible);
  script.queue(queue);
}

}  // namespace plumora::slots
