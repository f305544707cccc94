// The 50 payline shapes `lines` and their cells (`buildLines`).
#pragma once

#include <array>
#include <vector>

namespace plumora::rules {

/// Reels and visible rows every payline shape is drawn for.
inline constexpr int kReels = 5;
inline constexpr int kRows = 3;
/// Number of payline shapes.
inline constexpr int kLineCount = 50;

/// A payline shape: three rows (top first) of five flags, 1 marking the line's cell on a reel.
using LineShape = std::array<std::array<int, kReels>, kRows>;

/// The fifty shapes; lines[0] is line 1 (the middle row).
extern const std::array<LineShape, kLineCount> lines;

/// One cell of the visible grid, 1-based: `t` the visible row, `r` the reel.
struct LinePosition {
  int t;  ///< row, 1 = top
  int r;  ///< reel, 1 = left
  bool operator==(const LinePosition&) const = default;
};

/// Cells of every line in reel order (for each reel, rows top to bottom): `linePositions`.
std::vector<std::vector<LinePosition>> buildLines(int reels = kReels, int rows = kRows);

/// Row (1-based) of line `line` (1..50) on reel `reel` (1..5).
int lineRow(int line, int reel);

}  // namespace plumora::rules
