// How new symbols enter a reel: each wrapping tile is drawn against the reel's
// `lastTiles`, which collects up to `rows` ids and is emptied by the draw after.
// Also how many tiles wrap per spin and which of them end up visible.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "slots/rules/rng.h"

namespace plumora::rules {

/// Tiles that wrap into reel `reel` (1-based) during one spin: one per move, spinTime + reel ×
/// reelDelay − 3 moves. The last one rests in the hidden top row; the `rows` before it, latest
/// first, fill visible rows 1..rows.
constexpr int wrapsPerSpin(int spinTime, int reelDelay, int reel) { return spinTime + reel * reelDelay - 3; }

/// Draw state of one reel: its `lastTiles`.
class ReelFeed {
 public:
  /// Most visible rows a reel may have.
  static constexpr int kMaxRows = 8;

  /// Empty `lastTiles` for a reel of `rows` visible rows.
  explicit ReelFeed(int rows = 3) : rows_(rows) {
    if (rows < 1 || rows > kMaxRows) throw std::invalid_argument("a reel has 1 to 8 visible rows");
  }

  /// Ids drawn since the list was last emptied (oldest first).
  std::span<const int> lastTiles() const { return {last_.data(), static_cast<std::size_t>(size_)}; }
  /// Visible rows of the reel.
  int rows() const { return rows_; }

  /// One tile wraps: a draw avoiding `lastTiles`; then the list is emptied when it already held
  /// `rows` ids (the new id is not kept), else the id is appended. Returns the id.
  template <class Source>
  int wrap(const SymbolDraw& draw, Source& source) {
    const int id = draw.drawId(source, lastTiles());
    if (size_ >= rows_) size_ = 0;
    else last_[size_++] = id;
    return id;
  }

  /// A whole spin of `wraps` tiles, every one drawn; the visible ids go to visible[0..rows-1]
  /// (row 1 first).
  template <class Source>
  void spin(const SymbolDraw& draw, Source& source, int wraps, std::uint8_t* visible) {
    checkWraps(wraps);
    for (int i = 1; i <= wraps; ++i) {
      const int id = wrap(draw, source);
      if (i >= wraps - rows_ && i < wraps) visible[wraps - i - 1] = static_cast<std::uint8_t>(id);
    }
  }

  /// Same outcome in distribution as `spin`, drawing only what can still matter: the list is
  /// empty every rows + 1 draws, and nothing drawn before such a point reaches the visible
  /// rows or the list left for the next spin. Draws from the last empty point before the first
  /// visible tile (at most rows + 1 + rows draws per reel).
  template <class Source>
  void spinShort(const SymbolDraw& draw, Source& source, int wraps, std::uint8_t* visible) {
    checkWraps(wraps);
    const int cycle = rows_ + 1;
    const int firstVisible = wraps - rows_;
    // The list is empty before draw i when (size + i − 1) is a multiple of the cycle.
    int firstEmpty = ((1 - size_) % cycle + cycle) % cycle;
    if (firstEmpty == 0) firstEmpty = cycle;
    int start = 1;
    if (firstEmpty <= firstVisible) {
      start = firstEmpty + (firstVisible - firstEmpty) / cycle * cycle;
      size_ = 0;  // as it stands before draw `start`
    }
    for (int i = start; i <= wraps; ++i) {
      const int id = wrap(draw, source);
      if (i >= firstVisible && i < wraps) visible[wraps - i - 1] = static_cast<std::uint8_t>(id);
    }
  }

 private:
  void checkWraps(int wraps) const {
    if (wraps < rows_ + 1) throw std::invalid_argument("a spin wraps at least rows + 1 tiles per reel");
  }
  int rows_;
  int size_ = 0;
  std::array<int, kMaxRows> last_{};
};

}  // namespace plumora::rules
