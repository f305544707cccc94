// Throughput of the simulator's bulk play: paid spins per second on one core at
// 50 lines for each line kernel, on 1 to all cores, and the cost of the pieces
// (the window-table draw against the per-draw ones, each scoring kernel).
#include <benchmark/benchmark.h>

#include <thread>

#include "machines/records.h"
#include "slots/rules/line_scorer.h"
#include "slots/rules/parallel_play.h"
#include "slots/rules/play_session.h"
#include "slots/rules/reel_feed.h"
#include "slots/rules/reel_windows.h"
#include "slots/rules/vector_scorer.h"

namespace {

using namespace plumora;

// The line count is the machine's maxLines, so the counts written in the benchmark names are
// labels only. Spin time and reel delay come from the machine's theme; draw mode and kernel are
// what the caller varies.
rules::PlayOptions optionsFor(const char* machine, rules::DrawMode mode,
                              rules::ScoreKernel kernel = rules::bestScoreKernel()) {
  const auto& theme = machines::themeFor(machine);
  rules::PlayOptions o;
  o.lines = machines::setupFor(machine).maxLines;
  o.spinTime = theme.spinTime;
  o.reelDelay = theme.reelDelay;
  o.draw = mode;
  o.kernel = kernel;
  return o;
}

// One core, paid spins with free spins and pick games played out.
void BM_SpinsOneCore(benchmark::State& state, const char* machine, rules::DrawMode mode,
                     rules::ScoreKernel kernel = rules::bestScoreKernel()) {
  // Leaves before the session is built; the benchmark is then reported with this message instead
  // of a rate.
  if (!rules::kernelAvailable(kernel)) return state.SkipWithError("kernel not available here");
  // Built once outside the timed loop and with a fixed seed, so setup is not measured and runs
  // stay comparable. Session and stats carry over from one batch to the next.
  rules::PlaySession session(machines::setupFor(machine), optionsFor(machine, mode, kernel), 42);
  rules::PlayStats stats;
  constexpr std::uint64_t kBatch = 10000;
  for (auto _ : state) {
    session.play(kBatch, stats);
    benchmark::DoNotOptimize(stats);
  }
  // An iteration is a whole batch, so the spins are iterations times kBatch, and kIsRate divides
  // them by the elapsed time: 50 iterations in 2 s give 500,000 / 2 = 250,000 spins/s.
  state.counters["spins/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kBatch), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_SpinsOneCore, theHorror_50_lines_reels, "theHorror", rules::DrawMode::reels)
    ->Unit(benchmark::kMillisecond);
// Same machine and draw mode as the capture above, which leaves the kernel out and so gets
// bestScoreKernel(); a difference in rate comes from the scoring.
BENCHMARK_CAPTURE(BM_SpinsOneCore, theHorror_50_lines_reels_sse2, "theHorror", rules::DrawMode::reels,
                  rules::ScoreKernel::sse2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpinsOneCore, theHorror_50_lines_reels_plain, "theHorror", rules::DrawMode::reels,
                  rules::ScoreKernel::plain)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpinsOneCore, jungleJapes_50_lines_reels, "jungleJapes", rules::DrawMode::reels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpinsOneCore, cupcakeCarnage_15_lines_reels, "cupcakeCarnage", rules::DrawMode::reels)
    ->Unit(benchmark::kMillisecond);
// This capture and the next change the draw mode and keep the default kernel.
BENCHMARK_CAPTURE(BM_SpinsOneCore, theHorror_50_lines_every_tile, "theHorror", rules::DrawMode::everyTile)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpinsOneCore, theHorror_50_lines_plain, "theHorror", rules::DrawMode::plain)
    ->Unit(benchmark::kMillisecond);

// All cores through the same parallel runner the tool uses; wall-clock rate.
void BM_SpinsAllCores(benchmark::State& state) {
  const unsigned threads = static_cast<unsigned>(state.range(0));
  const auto options = optionsFor("theHorror", rules::DrawMode::reels);
  // The work grows with the threads, 2,000,000 spins for each: 8 threads play 16,000,000. With
  // perfect scaling an iteration would take the same time at every thread count.
  const std::uint64_t spins = 2'000'000ull * threads;
  for (auto _ : state) {
    auto stats = rules::playParallel(machines::setupFor("theHorror"), options, spins, threads, 7, 4);
    benchmark::DoNotOptimize(stats);
  }
  state.counters["spins/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * spins), benchmark::Counter::kIsRate);
  state.counters["spins/s/core"] =
      benchmark::Counter(static_cast<double>(state.iterations() * spins) / threads, benchmark::Counter::kIsRate);
}
// hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1. Real time
// matters because the library by default counts the CPU time of the main thread, which misses work
// done on other threads.
BENCHMARK(BM_SpinsAllCores)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(std::max(1u, std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pieces of one spin.
void BM_PlainDraw(benchmark::State& state) {
  rules::SymbolDraw draw(machines::setupFor("theHorror"));
  // The table is built ahead of the loop, so only the draws are timed.
  draw.buildTable();
  rules::FastRandom random(1);
  for (auto _ : state) benchmark::DoNotOptimize(draw.drawId(random));
}
BENCHMARK(BM_PlainDraw);

void BM_ReelFeedSpin(benchmark::State& state) {
  rules::SymbolDraw draw(machines::setupFor("theHorror"));
  draw.buildTable();
  rules::FastRandom random(1);
  rules::ReelFeed feed(3);
  std::uint8_t visible[3];
  for (auto _ : state) {
    // wrapsPerSpin is called inside the loop, so its cost is part of this figure.
    feed.spinShort(draw, random, rules::wrapsPerSpin(20, 2, 3), visible);
    benchmark::DoNotOptimize(visible);
  }
}
BENCHMARK(BM_ReelFeedSpin);

void BM_DrawGrid(benchmark::State& state, rules::DrawMode mode) {
  rules::PlaySession session(machines::setupFor("theHorror"), optionsFor("theHorror", mode), 5);
  rules::Grid grid;
  for (auto _ : state) {
    session.drawGrid(grid);
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK_CAPTURE(BM_DrawGrid, reels_window_tables, rules::DrawMode::reels);
BENCHMARK_CAPTURE(BM_DrawGrid, every_tile, rules::DrawMode::everyTile);
BENCHMARK_CAPTURE(BM_DrawGrid, plain, rules::DrawMode::plain);

// The same reels drawn number by number (four to seven draws and their avoid walks per reel).
void BM_DrawGridPerDraw(benchmark::State& state) {
  const auto& theme = machines::themeFor("theHorror");
  rules::SymbolDraw draw(machines::setupFor("theHorror"));
  draw.buildTable();
  rules::ReelWindows::Wraps wraps{};
  // Reels are numbered from 1 while the array starts at 0. The wraps are worked out here, ahead of
  // the timed loop.
  for (int r = 1; r <= 5; ++r) wraps[r - 1] = rules::wrapsPerSpin(theme.spinTime, theme.reelDelay, r);
  rules::ReelWindows windows(draw, wraps);
  rules::FastRandom random(5);
  rules::Grid grid;
  for (auto _ : state) {
    windows.draw(random, grid.ids.data());
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK(BM_DrawGridPerDraw);

void BM_Score50Lines(benchmark::State& state, rules::ScoreKernel kernel) {
  if (!rules::kernelAvailable(kernel)) return state.SkipWithError("kernel not available here");
  const auto& setup = machines::setupFor("theHorror");
  rules::SymbolDraw draw(setup);
  draw.buildTable();
  const rules::PayRules rules(setup);
  const rules::VectorScorer scorer(rules, 50, kernel);
  rules::FastRandom random(3);
  std::vector<rules::Grid> grids(1024);
  // Fills the grids cell by cell before the loop, so that only scoring is timed.
  for (auto& g : grids)
    for (auto& id : g.ids) id = static_cast<std::uint8_t>(draw.drawId(random));
  std::size_t i = 0;
  // 1024 is a power of two, so the mask wraps the index without a division: after grid 1023, i =
  // 1024 gives 0 again.
  for (auto _ : state) benchmark::DoNotOptimize(scorer.score(grids[i++ & 1023]));
}
BENCHMARK_CAPTURE(BM_Score50Lines, plain, rules::ScoreKernel::plain);
BENCHMARK_CAPTURE(BM_Score50Lines, sse2, rules::ScoreKernel::sse2);
BENCHMARK_CAPTURE(BM_Score50Lines, avx2, rules::ScoreKernel::avx2);

}  // namespace

BENCHMARK_MAIN();
