#include "slots/rules/line_scorer.h"

#include <algorithm>

namespace plumora::rules {

LineScorer::LineScorer(const PayRules& rules, int lines)
    : rules_(&rules), lines_(std::clamp(lines, 0, kLineCount)) {
  for (int line = 1; line <= lines_; ++line) {
    const int row1 = lineRow(line, 1), row2 = lineRow(line, 2);
    Group& group = groups_[(row1 - 1) * kRows + (row2 - 1)];
    group.cell0 = static_cast<std::uint8_t>(Grid::index(1, row1));
    group.cell1 = static_cast<std::uint8_t>(Grid::index(2, row2));
    auto& tail = group.tails[group.size++];
    for (int r = 3; r <= kReels; ++r) tail[r - 3] = static_cast<std::uint8_t>(Grid::index(r, lineRow(line, r)));
  }
}

}  // namespace plumora::rules
