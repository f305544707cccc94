// How new symbols enter a reel: each wrapping tile is drawn against the reel's
// `lastTiles`, which collects up to `rows` ids and is emptied by the draw after.
// Also how many tiles wrap per spin and which of them end up visible.
#pragma once

#include <array>
#include <cassert>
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

  /// Ids drawn since the list was last emptied (oldest first). After spinShort the newest may
  /// still be owed: call settle first.
  std::span<const int> lastTiles() const {
    assert(!owed_);
    return {last_.data(), static_cast<std::size_t>(size_)};
  }
  /// False while spinShort has left the newest list entry undrawn.
  bool settled() const { return !owed_; }
  /// Draws an owed list entry, as its wrap would have (against the entries before it).
  template <class Source>
  void settle(const SymbolDraw& draw, Source& source) {
    if (!owed_) return;
    last_[size_ - 1] = draw.drawId(source, std::span<const int>(last_.data(), static_cast<std::size_t>(size_ - 1)));
    owed_ = false;
  }
  /// Visible rows of the reel.
  int rows() const { return rows_; }

  /// One tile wraps: a draw avoiding `lastTiles`; then the list is emptied when it already held
  /// `rows` ids (the new id is not kept), else the id is appended. Returns the id.
  template <class Source>
  PLUMORA_HOT int wrap(const SymbolDraw& draw, Source& source) {
    if (owed_) settle(draw, source);
    const int id = draw.drawId(source, lastTiles());
    if (size_ >= rows_)
      size_ = 0;
    else
      last_[size_++] = id;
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

  /// First draw spinShort makes on a reel of `rows` rows wrapping `wraps` tiles whose list holds
  /// `size` ids: the last point before the first visible tile where the list is empty, or 1
  /// when there is none (then every draw is made).
  static constexpr int shortStart(int rows, int wraps, int size) {
    const int cycle = rows + 1;
    const int firstVisible = wraps - rows;
    // The list is empty before draw i when size + i − 1 is a multiple of the cycle.
    const int firstEmpty = size == 0 ? 1 : cycle + 1 - size;
    return firstEmpty <= firstVisible ? firstEmpty + (firstVisible - firstEmpty) / cycle * cycle : 1;
  }

  /// Same outcome in distribution as `spin`, drawing only what can still matter: the list is
  /// empty every rows + 1 draws, and nothing drawn before such a point reaches the visible
  /// rows or the list left for the next spin. Draws from the last empty point before the first
  /// visible tile; the hidden top tile matters only through the list and is left owed (drawn
  /// by settle or the next wrap if anything reads the list before it is emptied again).
  template <class Source>
  PLUMORA_HOT void spinShort(const SymbolDraw& draw, Source& source, int wraps, std::uint8_t* visible) {
    if (wraps != plannedWraps_) plan(wraps);
    const int start = startBySize_[size_];
    if (start > 1)
      owed_ = false;  // emptied before anything reads it
    else
      settle(draw, source);
    if (start > 1 && rows_ == 3) {
      // The common case, unrolled: the list starts empty and holds at most three ids, so it
      // lives in registers and every avoid walk has a fixed length.
      const int n = wraps - start + 1;
      if (n <= 7) return window(draw, source, n, visible);
    }
    if (start > 1) size_ = 0;  // as the list stands before draw `start`
    const int firstVisible = wraps - rows_;
    for (int i = start; i <= wraps; ++i) {
      const int id = wrap(draw, source);
      if (i >= firstVisible && i < wraps) visible[wraps - i - 1] = static_cast<std::uint8_t>(id);
    }
  }

private:
  // The draws of a 3-row reel from an empty list, n = 4..7 of them: the list holds the
  // draws since it was emptied, so the fourth draw avoids three and empties it. The last
  // draw is the hidden top row and the three before it are rows 1..3, latest first. The last
  // one is left owed: with n = 4 it empties the list whatever it is.
  template <class Source>
  PLUMORA_HOT void window(const SymbolDraw& draw, Source& source, int n, std::uint8_t* visible) {
    const int a = draw.drawId(source);
    const int b = avoiding(draw, source, {a});
    const int c = avoiding(draw, source, {a, b});
    int row1 = c, row2 = b, row3 = a;
    size_ = 0;
    owed_ = false;
    if (n >= 5) {
      const int d = avoiding(draw, source, {a, b, c});
      row1 = d, row2 = c, row3 = b;
      size_ = 1;  // e, owed
      owed_ = true;
      if (n >= 6) {
        const int e = draw.drawId(source);
        row1 = e, row2 = d, row3 = c;
        last_[0] = e;
        size_ = 2;  // f, owed
        if (n >= 7) {
          const int f = avoiding(draw, source, {e});
          row1 = f, row2 = e, row3 = d;
          last_[1] = f;
          size_ = 3;  // g, owed
        }
      }
    }
    visible[0] = static_cast<std::uint8_t>(row1);
    visible[1] = static_cast<std::uint8_t>(row2);
    visible[2] = static_cast<std::uint8_t>(row3);
  }

  template <class Source, std::size_t K>
  PLUMORA_HOT static int avoiding(const SymbolDraw& draw, Source& source, const int (&avoid)[K]) {
    return draw.drawId(source, std::span<const int>(avoid, K));
  }

  // For each list size at the start of a spin, the first draw spinShort must make.
  void plan(int wraps) {
    checkWraps(wraps);
    for (int size = 0; size <= rows_; ++size) startBySize_[size] = shortStart(rows_, wraps, size);
    plannedWraps_ = wraps;
  }
  void checkWraps(int wraps) const {
    if (wraps < rows_ + 1) throw std::invalid_argument("a spin wraps at least rows + 1 tiles per reel");
  }
  int rows_;
  int size_ = 0;
  std::array<int, kMaxRows> last_{};
  bool owed_ = false;  // last_[size_ - 1] not drawn yet
  int plannedWraps_ = 0;
  std::array<int, kMaxRows + 1> startBySize_{};
};

}  // namespace plumora::rules
