// A stand-in for the play scene's side of a spin: fixed bets, the spin's prize,
// and a `win` that records its calls and credits at once (a small win).
#pragma once

#include <string>
#include <vector>

#include "app/game.h"
#include "slots/slot_host.h"
#include "support/model_access.h"

namespace plumora::testing {

class StubPlay : public slots::SlotHost {
public:
  StubPlay(Game& game, int64_t bet, int64_t totalBet) : game_(game), bet_(bet), totalBet_(totalBet) {
    game.spinHost = self_;
  }

  int lines() const override { return static_cast<int>(totalBet_ / (bet_ ? bet_ : 1)); }
  int64_t bet() const override { return bet_; }
  int64_t totalBet() const override { return totalBet_; }
  int maxLines() const override { return 25; }
  eng::BaseDir directory() const override { return eng::BaseDir::resources; }
  int64_t winnings() const override { return winnings_; }
  int64_t freespins() const override { return 0; }
  void addWinnings(int64_t coins, int64_t) override { winnings_ += coins; }
  int64_t level() const override { return game_.gameSave.level; }
  void stake(int64_t totalBet, const SpinOutcome& decided) override {
    game_.model.settleSpin({"", bet(), totalBet}, decided);
  }
  void resetWinnings() override { winnings_ = 0; }
  void win(rules::WinKind kind) override {
    // Paid before the win is presented (with the stake, or by the pick game's end).
    wins.push_back({rules::kindName(kind), winnings_});
    game_.model.revealWin();
    game_.dialogs.processDialogs();
  }
  void lose() override {}
  void showBonusRound() override {}
  void setControlEnabled(slots::Control, bool) override {}
  void designEvent(const std::string&, double) override {}

  struct Win {
    std::string kind;
    int64_t winnings;
  };
  std::vector<Win> wins;

private:
  Game& game_;
  std::shared_ptr<slots::SlotHost> self_{this, [](slots::SlotHost*) {}};  // the game sees it as the open machine
  int64_t bet_, totalBet_;
  int64_t winnings_ = 0;
};

}  // namespace plumora::testing
