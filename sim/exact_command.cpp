/*
 * Prints figures computed from probabilities instead of played spins, one row per selected
 * machine. exactFigures does the calculation, and this code supplies the line count, draw mode and
 * theme timings. Table rows go out as each machine finishes, while JSON is gathered and written
 * once at the end, so an exception midway can leave a partial table but no partial JSON.
 */
#include <cstdio>

#include <nlohmann/json.hpp>

#include "machines/records.h"
#include "machines/theme.h"
#include "sim/commands.h"
#include "sim/exact_figures.h"

namespace plumora::sim {

int exactCommand(const Arguments& args, std::ostream& out) {
  const auto names = selectedMachines(args);
  if (args.spins || args.bet || args.grid || args.out || args.everyDraw || args.kernel)
    throw UsageError("exact takes only --machine/--all, --lines, --plain and --json");
  const ExactDraw draw = args.plain ? ExactDraw::plain : ExactDraw::reels;
  nlohmann::ordered_json doc;
  doc["draw"] = args.plain ? "plain" : "reels";
  doc["machines"] = nlohmann::ordered_json::array();
  char line[320];
  if (!args.json) {
    std::snprintf(line, sizeof line, "%-18s %5s %16s %16s %16s %16s %16s %16s\n", "machine", "lines", "line_rtp",
                  "free_spins/spin", "free_spin_rate", "bonus_rate", "hit_rate", "rtp");
    out << line;
  }
  for (const auto& name : names) {
    const int lines = linesFor(args, name);
    const auto& theme = machines::themeFor(name);
    const auto exact = exactFigures(machines::setupFor(name), lines, draw, theme.spinTime, theme.reelDelay);
    if (args.json) {
      // The JSON library stores floating-point numbers as double, so the long double figures are
      // narrowed here; an infinite rtp is dumped as null.
      doc["machines"].push_back({{"machine", name},
                                 {"lines", lines},
                                 {"line_rtp", static_cast<double>(exact.lineRtp)},
                                 {"free_spins_per_spin", static_cast<double>(exact.freeSpinsPerSpin)},
                                 {"free_spin_rate", static_cast<double>(exact.freeSpinRate)},
                                 {"bonus_rate", static_cast<double>(exact.bonusRate)},
                                 {"hit_rate", static_cast<double>(exact.hitRate)},
                                 {"rtp", static_cast<double>(exact.rtp)}});
    } else {
      // %Lf requires long double arguments, so these stay uncast. Values are plain ratios, not
      // percentages: 0.95 prints as 0.950000000000.
      std::snprintf(line, sizeof line, "%-18s %5d %16.12Lf %16.12Lf %16.12Lf %16.12Lf %16.12Lf %16.12Lf\n",
                    name.c_str(), lines, exact.lineRtp, exact.freeSpinsPerSpin, exact.freeSpinRate, exact.bonusRate,
                    exact.hitRate, exact.rtp);
      out << line;
    }
  }
  if (args.json) out << doc.dump(2) << '\n';
  return 0;
}

}  // namespace plumora::sim
