/*
 * Fills, once per scorer, the tables that score and add read afterwards, so that scoring a grid
 * needs no line shapes: pays by symbol and run length, wild ids, and run-length counts by group
 * and match pattern.
 */
#include "slots/rules/line_scorer.h"

#include <algorithm>

namespace plumora::rules {

LineScorer::LineScorer(const PayRules& rules, int lines) : lines_(std::clamp(lines, 0, kLineCount)) {
  for (int id = 1; id < 16; ++id) {
    if (rules.isWild(id)) wildIds_[wildCount_++] = static_cast<std::uint8_t>(id);
    for (int count = 2; count <= kReels; ++count) {
      const int coins = rules.coinPay(id, count), spins = rules.spinPay(id, count);
      // PayRules gives each symbol coin pays or spin pays, never both.
      scatter_[id] = scatter_[id] || spins > 0;
      pay_[id][count - 2] = std::max(0, spins > 0 ? spins : coins);
    }
  }
  for (int line = 1; line <= lines_; ++line) {
    const int group = (lineRow(line, 1) - 1) * kRows + (lineRow(line, 2) - 1);
    groupRows_ |= 1u << group;
    const int row3 = lineRow(line, 3) - 1, row4 = lineRow(line, 4) - 1, row5 = lineRow(line, 5) - 1;
    for (int pattern = 0; pattern < kTailPatterns; ++pattern) {
      int count = 2;
      if (pattern >> row3 & 1) {
        ++count;
        if (pattern >> (kRows + row4) & 1) {
          ++count;
          if (pattern >> (2 * kRows + row5) & 1) ++count;
        }
      }
      ++ends_[group][pattern][count - 2];
    }
  }
}

}  // namespace plumora::rules
