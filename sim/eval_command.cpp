/*
 * Scores one grid given on the command line under a machine's pay rules, with no random draw.
 * parseGrid turns the text into a checked grid, checkBonus evaluates it, and the result is printed
 * as JSON whether or not --json was given.
 */
#include <sstream>

#include <nlohmann/json.hpp>

#include "machines/records.h"
#include "sim/commands.h"
#include "slots/rules/evaluation.h"

namespace plumora::sim {
namespace {

// Items must be whole numbers: "7x" stops stoi after one character and is refused, as is the empty
// item in "1,,2". Both those and out-of-range numbers raise a std::logic_error, reworded below;
// the range UsageError is a runtime_error and passes that handler untouched. One trailing comma
// adds no item.
rules::Grid parseGrid(const std::string& text, int symbols) {
  std::vector<int> ids;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    try {
      std::size_t used = 0;
      const int id = std::stoi(item, &used);
      if (used != item.size()) throw std::invalid_argument(item);
      if (id < 1 || id > symbols) throw UsageError("symbol ids run from 1 to " + std::to_string(symbols));
      ids.push_back(id);
    } catch (const std::logic_error&) {
      throw UsageError("--grid holds whole numbers separated by commas, got \"" + item + "\"");
    }
  }
  if (ids.size() != 15) throw UsageError("--grid needs 15 symbol ids, reel by reel, got " + std::to_string(ids.size()));
  return rules::Grid::fromList(ids);
}

}  // namespace

int evalCommand(const Arguments& args, std::ostream& out) {
  if (!args.machine || args.all) throw UsageError("eval needs --machine NAME");
  if (!args.grid) throw UsageError("eval needs --grid");
  const auto name = selectedMachines(args).front();
  const auto& setup = machines::setupFor(name);
  const int lines = linesFor(args, name);
  const std::int64_t bet = args.bet.value_or(1000);
  const rules::PayRules rules(setup);
  const auto result = rules::checkBonus(rules, parseGrid(*args.grid, static_cast<int>(setup.tiles.size())), lines, bet);

  nlohmann::ordered_json doc;
  // Created as an array up front so that a grid without wins prints [] and not null.
  doc["wins"] = nlohmann::ordered_json::array();
  for (const auto& w : result.lineWins) {
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    // The braces make a two-element array, since the first value is not a string.
    for (const auto& c : w.matchLocations) cells.push_back({c.r, c.t});
    doc["wins"].push_back(
        {{"line", w.line}, {"type", rules::kindName(w.type)}, {"amount", w.amount}, {"cells", cells}});
  }
  doc["winnings"] = result.winnings;
  doc["freespins"] = result.freespins;
  doc["bonus"] = result.bonus;
  nlohmann::ordered_json bonusCells = nlohmann::ordered_json::array();
  for (const auto& c : result.bonusMatches) bonusCells.push_back({c.r, c.t});
  doc["bonus_cells"] = bonusCells;
  doc["handover"] = rules::handoverName(result.handover);
  out << doc.dump(2) << '\n';
  return 0;
}

}  // namespace plumora::sim
