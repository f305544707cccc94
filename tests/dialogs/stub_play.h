// A stand-in for the play scene's side of a spin: fixed bets, the spin's prize,
// and a `win` that records its calls and credits at once (a small win).
#pragma once

#include <string>
#include <vector>

#include "app/game.h"
#include "slots/slot_host.h"

namespace plumora::testing {

class StubPlay : public slots::SlotHost {
public:
  StubPlay(Game& game, int64_t bet, int64_t totalBet) : game_(game), bet_(bet), totalBet_(totalBet) {
    game.playScene.host = this;
    game.playScene.refreshBets = [this] { ++refreshes; };
  }
  ~StubPlay() override { game_.playScene = {}; }

  int lines() const override { return static_cast<int>(totalBet_ / (bet_ ? bet_ : 1)); }
  int64_t bet() const override { return bet_; }
  int64_t totalBet() const override { return totalBet_; }
  int maxLines() const override { return 25; }
  eng::BaseDir directory() const override { return eng::BaseDir::resources; }
  int64_t winnings() const override { return winnings_; }
  int64_t freespins() const override { return 0; }
  void addWinnings(int64_t coins, int64_t) override { winnings_ += coins; }
  void updateBalance(int64_t amount) override {
    game_.gameSave.coins = game_.gameSave.coins.value_or(0) + amount;
    game_.save();
  }
  void resetWinnings() override { winnings_ = 0; }
  void win(const std::string& kind) override {
    wins.push_back({kind, winnings_});
    updateBalance(winnings_);
    game_.dialogs.processDialogs();
  }
  void lose() override {}
  void showBonusRound() override {}
  void setControlEnabled(slots::Control, bool) override {}
  void freeSpinsShown(int64_t) override {}
  void levelIncrease() override {}
  void piggyAddCoins(double) override {}
  void designEvent(const std::string&, double) override {}

  struct Win {
    std::string kind;
    int64_t winnings;
  };
  std::vector<Win> wins;
  int refreshes = 0;

private:
  Game& game_;
  int64_t bet_, totalBet_;
  int64_t winnings_ = 0;
};

}  // namespace plumora::testing
