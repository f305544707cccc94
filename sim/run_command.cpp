/*
 * Plays the selected machines one after another and writes their figures to `out`, as JSON or as a
 * table. For each machine the theme's timings and the command's flags become play options,
 * `playParallel` returns the sums and `figures` turns them into a row. Output starts only after
 * the last machine has been played, so a usage error thrown on the way leaves no partial report.
 */
#include <chrono>
#include <thread>

#include "machines/catalogue.h"
#include "machines/records.h"
#include "machines/setup_data.h"
#include "sim/commands.h"
#include "sim/run_report.h"
#include "slots/rules/parallel_play.h"

namespace plumora::sim {

int runCommand(const Arguments& args, std::ostream& out) {
  const auto names = selectedMachines(args);
  if (!args.spins || *args.spins == 0) throw UsageError("run needs --spins N (N at least 1)");
  // Options of other commands are refused rather than silently ignored.
  if (args.grid) throw UsageError("--grid belongs to eval");
  if (args.out) throw UsageError("--out belongs to certify");
  // `hardware_concurrency` may return 0 when the count is unknown, hence the floor of 1.
  const unsigned threads = args.threads.value_or(std::max(1u, std::thread::hardware_concurrency()));
  const std::int64_t bet = args.bet.value_or(1000);
  const auto catalogue = machines::catalogue(machines::kDefaultBase);

  std::vector<RunFigures> rows;
  std::uint64_t spinsPlayed = 0, paidSpins = 0;
  const auto started = std::chrono::steady_clock::now();
  for (const auto& name : names) {
    const auto& theme = machines::themeFor(name);
    rules::PlayOptions options;
    options.lines = linesFor(args, name);
    options.bet = bet;
    options.spinTime = theme.spinTime;
    options.reelDelay = theme.reelDelay;
    // `plain` wins when both flags are set; the "draw" field of the JSON tests them in the same
    // order and must stay in step.
    options.draw = args.plain       ? rules::DrawMode::plain
                   : args.everyDraw ? rules::DrawMode::everyTile
                                    : rules::DrawMode::reels;
    if (args.kernel) {
      for (const auto k : {rules::ScoreKernel::plain, rules::ScoreKernel::sse2, rules::ScoreKernel::avx2})
        if (*args.kernel == rules::kernelName(k)) options.kernel = k;
      // Checked before playing, since running instructions the processor lacks would end the
      // program.
      if (!rules::kernelAvailable(*options.kernel))
        throw UsageError("this processor does not run the " + *args.kernel + " kernel");
    }
    // The machine's catalogue id keeps its streams apart from the other machines'.
    const auto stream = static_cast<std::uint64_t>(machines::findByName(catalogue, name)->id);
    const auto stats = rules::playParallel(machines::setupFor(name), options, *args.spins, threads, args.seed, stream);
    paidSpins += stats.paidSpins;
    spinsPlayed += stats.paidSpins + stats.freeSpinsPlayed;
    rows.push_back(figures(name, options.lines, bet, stats));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  if (args.json) {
    nlohmann::ordered_json doc;
    doc["machines"] = nlohmann::ordered_json::array();
    for (const auto& r : rows) doc["machines"].push_back(toJson(r));
    doc["seconds"] = seconds;
    // 1,000,000 paid and 200,000 free spins in 2 s give 500,000 here and 600,000 in the next
    // field. A zero time gives 0, as JSON has no infinity.
    doc["spins_per_second"] = seconds > 0 ? static_cast<double>(paidSpins) / seconds : 0.0;
    doc["spins_played_per_second"] = seconds > 0 ? static_cast<double>(spinsPlayed) / seconds : 0.0;
    doc["threads"] = threads;
    doc["seed"] = args.seed;
    doc["draw"] = args.plain ? "plain" : args.everyDraw ? "every tile" : "reels";
    out << doc.dump(2) << '\n';
  } else {
    out << toTable(rows);
    char tail[200];
    std::snprintf(tail, sizeof tail, "%.3f s, %.0f paid spins/s on %u threads (seed %llu)\n", seconds,
                  seconds > 0 ? static_cast<double>(paidSpins) / seconds : 0.0, threads,
                  static_cast<unsigned long long>(args.seed));
    out << tail;
  }
  return 0;
}

}  // namespace plumora::sim
