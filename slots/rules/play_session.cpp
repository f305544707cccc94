#include "slots/rules/play_session.h"

#include <algorithm>
#include <stdexcept>

#include "slots/rules/evaluation.h"
#include "slots/rules/hidden_item.h"

namespace plumora::rules {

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
      scorer_(rules_, options.lines),
      random_(seed),
      feeds_{ReelFeed(kRows), ReelFeed(kRows), ReelFeed(kRows), ReelFeed(kRows), ReelFeed(kRows)} {
  if (setup.reelAmount != kReels || setup.tileAmount != kRows)
    throw std::invalid_argument("bulk play covers 5 reels of 3 rows");
  if (options.lines < 1 || options.lines > kLineCount) throw std::invalid_argument("lines must be 1 to 50");
  if (options.bet < 1) throw std::invalid_argument("the line bet must be positive");
  draw_.buildTable();
  for (int id = 1; id <= static_cast<int>(setup.tiles.size()); ++id)
    if (rules_.isBonus(id)) bonusIds_.push_back(static_cast<std::uint8_t>(id));
  for (int r = 1; r <= kReels; ++r) {
    wraps_[r - 1] = wrapsPerSpin(options.spinTime, options.reelDelay, r);
    if (wraps_[r - 1] < kRows + 1) throw std::invalid_argument("spinTime and reelDelay leave too few moves");
  }
  if (options.draw == DrawMode::reels && ReelWindows::covers(draw_, wraps_)) windows_.emplace(draw_, wraps_);
}

void PlaySession::drawGrid(Grid& grid) {
  std::uint8_t* cells = grid.ids.data();
  switch (options_.draw) {
    case DrawMode::reels: {
      if (windows_) {
        windows_->draw(random_, cells);
        break;
      }
      // A local copy keeps the generator's state in a register; through the member every
      // draw would store and reload it.
      FastRandom random = random_;
      for (int r = 0; r < kReels; ++r) feeds_[r].spinShort(draw_, random, wraps_[r], cells + r * kRows);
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

PlaySession::SpinOutcome PlaySession::spinOnce(Grid& grid) {
  drawGrid(grid);
  const GridLanes lanes(grid);
  std::uint32_t bonusCells = 0;
  for (const std::uint8_t id : bonusIds_) bonusCells |= lanes.cellsOf(id);
  // Each step drops the lowest bonus cell; what is left after kBonusTrigger − 1 shows one more.
  for (int k = 1; k < kBonusTrigger; ++k) bonusCells &= bonusCells - 1;
  if (bonusCells != 0) {
    // Pick-game prizes are bet multiples, so a bet of 1 gives the pay in line bets.
    const std::int64_t units = playHiddenItem(bonuses.hiddenItem, 1, random_);
    return {units, 0, units > 0, true};
  }
  const LineTotals totals = scorer_.score(grid, lanes);
  return {totals.coins, totals.freeSpins, totals.hit, false};
}

void PlaySession::restart(std::uint64_t seed) {
  random_ = FastRandom(seed);
  for (auto& feed : feeds_) feed = ReelFeed(kRows);
  if (windows_) windows_.emplace(draw_, wraps_);
}

void PlaySession::play(std::uint64_t paidSpins, PlayStats& stats, RoundHistogram* rounds) {
  if (rounds)
    playRounds<true>(paidSpins, stats, rounds);
  else
    playRounds<false>(paidSpins, stats, nullptr);
}

template <bool kCountRounds>
void PlaySession::playRounds(std::uint64_t paidSpins, PlayStats& stats, RoundHistogram* rounds) {
  Grid grid;
  for (std::uint64_t n = 0; n < paidSpins; ++n) {
    const SpinOutcome paid = spinOnce(grid);
    ++stats.paidSpins;
    stats.hits += paid.hit;
    std::int64_t round = paid.units;
    if (paid.bonus) {
      ++stats.bonusTriggers;
      ++stats.bonusGames;
      stats.bonusUnits += paid.units;
      stats.bonusGameUnits += paid.units;
    } else {
      stats.lineUnits += paid.units;
      stats.lineSquares += static_cast<unsigned __int128>(paid.units) * static_cast<std::uint64_t>(paid.units);
    }
    if (paid.freeSpins > 0) {
      ++stats.freeSpinAwards;
      stats.freeSpinsAwarded += static_cast<std::uint64_t>(paid.freeSpins);
      stats.freeSpinSquares += static_cast<std::uint64_t>(paid.freeSpins * paid.freeSpins);
    }
    // Free spins are played at the same lines and bet; what they win may add more.
    for (std::int64_t pending = paid.freeSpins; pending > 0; --pending) {
      const SpinOutcome free = spinOnce(grid);
      ++stats.freeSpinsPlayed;
      stats.freeSpinUnits += free.units;
      round += free.units;
      pending += free.freeSpins;
      if (free.bonus) {
        ++stats.bonusGames;
        stats.bonusGameUnits += free.units;
      }
    }
    stats.roundSquares += static_cast<unsigned __int128>(round) * static_cast<std::uint64_t>(round);
    stats.maxRoundUnits = std::max(stats.maxRoundUnits, round);
    if constexpr (kCountRounds) rounds->add(round);
  }
}

}  // namespace plumora::rules
