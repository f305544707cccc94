// The player model: the one owner of the player's economy. It alone changes
// coins, free spins, level progress and level, the piggy bank content, the bonus
// timers and the counters that go with them, and it alone asks for the save
// record and the timer record to be written. Every change names its reason and
// lands in the run's ledger; screens read the records through const references
// and hear about changes through the typed events below.
//
// No engine here: the clock and the record store come in through the constructor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machines/catalogue.h"
#include "model/events.h"
#include "model/game_save.h"
#include "model/ledger.h"
#include "model/reason.h"
#include "model/record_store.h"
#include "model/signal.h"
#include "model/spin_outcome.h"
#include "model/timer_data.h"

namespace plumora {

/// The economy's constants.
struct EconomyRules {
  static constexpr int64_t kBase = 1000000;
  double piggyBankPercentage = 0.05;  ///< share of every total bet that goes into the piggy bank
  int64_t mainBonusTime = 7200;       ///< seconds between two lobby bonuses
  int64_t initalReward = 25000;       ///< level-up reward at level 1 ...
  int64_t rewardIncrement = 25000;    ///< ... and its growth per level
  int64_t rateWindowSeconds = 300;    ///< between two rating requests after a bonus game
};

/// How the next spin would be paid, or why it cannot be.
enum class SpinPayment { coins, freeSpin, shortOfCoins };

class PlayerModel {
public:
  static constexpr const char* kSaveFile = "gameSave.json";
  static constexpr const char* kTimerFile = "timerData.json";

  /// `now` gives the wall clock in whole seconds.
  PlayerModel(const RecordStore& store, std::function<int64_t()> now, EconomyRules rules = {});
  PlayerModel(const PlayerModel&) = delete;
  PlayerModel& operator=(const PlayerModel&) = delete;

  // --- reading ------------------------------------------------------------
  const GameSave& record() const { return save_; }
  const TimerData& timers() const { return timers_; }
  const Ledger& ledger() const { return ledger_; }
  int64_t coins() const { return save_.coins.value_or(0); }
  /// The record's `base` once it is loaded (1000000 before).
  int64_t base() const { return base_; }
  int64_t facebookBonus() const { return base_; }
  /// 150 XP thresholds; entry i - 1 is level i's.
  const std::vector<double>& levelAmounts() const { return levelAmounts_; }
  /// The requirement of `level`; levels beyond the curve ask for its last entry again.
  double requirement(int64_t level) const;
  /// The level-up reward of `level`: `initalReward` + (level − 1) × `rewardIncrement`.
  int64_t levelReward(int64_t level) const;
  /// The lobby bonus: a tenth of `base`.
  int64_t lobbyBonusAmount() const { return base_ / 10; }

  // --- start-up -------------------------------------------------------------
  /// The catalogue the level-up rule names opened machines from.
  void setCatalogue(std::vector<machines::CatalogueEntry> catalogue) { catalogue_ = std::move(catalogue); }
  /// Takes `base` from the saved record without taking the record up.
  void peekBase();
  /// Takes up the saved record, or makes one with `newPlayer` when there is none; saves. The
  /// ledger starts from the balance taken up.
  void loadOrCreate(const std::function<GameSave(int64_t base)>& newPlayer);
  /// True when loadOrCreate made a new record in this run (only such a record is rebased on
  /// a first visit).
  bool createdThisRun() const { return createdThisRun_; }
  /// Reads the saved record back; keeps the one in memory when the last write failed or the
  /// file is unreadable.
  void reload();
  /// Reads the timer record (a new one when there is none), then writes it.
  void loadTimers();
  /// Adds a "not downloaded" entry for each machine the record does not know; saves.
  void addMachines(const std::vector<std::string>& names);
  /// The daily visit streak after a start on day `todayMark`; saves.
  void updateStreak(const std::string& todayMark);
  /// `base` = `baseAmount`, coins 2 × base, piggy bank a quarter of it; saves.
  void rebase(int64_t baseAmount);
  /// rebase() for a record without coins.
  void rebaseWithoutCoins(int64_t baseAmount);

  // --- a spin -------------------------------------------------------------
  /// How a spin of `totalBet` would be paid.
  SpinPayment payment(int64_t totalBet) const;
  /// Lines and bet stay as they are while free spins remain: the spins were won at them.
  bool betLocked() const { return save_.freeSpins > 0; }
  /// The coins alone cover a spin of `totalBet`.
  bool covers(int64_t totalBet) const { return coins() > 0 && totalBet <= coins(); }
  /// Takes a spin's stake: the XP and the level rule (one level at most; a level reached is
  /// owed its reward until it is collected), a free spin or the coins, and the piggy bank's
  /// share; saves once, then reports.
  void stake(int64_t totalBet) { settleSpin({"", totalBet, totalBet}, {}); }
  /// stake() and the spin's whole outcome in the same write: the coins won, the free spins
  /// awarded, a pick game owed. What was won is held back from the shown balance and free
  /// spins until revealWin(): the reels and overlays present what is already saved.
  void settleSpin(const SpinStake& stake, const SpinOutcome& outcome);
  /// The owed pick game has been played: pays its total and clears it in one write; held back
  /// like a spin's win.
  void settleBonus(int64_t total);
  /// The held-back win has been presented: reports it (nothing to save).
  void revealWin();
  /// The balance and free spins as the player has been shown them.
  int64_t shownCoins() const { return coins() - heldCoins_; }
  int64_t shownFreeSpins() const { return save_.freeSpins - heldFreeSpins_; }
  const std::optional<PendingBonus>& pendingBonus() const { return save_.pendingBonus; }
  /// Levels reached whose reward has not been collected (kept across launches).
  const std::vector<int64_t>& pendingLevelRewards() const { return save_.pendingLevelRewards; }
  /// What reaching `level` opens.
  LevelUp levelUpAt(int64_t level) const;
  /// Pays coins won (line wins, big wins, bonus games, bonuses, gifts); saves.
  void credit(int64_t coins, Reason reason);
  /// Pays a purchase once per transaction id: false (and nothing paid) for an id already paid.
  bool creditPurchase(const std::string& transactionId, int64_t coins);
  void awardFreeSpins(int64_t count);
  /// Leaving a machine with free spins gives them up.
  void forfeitFreeSpins();
  /// Pays the reward of a level reached and not yet collected, once; false when it is not owed.
  bool collectLevelReward(int64_t level);

