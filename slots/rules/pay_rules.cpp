/*
 * Flattens a setup's symbols into arrays indexed by id, rejecting ids that would not fit the
 * 16-bit masks; entries for unused ids stay zero.
 */
#include "slots/rules/pay_rules.h"

#include <stdexcept>

namespace plumora::rules {

PayRules::PayRules(const Setup& setup) {
  if (setup.tiles.size() > 15) throw std::invalid_argument("at most 15 symbols fit the match masks");
  for (const auto& tile : setup.tiles) {
    const int id = tile.id;
    if (id < 1 || id > 15) throw std::invalid_argument("symbol ids run from 1 to 15");
    wild_[id] = tile.type == SymbolType::wild;
    bonus_[id] = tile.name == "bonus";
    // Id 3 gets 0x0008, while a wild's 0xFFFF leaves any symbol's bit standing in run.
    mask_[id] = wild_[id] ? 0xFFFF : static_cast<std::uint16_t>(1u << id);
    // A run of 1 never pays, whatever the table says.
    for (int count = 2; count <= 5; ++count) {
      const int p = tile.payFor(count);
      if (tile.type == SymbolType::scatter)
        spinPay_[id][count] = p;
      else
        coinPay_[id][count] = p;
    }
  }
}

}  // namespace plumora::rules
