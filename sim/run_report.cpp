/*
 * Turns the integer sums of a run into ratios, means and confidence intervals, then prints them.
 * `figures` does all the statistics once and stores them in `RunFigures`; `toJson` and `toTable`
 * only format that record. Wins arrive in line bets, so dividing by the line count gives total
 * bets and multiplying by the bet gives coins.
 */
#include "sim/run_report.h"

#include <cmath>
#include <cstdio>

namespace plumora::sim {
namespace {

// Two-sided 95 % point of the normal distribution: each interval is the mean plus or minus this
// many standard errors.
constexpr double kZ95 = 1.959963984540054;

double toDouble(unsigned __int128 v) { return static_cast<double>(v); }

// Sample standard deviation from a sum and a sum of squares over n values.
double sampleSd(double sum, double squares, double n) {
  // One value has no spread to estimate, and n - 1 would be a division by zero.
  if (n < 2) return 0;
  const double mean = sum / n;
  // The values 0, 0, 0 and 4 have sum 4 and squares 16: the mean is 1, the variance (16 - 4) / 3 =
  // 4 and the result 2.
  const double var = (squares - n * mean * mean) / (n - 1);
  // Rounding can push the variance of nearly equal values just below 0, where the root would be
  // NaN.
  return var > 0 ? std::sqrt(var) : 0;
}

}  // namespace

RunFigures figures(const std::string& machine, int lines, std::int64_t bet, const rules::PlayStats& s) {
  RunFigures f;
  f.machine = machine;
  f.lines = lines;
  f.bet = bet;
  f.spins = s.paidSpins;
  f.freeSpinsPlayed = s.freeSpinsPlayed;
  const double n = static_cast<double>(s.paidSpins);
  const double b = static_cast<double>(bet);
  const double l = lines;
  f.staked = n * l * b;
  f.won = static_cast<double>(s.wonUnits()) * b;
  // Without paid spins every ratio keeps its default 0 instead of becoming NaN.
  if (n == 0) return f;
  // Amounts are kept in line bets; a total bet is `lines` of them.
  f.rtp = static_cast<double>(s.wonUnits()) / (n * l);
  // The squares are those of whole rounds, so the spread is per paid spin. Dividing by the lines
  // turns line bets into total bets: 60 line bets at 20 lines are 3.
  f.sd = sampleSd(static_cast<double>(s.wonUnits()), toDouble(s.roundSquares), n) / l;
  // With sd 3 and 1,000,000 spins the half width is 1.96 * 3 / 1000, about 0.0059. The lower end
  // is not clamped, so a short run can show a negative one.
  f.rtpLo = f.rtp - kZ95 * f.sd / std::sqrt(n);
  f.rtpHi = f.rtp + kZ95 * f.sd / std::sqrt(n);
  f.hitRate = static_cast<double>(s.hits) / n;
  f.freeSpinRate = static_cast<double>(s.freeSpinAwards) / n;
  f.meanFreeSpins =
      s.freeSpinAwards ? static_cast<double>(s.freeSpinsAwarded) / static_cast<double>(s.freeSpinAwards) : 0;
  f.bonusRate = static_cast<double>(s.bonusTriggers) / n;
  if (s.bonusGames) {
    // 1200 line bets over 4 games at 20 lines average 15 total bets; at a bet of 1000 the next
    // line makes that 300,000 coins.
    f.meanBonusPayBets = static_cast<double>(s.bonusGameUnits) / static_cast<double>(s.bonusGames) / l;
    f.meanBonusPay = f.meanBonusPayBets * l * b;
  }
  f.maxWin = static_cast<double>(s.maxRoundUnits) * b;
  f.maxWinBets = static_cast<double>(s.maxRoundUnits) / l;
  // These three shares use the same divisor as `rtp`, so they compare directly with it.
  f.rtpLines = static_cast<double>(s.lineUnits) / (n * l);
  f.rtpFreeSpins = static_cast<double>(s.freeSpinUnits) / (n * l);
  f.rtpBonus = static_cast<double>(s.bonusUnits) / (n * l);
  const double lineSd = sampleSd(static_cast<double>(s.lineUnits), toDouble(s.lineSquares), n) / l;
  f.lineRtpLo = f.rtpLines - kZ95 * lineSd / std::sqrt(n);
  f.lineRtpHi = f.rtpLines + kZ95 * lineSd / std::sqrt(n);
  f.freeSpinsPerSpin = static_cast<double>(s.freeSpinsAwarded) / n;
  // Counts of spins, not amounts, so this deviation is not divided by the lines.
  const double fsSd = sampleSd(static_cast<double>(s.freeSpinsAwarded), static_cast<double>(s.freeSpinSquares), n);
  f.freeSpinsPerSpinLo = f.freeSpinsPerSpin - kZ95 * fsSd / std::sqrt(n);
  f.freeSpinsPerSpinHi = f.freeSpinsPerSpin + kZ95 * fsSd / std::sqrt(n);
  return f;
}

namespace {

// Coin totals as whole numbers while they fit, as numbers with a fraction past that.
nlohmann::ordered_json coins(double amount) {
  // The limit lies just below 2^53, up to which a double holds every whole number exactly; it also
  // keeps the cast in range.
  if (amount >= 0 && amount < 9.0e15) return static_cast<std::int64_t>(amount);
  return amount;
}

}  // namespace

nlohmann::ordered_json toJson(const RunFigures& f) {
  // The JSON library makes an object of a list whose elements are all pairs starting with a
  // string; the inner pairs of numbers become arrays. An element without a string key would turn
  // the whole record into an array.
  return {
      {"machine", f.machine},
      {"lines", f.lines},
      {"bet", f.bet},
      {"spins", f.spins},
      {"staked", coins(f.staked)},
      {"won", coins(f.won)},
      {"rtp", f.rtp},
      {"rtp_ci95", {f.rtpLo, f.rtpHi}},
      {"hit_rate", f.hitRate},
      {"free_spin_rate", f.freeSpinRate},
      {"mean_free_spins", f.meanFreeSpins},
      {"free_spins_played", f.freeSpinsPlayed},
      {"bonus_rate", f.bonusRate},
      {"mean_bonus_pay", f.meanBonusPay},
      {"mean_bonus_pay_bets", f.meanBonusPayBets},
      {"sd", f.sd},
      {"max_win", coins(f.maxWin)},
      {"max_win_bets", f.maxWinBets},
      {"rtp_lines", f.rtpLines},
      {"rtp_free_spins", f.rtpFreeSpins},
      {"rtp_bonus", f.rtpBonus},
      {"line_rtp", f.rtpLines},
      {"line_rtp_ci95", {f.lineRtpLo, f.lineRtpHi}},
      {"free_spins_per_spin", f.freeSpinsPerSpin},
      {"free_spins_per_spin_ci95", {f.freeSpinsPerSpinLo, f.freeSpinsPerSpinHi}},
  };
}

std::string toTable(const std::vector<RunFigures>& rows) {
  std::string out;
  char line[512];
  // The widths must match the row format below: the 19 of the interval column cover two 7-wide
  // numbers, two percent signs, the brackets and the comma.
  std::snprintf(line, sizeof line, "%-18s %5s %7s %11s %8s %19s %7s %7s %6s %7s %9s %7s %10s %7s %7s %7s\n", "machine",
                "lines", "bet", "spins", "RTP", "RTP 95% CI", "hit", "fs rate", "fs", "bonus", "bonus pay", "sd",
                "max win", "lines", "free", "bonus");
  out += line;
  for (const auto& f : rows) {
    std::snprintf(line, sizeof line,
                  "%-18s %5d %7lld %11llu %7.3f%% [%7.3f%%,%7.3f%%] %6.2f%% %6.3f%% %6.2f %6.3f%% %9.2f %7.3f %10.1f "
                  "%6.2f%% %6.2f%% %6.2f%%\n",
                  f.machine.c_str(), f.lines, static_cast<long long>(f.bet), static_cast<unsigned long long>(f.spins),
                  100 * f.rtp, 100 * f.rtpLo, 100 * f.rtpHi, 100 * f.hitRate, 100 * f.freeSpinRate, f.meanFreeSpins,
                  100 * f.bonusRate, f.meanBonusPayBets, f.sd, f.maxWinBets, 100 * f.rtpLines, 100 * f.rtpFreeSpins,
                  100 * f.rtpBonus);
    out += line;
  }
  out +=
      "(fs: mean free spins per award; bonus pay, sd and max win in total bets; "
      "last three: RTP from lines, free spins and the bonus game)\n";
  return out;
}

}  // namespace plumora::sim
