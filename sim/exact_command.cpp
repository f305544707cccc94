#include <cstdio>

#include <nlohmann/json.hpp>

#include "machines/records.h"
#include "sim/commands.h"
#include "slots/rules/exact_return.h"

namespace plumora::sim {

int exactCommand(const Arguments& args, std::ostream& out) {
  const auto names = selectedMachines(args);
  if (args.spins || args.bet || args.grid || args.out)
    throw UsageError("exact takes only --machine/--all, --lines and --json");
  nlohmann::ordered_json doc;
  doc["machines"] = nlohmann::ordered_json::array();
  char line[256];
  if (!args.json) {
    std::snprintf(line, sizeof line, "%-18s %5s %18s %22s %18s %18s\n", "machine", "lines", "line_rtp",
                  "free_spins_per_spin", "bonus_rate", "rtp");
    out << line;
  }
  for (const auto& name : names) {
    const int lines = linesFor(args, name);
    const auto exact = rules::exactReturn(machines::setupFor(name), lines);
    if (args.json) {
      doc["machines"].push_back({{"machine", name},
                                 {"lines", lines},
                                 {"line_rtp", static_cast<double>(exact.lineRtp)},
                                 {"free_spins_per_spin", static_cast<double>(exact.freeSpinsPerSpin)},
                                 {"bonus_rate", static_cast<double>(exact.bonusRate)},
                                 {"rtp", static_cast<double>(exact.rtp)}});
    } else {
      std::snprintf(line, sizeof line, "%-18s %5d %18.12Lf %22.12Lf %18.12Lf %18.12Lf\n", name.c_str(), lines,
                    exact.lineRtp, exact.freeSpinsPerSpin, exact.bonusRate, exact.rtp);
      out << line;
    }
  }
  if (args.json) out << doc.dump(2) << '\n';
  return 0;
}

}  // namespace plumora::sim
