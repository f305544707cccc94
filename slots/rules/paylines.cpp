/*
 * Keeps the payline shapes as one row number per reel and derives the flag form from them at
 * compile time. buildLines reads the flags to list cells, while lineRow goes straight to the row
 * table, so both views follow from the same data.
 */
#include "slots/rules/paylines.h"

#include <stdexcept>

namespace plumora::rules {
namespace {

// Each line as its row on reels 1 to 5, the way designers write them.
constexpr int kRowsByLine[kLineCount][kReels] = {
    {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}, {3, 3, 3, 3, 3}, {1, 2, 3, 2, 1}, {3, 2, 1, 2, 3}, {2, 1, 1, 1, 2},
    {2, 3, 3, 3, 2}, {1, 1, 2, 3, 3}, {3, 3, 2, 1, 1}, {2, 2, 1, 2, 2}, {2, 2, 3, 2, 2}, {1, 1, 2, 1, 1},
    {3, 3, 2, 3, 3}, {1, 2, 1, 2, 1}, {3, 2, 3, 2, 3}, {2, 1, 2, 1, 2}, {2, 3, 2, 3, 2}, {1, 2, 2, 1, 1},
    {3, 2, 2, 1, 1}, {1, 1, 2, 2, 3}, {3, 3, 2, 2, 1}, {1, 1, 1, 1, 2}, {3, 3, 3, 3, 2}, {2, 2, 2, 2, 1},
    {2, 2, 2, 2, 3}, {1, 2, 2, 2, 2}, {3, 2, 2, 2, 2}, {2, 1, 1, 1, 1}, {2, 3, 3, 3, 3}, {1, 3, 1, 3, 1},
    {3, 1, 3, 1, 3}, {1, 1, 3, 3, 3}, {1, 1, 1, 3, 3}, {1, 1, 1, 1, 3}, {3, 3, 1, 1, 1}, {3, 3, 3, 1, 1},
    {3, 3, 3, 3, 1}, {2, 3, 3, 1, 1}, {2, 1, 1, 3, 3}, {2, 2, 1, 3, 1}, {2, 2, 3, 1, 3}, {1, 3, 1, 2, 2},
    {3, 1, 3, 2, 2}, {1, 2, 3, 1, 1}, {3, 2, 1, 3, 3}, {1, 1, 3, 2, 1}, {3, 3, 1, 2, 3}, {1, 2, 3, 3, 1},
    {3, 2, 1, 1, 3}, {2, 2, 1, 2, 3},
};

constexpr std::array<LineShape, kLineCount> makeShapes() {
  std::array<LineShape, kLineCount> shapes{};
  for (int l = 0; l < kLineCount; ++l)
    for (int r = 0; r < kReels; ++r) shapes[l][kRowsByLine[l][r] - 1][r] = 1;
  return shapes;
}

}  // namespace

const std::array<LineShape, kLineCount> lines = makeShapes();

std::vector<std::vector<LinePosition>> buildLines(int reels, int rows) {
  if (reels < 1 || reels > kReels || rows < 1 || rows > kRows)
    throw std::invalid_argument("payline shapes cover at most 5 reels and 3 rows");
  std::vector<std::vector<LinePosition>> positions(kLineCount);
  for (int l = 0; l < kLineCount; ++l)
    for (int r = 1; r <= reels; ++r)
      for (int t = 1; t <= rows; ++t)
        if (lines[l][t - 1][r - 1] == 1) positions[l].push_back({t, r});
  return positions;
}

int lineRow(int line, int reel) {
  if (line < 1 || line > kLineCount || reel < 1 || reel > kReels) throw std::out_of_range("no such line cell");
  return kRowsByLine[line - 1][reel - 1];
}

}  // namespace plumora::rules
