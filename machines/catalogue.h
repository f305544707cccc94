// The machine catalogue `machines` (listed in machines/machines.json): fourteen machines and the coming-soon card,
// in lobby order, with the amounts that scale with `base`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plumora::machines {

/// A level no player reaches: such a card never unlocks and shows no number.
inline constexpr int kUnreachableLevel = 10000;

/// One catalogue record; the coming-soon card has only id, level and name.
struct CatalogueEntry {
  int id = 0;                                                         ///< 1..15, equal to the position
  int level = 0;                                                      ///< player level from which it plays
  std::string name;                                                   ///< the machine's key and folder name
  std::optional<int> order;                                           ///< not read
  std::optional<std::pair<std::int64_t, std::int64_t>> jackpotRange;  ///< coins, from `base`; not read
  std::optional<std::int64_t> minimumJackpotBet;                      ///< total bet from which the jackpot is in play
  std::optional<bool> filesOnServer;  ///< artwork and music downloaded before first play

  /// True for a card that can never be opened (its level is beyond every player's).
  bool neverUnlocks() const { return level >= kUnreachableLevel; }
};

/// The catalogue for a given `base` (jackpotRange follows it); 15 entries, entry i has id i + 1.
std::vector<CatalogueEntry> catalogue(std::int64_t base);

/// Entry named `name`, or nullptr.
const CatalogueEntry* findByName(const std::vector<CatalogueEntry>& machines, std::string_view name);
/// Entry with `id` (its position), or nullptr.
const CatalogueEntry* findById(const std::vector<CatalogueEntry>& machines, int id);

}  // namespace plumora::machines