  // --- timers ---------------------------------------------------------------
  /// The lobby bonus can be claimed: its time has passed and no claim is on its way.
  bool lobbyBonusDue() const;
  bool lobbyBonusClaimed() const { return lobbyBonusClaim_.has_value(); }
  /// Claims the lobby bonus (its coins follow with payLobbyBonus); nothing when not due.
  std::optional<int64_t> claimLobbyBonus();
  /// Pays the claimed lobby bonus and sets the next one mainBonusTime ahead; saves both records.
  void payLobbyBonus();
  /// The wheel's timer rule: once its time has passed, marks it due (0, in memory) and sends
  /// DailyBonusDue.
  void pollDailyBonus();
  /// The next wheel at the end of the current local day; saves.
  void setDailyReward();
  /// A new first-purchase offer of 30 minutes; saves.
  void startFirstPurchaseOffer();
  /// The first purchase ends the offer now; saves.
  void endFirstPurchaseOffer();
  /// True when this store transaction has been paid.
  bool purchaseCredited(const std::string& transactionId) const;

  // --- other fields of the record ---------------------------------------------
  void setMachineDownloaded(const std::string& name);
  /// The version of a downloaded data copy; saves.
  void setDataVersion(const std::string& type, double version);
  /// After a big bonus win: true (and the time noted) when the rating request is due.
  bool takeRatingRequest();
  void setRated();
  // The social network and push fields. The token comes sealed: the model never sees it in clear.
  /// A login: fbLoggedIn "Y" and the sealed token, saved.
  void setSocialLogin(const std::string& sealedToken);
  /// A logout: fbLoggedIn "N", written with the next save.
  void setSocialLogout();
  /// A profile reply with an id: the token, fbConnected and the fields it holds, saved. The
  /// first one ever also keeps the id and pays the connection bonus, in the same write;
  /// true when it did.
  bool connectSocialProfile(const std::string& id, const std::string& sealedToken,
                            const std::optional<std::string>& firstName, const std::optional<std::string>& lastName,
                            const std::optional<std::string>& email);
  /// Replaces the friend list (a JSON array, entries as received), saved.
  void setSocialFriends(nlohmann::json friends);
  /// The device's push token, saved.
  void setPushToken(const std::string& token);
  /// Writes the save record as it is (the statistics ask for it after each of their writes).
  bool saveRecord();

  // --- the piggy bank's break and the daily wheel's prize -------------------------
  /// Pays a bought break once per transaction id: the content as coins and the piggy refilled
  /// with half of `base`, saved in the one write that records the purchase; then reports. The
  /// content paid, or nothing (and nothing changed) for an id already paid.
  std::optional<int64_t> breakPiggy(const std::string& transactionId);
  /// Keeps a wheel's drawn section and its total as the pending prize; saves. A prize already
  /// pending is kept as it is (the wheel lands on it again instead of drawing).
  void drawDailyWheel(int64_t section, int64_t total);
  /// The section and total drawn and not yet collected.
  std::optional<std::pair<int64_t, int64_t>> pendingDailyWheel() const;
  /// Pays the pending prize once: the next wheel at the end of the day, and in one write of the
  /// save record the coins, `lastSpin`, the cleared prize and that next time again (which
  /// loadTimers prefers to a later timer record), so no kill pays it twice. False when
  /// nothing is pending.
  bool collectDailyWheel();

  // --- events -----------------------------------------------------------------
  Signal<CoinsChanged, PlayerModel> coinsChanged;
  Signal<FreeSpinsChanged, PlayerModel> freeSpinsChanged;
  Signal<LevelProgress, PlayerModel> levelProgress;
  Signal<LevelUp, PlayerModel> levelUp;
  Signal<PiggyChanged, PlayerModel> piggyChanged;
  Signal<DailyBonusDue, PlayerModel> dailyBonusDue;
  Signal<SpinSettled, PlayerModel> spinSettled;
  Signal<BonusSettled, PlayerModel> bonusSettled;

private:
  friend struct PlayerModelTestAccess;
  void changeCoins(int64_t delta, Reason reason);
  /// The piggy bank's share of a stake (whole coins, halves up); a record without content gets
  /// half of `base` instead of this share.
  void fillPiggy(double amount);
  bool saveTimers();
  void adopt(GameSave record);

  const RecordStore& store_;
  std::function<int64_t()> now_;
  EconomyRules rules_;
  std::vector<double> levelAmounts_;
  std::vector<machines::CatalogueEntry> catalogue_;
  GameSave save_;
  TimerData timers_;
  Ledger ledger_;
  int64_t base_ = EconomyRules::kBase;
  bool lastWriteOk_ = true;
  bool createdThisRun_ = false;
  int64_t heldCoins_ = 0, heldFreeSpins_ = 0;
  Reason heldReason_ = Reason::lineWin;
  std::optional<int64_t> lobbyBonusClaim_;
};

}  // namespace plumora
