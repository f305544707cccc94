// The hidden-item prize list `bonuses`, the same for every machine.
#pragma once

#include <array>
#include <string_view>

#include "slots/rules/prize.h"

namespace plumora::rules {

/// Prize list of the pick game; coin prizes are multiples of the line bet.
struct HiddenItemTable {
  int items;                       ///< 10, not read
  int columns;                     ///< width of the pick grid
  std::array<Prize, 10> contents;  ///< 8, 25, 33, 75, 100, 250, "ends" ×3, "all"
};

/// The reel set's bonus table.
struct Bonuses {
  std::array<std::string_view, 2> games;  ///< "hiddenItem", "wheel" (not read)
  HiddenItemTable hiddenItem;             ///< read by the pick game
};

/// The table itself.
inline constexpr Bonuses bonuses{
    {"hiddenItem", "wheel"},
    {10,
     5,
     {Prize::coins(8), Prize::coins(25), Prize::coins(33), Prize::coins(75), Prize::coins(100), Prize::coins(250),
      Prize::ends(), Prize::ends(), Prize::ends(), Prize::all()}}};

}  // namespace plumora::rules
