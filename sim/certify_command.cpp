/*
 * Measures machines by simulation: for each chosen machine and line count it plays the same number
 * of paid spins, reduces the tallies to one row of figures and keeps that row for the text table
 * and in a JSON document. playParallel fills the statistics and the round histogram together,
 * certify combines the two, and toJson and toTable only format the result. Results are written
 * once every machine is done, to the file before `out`; progress goes to stderr, apart from them.
 */
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "machines/catalogue.h"
#include "machines/records.h"
#include "machines/setup_data.h"
#include "sim/commands.h"
#include "sim/run_report.h"
#include "slots/rules/parallel_play.h"

namespace plumora::sim {
namespace {

constexpr std::uint64_t kDefaultSpins = 500'000'000;
constexpr double kZ99 = 2.5758293035489004;

struct Percentile {
  const char* key;
  double fraction;
};
// toTable prints entries 0 to 3 by position under p50, p90, p99 and p99.9, while toJson takes its
// keys from here, so a change to this list must be carried into toTable's header and format.
constexpr Percentile kPercentiles[] = {{"50", 0.5}, {"90", 0.9}, {"99", 0.99}, {"99.9", 0.999}};

struct Certified {
  std::string machine;
  int lines = 0;
  double rtp = 0, rtpLow = 0, rtpHigh = 0;
  double hitRate = 0, freeSpinRate = 0, bonusRate = 0, volatility = 0;
  double percentiles[std::size(kPercentiles)] = {};
};

Certified certify(const std::string& machine, int lines, const rules::PlayStats& stats,
                  const rules::RoundHistogram& rounds) {
  // The bet cancels out of every figure; run_report works in line bets all the same.
  const RunFigures f = figures(machine, lines, 1, stats);
  Certified c;
  c.machine = machine;
  c.lines = lines;
  c.rtp = f.rtp;
  // Half-width of the normal 99% interval, z × sd / √n. With sd 10 and 500,000,000 spins it is
  // 25.758 / 22,360.7 ≈ 0.00115, about 0.12 points of RTP. Without paid spins it is 0, which
  // avoids a division by zero.
  const double half = stats.paidSpins > 0 ? kZ99 * f.sd / std::sqrt(static_cast<double>(stats.paidSpins)) : 0;
  c.rtpLow = f.rtp - half;
  c.rtpHigh = f.rtp + half;
  c.hitRate = f.hitRate;
  c.freeSpinRate = f.freeSpinRate;
  c.bonusRate = f.bonusRate;
  c.volatility = f.sd;
  // The spins are played at bet 1, so quantiles come in line bets; dividing by the lines staked
  // gives total bets. A quantile of 50 on 25 lines becomes 2.0.
  for (std::size_t i = 0; i < std::size(kPercentiles); ++i)
    c.percentiles[i] = static_cast<double>(rounds.quantile(kPercentiles[i].fraction)) / lines;
  return c;
}

nlohmann::ordered_json toJson(const Certified& c) {
  nlohmann::ordered_json percentiles;
  for (std::size_t i = 0; i < std::size(kPercentiles); ++i) percentiles[kPercentiles[i].key] = c.percentiles[i];
  return {{"rtp", c.rtp},
          {"rtpLow", c.rtpLow},
          {"rtpHigh", c.rtpHigh},
          {"hitRate", c.hitRate},
          {"freeSpinRate", c.freeSpinRate},
          {"bonusRate", c.bonusRate},
          {"volatility", c.volatility},
          {"percentiles", percentiles}};
}

std::string toTable(const std::vector<Certified>& rows, std::uint64_t spins) {
  std::string out;
  char line[400];
  std::snprintf(line, sizeof line, "%-18s %5s %9s %21s %7s %8s %8s %6s %7s %7s %7s %8s\n", "machine", "lines", "RTP",
                "RTP 99% interval", "hit", "fs rate", "bonus", "vol", "p50", "p90", "p99", "p99.9");
  out += line;
  for (const auto& c : rows) {
    std::snprintf(line, sizeof line,
                  "%-18s %5d %8.3f%% [%8.3f%%,%8.3f%%] %6.2f%% %7.3f%% %7.3f%% %6.2f %7.2f %7.2f %7.2f %8.2f\n",
                  c.machine.c_str(), c.lines, 100 * c.rtp, 100 * c.rtpLow, 100 * c.rtpHigh, 100 * c.hitRate,
                  100 * c.freeSpinRate, 100 * c.bonusRate, c.volatility, c.percentiles[0], c.percentiles[1],
                  c.percentiles[2], c.percentiles[3]);
    out += line;
  }
  std::snprintf(line, sizeof line,
                "(%llu paid spins per machine and line count; vol is the standard deviation of a paid spin's win "
                "with its free spins, p50..p99.9 the win percentiles, both in total bets)\n",
                static_cast<unsigned long long>(spins));
  out += line;
  return out;
}

}  // namespace

int certifyCommand(const Arguments& args, std::ostream& out) {
  if (args.grid || args.bet || args.everyDraw || args.kernel)
    throw UsageError("certify takes --machine/--all, --spins, --lines, --seed, --threads, --json, --out, --plain");
  Arguments chosen = args;
  if (!chosen.machine) chosen.all = true;  // every machine unless one is named
  const auto names = selectedMachines(chosen);
  const std::uint64_t spins = args.spins.value_or(kDefaultSpins);
  if (spins == 0) throw UsageError("--spins must be at least 1");
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  const unsigned threads = args.threads.value_or(std::max(1u, std::thread::hardware_concurrency()));
  const auto catalogue = machines::catalogue(machines::kDefaultBase);

  std::vector<Certified> rows;
  nlohmann::ordered_json doc;
  doc["spins"] = spins;
  doc["seed"] = args.seed;
  doc["machines"] = nlohmann::ordered_json::object();
  const auto started = std::chrono::steady_clock::now();
  for (const auto& name : names) {
    const auto& theme = machines::themeFor(name);
    const int maxLines = machines::setupFor(name).maxLines;
    // `chosen` carries the implied --all, so without --machine a --lines above a machine's
    // maxLines is capped there instead of ending the command.
    const int first = args.lines ? linesFor(chosen, name) : 1;
    const int last = args.lines ? first : maxLines;
    // The machine's catalogue id keeps its streams apart from the other machines'; the line
    // count keeps each line count's apart from the others'.
    const auto id = static_cast<std::uint64_t>(machines::findByName(catalogue, name)->id);
    // ordered_json keeps object members in a vector, so adding a machine can move the earlier
    // ones. The reference is taken anew for each machine, and the inner loop adds keys only
    // beneath it.
    auto& machineDoc = doc["machines"][name];
    for (int lines = first; lines <= last; ++lines) {
      rules::PlayOptions options;
      options.lines = lines;
      options.bet = 1;
      options.spinTime = theme.spinTime;
      options.reelDelay = theme.reelDelay;
      options.draw = args.plain ? rules::DrawMode::plain : rules::DrawMode::reels;
      rules::RoundHistogram rounds;
      // A machine with id 7 on 25 lines gets stream number 725; the factor 100 keeps the numbers
      // distinct while line counts stay below 100.
      const auto stats = rules::playParallel(machines::setupFor(name), options, spins, threads, args.seed,
                                             id * 100 + static_cast<std::uint64_t>(lines), &rounds);
      rows.push_back(certify(name, lines, stats, rounds));
      machineDoc[std::to_string(lines)] = toJson(rows.back());
    }
    // Counted from the start of the whole command, not of this machine.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "certify: %s done (%.0f s)\n", name.c_str(), seconds);
  }

  if (args.out) {
    std::ofstream file(*args.out, std::ios::binary | std::ios::trunc);
    file << doc.dump(2) << '\n';
    // Flushing first lets the check below catch errors in buffered data as well as a failed open.
    file.flush();
    if (!file) throw std::runtime_error("cannot write " + *args.out);
  }
  if (args.json)
    out << doc.dump(2) << '\n';
  else
    out << toTable(rows, spins);
  return 0;
}

}  // namespace plumora::sim
