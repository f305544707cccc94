// Figures of a run (RTP, rates, volatility) from the play sums, as a table or JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "slots/rules/play_session.h"

namespace plumora::sim {

/// One machine's figures; ratios to the stake unless named otherwise.
struct RunFigures {
  std::string machine;
  int lines = 0;
  std::int64_t bet = 0;
  std::uint64_t spins = 0;  ///< paid spins
  std::uint64_t freeSpinsPlayed = 0;
  double staked = 0, won = 0;            ///< coins (double: large runs pass 2^63)
  double rtp = 0, rtpLo = 0, rtpHi = 0;  ///< with its 95 % confidence interval
  double hitRate = 0;
  double freeSpinRate = 0, meanFreeSpins = 0;
  double bonusRate = 0, meanBonusPay = 0, meanBonusPayBets = 0;
  double sd = 0;                      ///< of the round win, in total bets
  double maxWin = 0, maxWinBets = 0;  ///< coins and total bets
  double rtpLines = 0, rtpFreeSpins = 0, rtpBonus = 0;
  double lineRtpLo = 0, lineRtpHi = 0;  ///< 95 % interval of rtpLines
  double freeSpinsPerSpin = 0, freeSpinsPerSpinLo = 0, freeSpinsPerSpinHi = 0;
};

/// Figures from sums of a run at `lines` × `bet`.
RunFigures figures(const std::string& machine, int lines, std::int64_t bet, const rules::PlayStats& stats);

/// JSON record of one machine.
nlohmann::ordered_json toJson(const RunFigures& f);

/// Text table of the machines.
std::string toTable(const std::vector<RunFigures>& rows);

}  // namespace plumora::sim
