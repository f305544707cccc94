// A prize of the hidden-item bonus game: a coin amount, "ends" or "all".
#pragma once

#include <cstdint>
#include <string>

namespace plumora::rules {

/// One covered cell's content in the pick game.
struct Prize {
  enum class Kind : std::uint8_t { coins, ends, all };
  Kind kind = Kind::coins;  ///< what the cell holds
  std::int64_t amount = 0;  ///< coins (or a multiple of the line bet, see the table that holds it)

  /// A coin prize of `amount`.
  static constexpr Prize coins(std::int64_t amount) { return {Kind::coins, amount}; }
  /// The "ends" cell.
  static constexpr Prize ends() { return {Kind::ends, 0}; }
  /// The "all" cell.
  static constexpr Prize all() { return {Kind::all, 0}; }

  bool operator==(const Prize&) const = default;
};

/// The table spelling of a prize: its number, or "ends" / "all".
std::string toString(const Prize& prize);

}  // namespace plumora::rules
