/*
 * Expands a machine's compact numbers into the full setup used by the rules: twelve symbols, bet
 * and line limits, and the bonus contents. Weights and pay rows are both found by symbol id minus
 * 1, so their order must match the ids.
 */
#include "machines/setup_data.h"

namespace plumora::machines {

// Setups that use this table hold its address, so a change here reaches all of them.
const PayColumn standardPays{{
    {0, 3, 15, 50},
    {0, 4, 20, 60},
    {0, 5, 25, 70},
    {0, 7, 30, 80},
    {0, 15, 50, 100},
    {2, 15, 75, 200},
    {3, 20, 100, 250},
    {5, 30, 150, 500},
    {7, 40, 200, 750},
    {1, 5, 20, 50},
    {10, 50, 250, 1000},
    {0, 0, 0, 0},
}};

rules::Setup makeSetup(const SetupData& data, const MachineTheme& theme, std::int64_t base) {
  using rules::Prize;
  using rules::SymbolType;
  rules::Setup s;
  s.name = data.displayName;
  s.reelAmount = theme.reelAmount;
  s.tileAmount = theme.tileAmount;
  s.multiplier = 1000;
  s.defaultBet = data.defaultBet;
  s.maxBet = data.maxBet;
  s.defaultLines = data.maxLines;
  s.maxLines = data.maxLines;
  for (int id = 1; id <= 12; ++id) {
    rules::Symbol tile;
    tile.id = id;
    tile.weight = data.weights[id - 1];
    const auto& p = (*data.pays)[id - 1];
    // The leading 0 stands for a single symbol, so the pay for n of a kind sits at index n - 1.
    // Standard symbol 1 becomes {0, 0, 3, 15, 50}, with 3 for three of a kind.
    tile.pay = {0, p[0], p[1], p[2], p[3]};
    switch (id) {
      case 10:
        tile.type = SymbolType::scatter;
        tile.name = "scatter";
        tile.description = "At least 2 Scatter symbols on an active payline rewards you with free spins.";
        break;
      case 11:
        tile.type = SymbolType::wild;
        tile.name = "wild";
        tile.description = "WILD PAYS! Substitutes for any other symbol except Scatter and Bonus.";
        break;
      case 12:
        tile.type = SymbolType::bonus;
        tile.name = "bonus";
        tile.description = std::string("3 or more Bonus symbols anywhere on the machine will activate the ") +
                           data.game + " bonus game.";
        break;
      default: break;
    }
    // Needs the name set in the switch above: symbol 7 gets image "7", symbol 11 gets "wild".
    tile.image.src = id <= 9 ? std::to_string(id) : tile.name;
    s.tiles.push_back(std::move(tile));
  }
  // Carried for completeness; the pick game takes its prizes from the reel set's table.
  s.bonus.games = {"hiddenItem", "wheel"};
  s.bonus.items = 10;
  s.bonus.columns = 5;
  // Ten entries to match items: five coin prizes, four ends and one all. Division drops fractions,
  // so a base of 100000 gives 1000 here, while one below 100 gives 0.
  s.bonus.contents = {Prize::coins(base / 100),
                      Prize::coins(base / 50),
                      Prize::coins(base / 20),
                      Prize::coins(base / 10),
                      Prize::coins(base / 5),
                      Prize::ends(),
                      Prize::ends(),
                      Prize::ends(),
                      Prize::ends(),
                      Prize::all()};
  return s;
}

}  // namespace plumora::machines
