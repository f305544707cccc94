// Rules of the hidden-item pick game, without its pictures: the prize list is
// shuffled into covered cells; each pick uncovers one; coins add up until an
// "ends" closes the game or the "all" adds every coin prize still covered.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "slots/rules/bonuses.h"

namespace plumora::rules {

/// Fisher–Yates from the end: while n > 1, k uniform in 1..n, swap elements k and n, n − 1.
template <class T, class Source>
void shuffleInPlace(std::span<T> list, Source& source) {
  for (std::int64_t n = static_cast<std::int64_t>(list.size()); n > 1; --n) {
    const std::int64_t k = source.between(1, n);
    std::swap(list[k - 1], list[n - 1]);
  }
}

/// What one pick did.
struct PickOutcome {
  enum class Kind : std::uint8_t {
    ignored,  ///< cell already uncovered, out of range, or the game is over
    coins,    ///< a coin prize, added to the total
    ends,     ///< the game closes with what was collected
    all,      ///< every coin prize still covered is added; the game closes
  };
  Kind kind = Kind::ignored;  ///< what the cell held
  std::int64_t added = 0;     ///< coins this pick added to the total
};

/// One pick game: cells in grid order (rows of `columns`, left to right).
class HiddenItemGame {
public:
  /// Most cells a prize list may have.
  static constexpr int kMaxCells = 16;

  /// Shuffles `table.contents` with `source` and turns coin prizes into `bet` × amount coins.
  template <class Source>
  HiddenItemGame(const HiddenItemTable& table, std::int64_t bet, Source& source)
      : columns_(table.columns), size_(static_cast<int>(table.contents.size())) {
    static_assert(std::tuple_size_v<decltype(table.contents)> <= kMaxCells);
    for (int i = 0; i < size_; ++i) cells_[i] = table.contents[i];
    shuffleInPlace(std::span<Prize>(cells_.data(), size_), source);
    for (int i = 0; i < size_; ++i)
      if (cells_[i].kind == Prize::Kind::coins) cells_[i].amount *= bet;
  }

  /// The player's pick of cell `cell` (0-based, grid order).
  PickOutcome pick(int cell);

  /// True after an "ends" or the "all" pick: no further pick is taken.
  bool over() const { return over_; }
  /// Running total `bonusAmount` in coins.
  std::int64_t bonusAmount() const { return bonusAmount_; }
  /// Number of cells.
  int size() const { return size_; }
  /// Width of the grid.
  int columns() const { return columns_; }
  /// Content of a cell (coin prizes already in coins).
  const Prize& content(int cell) const { return cells_[cell]; }
  /// True when the cell is uncovered.
  bool done(int cell) const { return done_[cell]; }
  /// Number of cells still covered.
  int covered() const { return covered_; }

  /// The `k`-th covered cell (0-based, grid order); -1 when there is none.
  int coveredCell(int k) const;

private:
  int columns_;
  int size_;
  std::array<Prize, kMaxCells> cells_{};
  std::array<bool, kMaxCells> done_{};
  int covered_ = size_;
  std::int64_t bonusAmount_ = 0;
  bool over_ = false;
};

/// Plays a game as a player picking uniformly among covered cells; returns its total in coins.
template <class Source>
std::int64_t playHiddenItem(const HiddenItemTable& table, std::int64_t bet, Source& source) {
  HiddenItemGame game(table, bet, source);
  while (!game.over() && game.covered() > 0)
    game.pick(game.coveredCell(static_cast<int>(source.between(1, game.covered())) - 1));
  return game.bonusAmount();
}

}  // namespace plumora::rules
