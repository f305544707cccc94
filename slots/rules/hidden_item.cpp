/*
 * Resolves the player's picks on a board already shuffled by the constructor: a valid pick adds
 * its coins to the running total, and a closing prize uncovers the whole board so that later picks
 * are ignored.
 */
#include "slots/rules/hidden_item.h"

namespace plumora::rules {

PickOutcome HiddenItemGame::pick(int cell) {
  if (over_ || cell < 0 || cell >= size_ || done_[cell]) return {};
  done_[cell] = true;
  --covered_;
  const Prize& prize = cells_[cell];
  PickOutcome outcome;
  switch (prize.kind) {
    case Prize::Kind::coins: outcome = {PickOutcome::Kind::coins, prize.amount}; break;
    case Prize::Kind::ends:
      // The rest is shown but nothing more counts.
      outcome = {PickOutcome::Kind::ends, 0};
      over_ = true;
      break;
    case Prize::Kind::all:
      outcome.kind = PickOutcome::Kind::all;
      for (int i = 0; i < size_; ++i)
        if (!done_[i] && cells_[i].kind == Prize::Kind::coins) outcome.added += cells_[i].amount;
      over_ = true;
      break;
  }
  if (over_) {
    done_.fill(true);
    covered_ = 0;
  }
  bonusAmount_ += outcome.added;
  return outcome;
}

int HiddenItemGame::coveredCell(int k) const {
  // k falls only on covered cells: with cell 0 uncovered, k = 1 skips it, passes cell 1 and
  // returns cell 2.
  for (int i = 0; i < size_; ++i)
    if (!done_[i] && k-- == 0) return i;
  return -1;
}

}  // namespace plumora::rules
