// The per-machine numbers of a setup record, and how a record is built from
// them and the parts every machine shares (symbols, descriptions, bonus record).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machines/theme.h"
#include "slots/rules/setup.h"

namespace plumora::machines {

/// Pays for counts 2, 3, 4, 5 of each of the twelve symbols (count 1 always pays 0).
using PayColumn = std::array<std::array<int, 4>, 12>;

/// The standard pays, shared by eight machines.
extern const PayColumn standardPays;

/// What one machine's setup says on its own.
struct SetupData {
  const char* displayName;      ///< `name` of the setup record
  std::array<int, 12> weights;  ///< symbols 1..12
  const PayColumn* pays;        ///< standardPays or the machine's own
  int maxLines;                 ///< also `defaultLines`
  int defaultBet;               ///< per-machine number
  int maxBet;                   ///< per-machine number
  const char* game;             ///< the bonus game's name in the bonus description
};

/// `base` when nothing else is given; the setup's bonus record scales with it.
inline constexpr std::int64_t kDefaultBase = 1000000;

/// Builds a setup record; reel and row counts come from the machine's theme.
rules::Setup makeSetup(const SetupData& data, const MachineTheme& theme, std::int64_t base = kDefaultBase);

}  // namespace plumora::machines
