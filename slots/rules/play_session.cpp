/*
 * Plays paid spins in bulk together with the free spins they win, and adds the results to a
 * PlayStats in line bets. The constructor fixes how symbols are drawn: from packed window tables
 * when the options and wrap counts allow, otherwise as cells written into a Grid. play then picks
 * a loop, each spin gives one SpinOutcome, and the count helpers book it. The generator, the reel
 * feeds and the tables carry state from spin to spin, so a used session needs restart before a
 * sequence that must depend on its seed alone.
 */
#include "slots/rules/play_session.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "slots/rules/evaluation.h"
#include "slots/rules/hidden_item.h"
#include "slots/rules/vector_scorer_avx2.h"

namespace plumora::rules {

// Sums of squares add up like the plain sums, so parts can be merged in any order; only the
// largest round needs a maximum.
void PlayStats::add(const PlayStats& o) {
  paidSpins += o.paidSpins;
  freeSpinsPlayed += o.freeSpinsPlayed;
  lineUnits += o.lineUnits;
  freeSpinUnits += o.freeSpinUnits;
  bonusUnits += o.bonusUnits;
  roundSquares += o.roundSquares;
  lineSquares += o.lineSquares;
  freeSpinSquares += o.freeSpinSquares;
  hits += o.hits;
  freeSpinAwards += o.freeSpinAwards;
  freeSpinsAwarded += o.freeSpinsAwarded;
  bonusTriggers += o.bonusTriggers;
  bonusGames += o.bonusGames;
  bonusGameUnits += o.bonusGameUnits;
  maxRoundUnits = std::max(maxRoundUnits, o.maxRoundUnits);
}

PlaySession::PlaySession(const Setup& setup, const PlayOptions& options, std::uint64_t seed)
    : options_(options),
      draw_(setup),
      rules_(setup),
      scorer_(rules_, options.lines, options.kernel.value_or(bestScoreKernel())),
      random_(seed),
      feeds_{ReelFeed(kRows), ReelFeed(kRows), ReelFeed(kRows), ReelFeed(kRows), ReelFeed(kRows)} {
  if (setup.reelAmount != kReels || setup.tileAmount != kRows)
    throw std::invalid_argument("bulk play covers 5 reels of 3 rows");
  if (options.lines < 1 || options.lines > kLineCount) throw std::invalid_argument("lines must be 1 to 50");
  if (options.bet < 1) throw std::invalid_argument("the line bet must be positive");
  draw_.buildTable();
  std::uint32_t bonusMask = 0;
  for (int id = 1; id <= static_cast<int>(setup.tiles.size()); ++id)
    if (rules_.isBonus(id)) {
      bonusIds_.push_back(static_cast<std::uint8_t>(id));
      bonusMask |= 1u << id;
    }
  for (int r = 1; r <= kReels; ++r) {
    wraps_[r - 1] = wrapsPerSpin(options.spinTime, options.reelDelay, r);
    if (wraps_[r - 1] < kRows + 1) throw std::invalid_argument("spinTime and reelDelay leave too few moves");
  }
  // Whether tables_ is filled here decides later between the packed path and drawGrid with its
  // feeds.
  if (options.draw == DrawMode::reels && ReelWindows::covers(draw_, wraps_)) tables_.emplace(draw_, wraps_, bonusMask);
}

void PlaySession::drawGrid(Grid& grid) {
  std::uint8_t* cells = grid.ids.data();
  switch (options_.draw) {
    case DrawMode::reels: {
      if (tables_) {
        std::uint64_t low, high;
        drawTables(low, high);
        std::memcpy(cells, &low, 8);
        // Fifteen cells leave 7 bytes for the second word; copying 8 would write past the array.
        std::memcpy(cells + 8, &high, kReels * kRows - 8);
        break;
      }
      // A local copy keeps the generator's state in a register; through the member every
      // draw would store and reload it.
      FastRandom random = random_;
      for (int r = 0; r < kReels; ++r) feeds_[r].spinShort(draw_, random, wraps_[r], cells + r * kRows);
      // Without this write-back the next spin would draw the same numbers again.
      random_ = random;
      break;
    }
    case DrawMode::everyTile:
      for (int r = 0; r < kReels; ++r) feeds_[r].spin(draw_, random_, wraps_[r], cells + r * kRows);
      break;
    case DrawMode::plain:
      for (int i = 0; i < kReels * kRows; ++i) cells[i] = static_cast<std::uint8_t>(draw_.drawId(random_));
      break;
  }
}

PlaySession::SpinOutcome PlaySession::pickGame() {
  // Pick-game prizes are bet multiples, so a bet of 1 gives the pay in line bets.
  const std::int64_t units = playHiddenItem(bonuses.hiddenItem, 1, random_);
  return {units, 0, units > 0, true};
}

// Draws all five reels and returns whether their bonus counts reach the trigger. Each window holds
// three cells in its low 24 bits and its bonus count above them.
PLUMORA_HOT bool PlaySession::drawTables(std::uint64_t& low, std::uint64_t& high) {
  // The grid stays in registers: five packed windows, composed into two words of cells.
  PackedWindow w[kReels];
  std::uint64_t state = random_.state();
  tables_->draw(state, w);
  random_.setState(state);
  constexpr std::uint64_t kCells = 0xFFFFFF;
  // Reel 3 straddles the words: its first two cells are bytes 6 and 7 of low, its third is byte 0
  // of high. Byte 7 of high stays 0, as GridLanes expects.
  low = (w[0] & kCells) | (w[1] & kCells) << 24 | static_cast<std::uint64_t>(w[2] & 0xFFFF) << 48;
  high = (w[2] >> 16 & 0xFF) | (w[3] & kCells) << 8 | (w[4] & kCells) << 32;
  // One addition sums the five counts. Ids are at most 15, so a byte of cells sums to at most 75
  // and never carries into the counts.
  return (w[0] + w[1] + w[2] + w[3] + w[4]) >> 24 >= kBonusTrigger;
}

PlaySession::SpinOutcome PlaySession::spinOnce(Grid& grid) {
  if (tables_) {
    std::uint64_t low, high;
    if (drawTables(low, high)) return pickGame();
    const LineTotals totals = scorer_.score(low, high);
    return {totals.coins, totals.freeSpins, totals.hit, false};
  }
  drawGrid(grid);
  const GridLanes lanes(grid);
  std::uint32_t bonusCells = 0;
  // Cells of different bonus ids are pooled, so they count together towards the trigger.
  for (const std::uint8_t id : bonusIds_) bonusCells |= lanes.cellsOf(id);
  // Each step drops the lowest bonus cell; what is left after kBonusTrigger − 1 shows one more.
  for (int k = 1; k < kBonusTrigger; ++k) bonusCells &= bonusCells - 1;
  if (bonusCells != 0) return pickGame();
  const LineTotals totals = scorer_.score(grid);
  return {totals.coins, totals.freeSpins, totals.hit, false};
}

// Generator, feeds and tables hold what earlier spins left behind; resetting them together lets a
// chunk give the same figures whichever session plays it.
void PlaySession::restart(std::uint64_t seed) {
  random_ = FastRandom(seed);
  for (auto& feed : feeds_) feed = ReelFeed(kRows);
  if (tables_) tables_->restart();
}

void PlaySession::play(std::uint64_t paidSpins, PlayStats& stats, RoundHistogram* rounds) {
#if defined(PLUMORA_AVX2_KERNEL)
  // The tables and the AVX2 kernel in one loop compiled for AVX2, the scoring inlined.
  if (tables_ && scorer_.kernel() == ScoreKernel::avx2) {
    playAvx2(paidSpins, stats, rounds);
    return;
  }
#endif
  playRounds(paidSpins, stats, rounds);
}

namespace {

// A pick game's pay goes to the bonus sums and stays out of the line sums and squares; hit still
// counts it when it pays.
PLUMORA_HOT void countPaid(PlayStats& stats, std::int64_t units, std::int64_t freeSpins, bool hit, bool bonus) {
  ++stats.paidSpins;
  stats.hits += hit;
  if (bonus) {
    ++stats.bonusTriggers;
    ++stats.bonusGames;
    stats.bonusUnits += units;
    stats.bonusGameUnits += units;
  } else {
    stats.lineUnits += units;
    stats.lineSquares += static_cast<unsigned __int128>(units) * static_cast<std::uint64_t>(units);
  }
  if (freeSpins > 0) {
    ++stats.freeSpinAwards;
    stats.freeSpinsAwarded += static_cast<std::uint64_t>(freeSpins);
    stats.freeSpinSquares += static_cast<std::uint64_t>(freeSpins * freeSpins);
  }
}

// A pick game won in a free spin is booked under both freeSpinUnits and bonusGameUnits, so those
// two overlap. A run's whole pay is lineUnits + bonusUnits + freeSpinUnits.
PLUMORA_HOT void countFree(PlayStats& stats, std::int64_t units, bool bonus) {
  ++stats.freeSpinsPlayed;
  stats.freeSpinUnits += units;
  if (bonus) {
    ++stats.bonusGames;
    stats.bonusGameUnits += units;
  }
}

PLUMORA_HOT void countRound(PlayStats& stats, std::int64_t round, RoundHistogram* rounds) {
  stats.roundSquares += static_cast<unsigned __int128>(round) * static_cast<std::uint64_t>(round);
  stats.maxRoundUnits = std::max(stats.maxRoundUnits, round);
  if (rounds) rounds->add(round);
}

}  // namespace

// Free spins are played at the same lines and bet; what they win may add more.
void PlaySession::playRounds(std::uint64_t paidSpins, PlayStats& stats, RoundHistogram* rounds) {
  Grid grid;
  for (std::uint64_t n = 0; n < paidSpins; ++n) {
    const SpinOutcome paid = spinOnce(grid);
    countPaid(stats, paid.units, paid.freeSpins, paid.hit, paid.bonus);
    std::int64_t round = paid.units;
    for (std::int64_t pending = paid.freeSpins; pending > 0; --pending) {
      const SpinOutcome free = spinOnce(grid);
      countFree(stats, free.units, free.bonus);
      round += free.units;
      // Wins join the queue before the loop's decrement: with one spin left, winning 5 raises
      // pending to 6, and 5 remain to be played.
      pending += free.freeSpins;
    }
    countRound(stats, round, rounds);
  }
}

#if defined(PLUMORA_AVX2_KERNEL)
// Table path of spinOnce with the AVX2 scorer called directly. It uses tables_ unchecked, so it
// must run only after play has tested them and the kernel.
PLUMORA_AVX2_TARGET PLUMORA_HOT PlaySession::SpinOutcome PlaySession::spinAvx2() {
  std::uint64_t low, high;
  if (drawTables(low, high)) return pickGame();
  const LineTotals totals = avx2::scoreLines(scorer_.tables(), scorer_.highSteps(), low, high);
  return {totals.coins, totals.freeSpins, totals.hit, false};
}

// Must book rounds exactly as playRounds does, or the figures would depend on the kernel chosen.
PLUMORA_AVX2_TARGET void PlaySession::playAvx2(std::uint64_t paidSpins, PlayStats& stats, RoundHistogram* rounds) {
  for (std::uint64_t n = 0; n < paidSpins; ++n) {
    const SpinOutcome paid = spinAvx2();
    countPaid(stats, paid.units, paid.freeSpins, paid.hit, paid.bonus);
    std::int64_t round = paid.units;
    for (std::int64_t pending = paid.freeSpins; pending > 0; --pending) {
      const SpinOutcome free = spinAvx2();
      countFree(stats, free.units, free.bonus);
      round += free.units;
      pending += free.freeSpins;
    }
    countRound(stats, round, rounds);
  }
}
#endif

}  // namespace plumora::rules
