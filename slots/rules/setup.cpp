/*
 * Spells symbol types and prizes as text and looks symbols up by id.
 */
#include "slots/rules/setup.h"

#include <stdexcept>
#include <string>

namespace plumora::rules {

const char* typeName(SymbolType type) {
  switch (type) {
    case SymbolType::scatter: return "scatter";
    case SymbolType::wild: return "wild";
    case SymbolType::bonus: return "bonus";
    case SymbolType::regular: break;
  }
  return "";
}

const Symbol& Setup::tile(int id) const {
  // Ids start at 1: with 12 symbols, 0 and 13 throw, while 12 reads tiles[11].
  if (id < 1 || id > static_cast<int>(tiles.size())) throw std::out_of_range("no symbol with id " + std::to_string(id));
  return tiles[id - 1];
}

std::string toString(const Prize& prize) {
  switch (prize.kind) {
    case Prize::Kind::ends: return "ends";
    case Prize::Kind::all: return "all";
    case Prize::Kind::coins: break;
  }
  // Only a coin prize gets here, so amount is ignored for the other kinds.
  return std::to_string(prize.amount);
}

}  // namespace plumora::rules
