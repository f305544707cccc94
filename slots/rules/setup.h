// Setup record format: a machine's symbols with their draw weights and pays,
// its reel geometry and its line and bet limits. Data lives in machines/.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "slots/rules/prize.h"

namespace plumora::rules {

/// Kind of a symbol; evaluation and the pay table go by it.
enum class SymbolType : std::uint8_t { regular, scatter, wild, bonus };

/// The record's own spelling of a type: "", "scatter", "wild" or "bonus".
const char* typeName(SymbolType type);

/// Picture of a symbol: file stem under images/tiles, optional edge in content units.
struct SymbolImage {
  std::string src;          ///< file stem, e.g. "7" or "wild"
  std::optional<int> size;  ///< edge of the square picture; theme's tileImgWidth when absent
  bool isAnimated = false;  ///< carried, never read
};

/// One element of `tiles`; `id` equals its 1-based position.
struct Symbol {
  int id = 0;                             ///< 1-based position in `tiles`
  int weight = 0;                         ///< relative frequency on the reels
  std::string name;                       ///< "" for regular symbols, else "scatter", "wild", "bonus"
  SymbolType type = SymbolType::regular;  ///< drives evaluation
  SymbolImage image;                      ///< picture
  std::array<int, 5> pay{};               ///< pay for 1..5 matching (index 0 = count 1); free spins for the scatter
  std::string description;                ///< special symbols only

  /// Pay for `count` matching symbols on a line (1..5); 0 outside that range.
  int payFor(int count) const { return count >= 1 && count <= 5 ? pay[count - 1] : 0; }
};

/// Bonus record carried by every setup (the bonus game reads the reel set's `bonuses` instead).
struct BonusRecord {
  std::vector<std::string> games;  ///< "hiddenItem", "wheel"
  int items = 10;                  ///< number of prizes
  int columns = 5;                 ///< grid width
  std::vector<Prize> contents;     ///< coin amounts in coins, then "ends" and one "all"
};

/// A machine's setup record.
struct Setup {
  std::string name;           ///< display name, e.g. "Cupcake Carnage"
  int reelAmount = 5;         ///< reels, from the theme
  int tileAmount = 3;         ///< visible rows, from the theme
  int multiplier = 1000;      ///< common factor on every weight
  int defaultBet = 0;         ///< per-machine number
  int maxBet = 0;             ///< per-machine number, not read
  int defaultLines = 0;       ///< active lines when the play scene opens
  int maxLines = 0;           ///< upper bound of the line selector
  std::vector<Symbol> tiles;  ///< symbols by id (tiles[0] is id 1)
  BonusRecord bonus;          ///< not read by the game

  /// Symbol record of `id` (1-based); throws std::out_of_range for an unknown id.
  const Symbol& tile(int id) const;
};

}  // namespace plumora::rules
