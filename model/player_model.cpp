/*
 * Applies economy changes to an in-memory save record and timer record, writes them through the
 * store and reports them as events. loadOrCreate() has to run before loadTimers(), which compares
 * the timers with the save record. A spin goes through settleSpin(), which saves stake and outcome
 * together but holds the win back until revealWin() reports it. Held amounts are already part of
 * the saved balance; they only separate what is shown from what is owned. Credits, rewards and
 * purchases meet in changeCoins(), so record fields set just before that call go out in the same
 * write.
 */
#include "model/player_model.h"

#include <algorithm>
#include <cmath>

#include "model/calendar.h"
#include "model/level_curve.h"
#include "slots/rules/bets.h"

namespace plumora {

PlayerModel::PlayerModel(const RecordStore& store, std::function<int64_t()> now, EconomyRules rules)
    : store_(store), now_(std::move(now)), rules_(rules), levelAmounts_(buildLevelAmounts()) {}

// The level is clamped before it becomes an index: level 0 reads entry 0, level 151 reads entry
// 149.
double PlayerModel::requirement(int64_t level) const {
  if (levelAmounts_.empty()) return 0;
  const auto last = static_cast<int64_t>(levelAmounts_.size());
  return levelAmounts_[static_cast<size_t>(std::clamp<int64_t>(level, 1, last) - 1)];
}

// With the default rules level 3 pays 25000 + 2 * 25000 = 75000.
int64_t PlayerModel::levelReward(int64_t level) const {
  return rules_.initalReward + (level - 1) * rules_.rewardIncrement;
}

// --- records ---------------------------------------------------------------

bool PlayerModel::saveRecord() {
  lastWriteOk_ = store_.write(kSaveFile, save_.toJson());
  // base_ follows the record's base when there is one; otherwise the earlier value stays, so
  // bonuses derived from it still have an amount to work with.
  if (save_.base) base_ = *save_.base;
  return lastWriteOk_;
}

bool PlayerModel::saveTimers() { return store_.write(kTimerFile, timers_.toJson()); }

void PlayerModel::adopt(GameSave record) {
  save_ = std::move(record);
  if (save_.base) base_ = *save_.base;
  // Held amounts belong to the record being replaced. Carried over, they would be subtracted from
  // a balance that may not contain them.
  heldCoins_ = heldFreeSpins_ = 0;
}

// Changes base_ alone, and only for a number that RecordRanges::base() accepts; in the other cases
// the earlier base stays.
void PlayerModel::peekBase() {
  auto j = store_.read(kSaveFile);
  if (!j || !j->is_object()) return;
  auto it = j->find("base");
  if (it == j->end() || !it->is_number()) return;
  if (auto base = RecordRanges::base(it->get<double>())) base_ = *base;
}

void PlayerModel::loadOrCreate(const std::function<GameSave(int64_t base)>& newPlayer) {
  std::optional<GameSave> record;
  if (auto j = store_.read(kSaveFile)) record = GameSave::fromJson(*j);
  createdThisRun_ = !record;
  // A new player is built from base_, which peekBase() may have taken from a record that
  // GameSave::fromJson() then rejected.
  adopt(record ? std::move(*record) : newPlayer(base_));
  ledger_ = Ledger{};
  ledger_.start = ledger_.balance = coins();
  saveRecord();
}

void PlayerModel::reload() {
  // After a failed write the file holds an older record: reading it would undo what was kept.
  if (!lastWriteOk_) return;
  auto j = store_.read(kSaveFile);
  if (!j) return;
  auto record = GameSave::fromJson(*j);
  if (!record) return;
  const int64_t before = coins();
  adopt(std::move(*record));
  // The ledger books the difference so that it still ends at coins(): 500 in memory and 800 in the
  // file give +300. No event is sent for it.
  if (coins() != before) ledger_.record(Reason::rebasing, coins() - before);
}

void PlayerModel::loadTimers() {
  const int64_t now = now_();
  if (auto j = store_.read(kTimerFile); j && j->is_object())
    timers_ = TimerData::fromJson(*j, now);
  else
    timers_ = TimerData::create(now);
  // A collect whose timer write was lost: the record's own note of the next wheel holds.
  if (save_.dailyWheelNext && *save_.dailyWheelNext > timers_.dailyBonus) timers_.dailyBonus = *save_.dailyWheelNext;
  saveTimers();
}

// Existing entries are left alone, so a machine already marked as downloaded keeps its mark.
void PlayerModel::addMachines(const std::vector<std::string>& names) {
  for (const auto& name : names)
    if (!save_.machines.count(name)) save_.machines[name] = MachineRecord{"N"};
  saveRecord();
}

void PlayerModel::updateStreak(const std::string& todayMark) {
  save_.days = nextStreak(save_.days, todayMark);
  saveRecord();
}

// Coins are replaced, not topped up. With 300000 coins and a new base of 1000000 the balance
// becomes 2000000, the ledger gets +1700000 and the piggy bank holds 250000.
void PlayerModel::rebase(int64_t baseAmount) {
  const int64_t before = coins();
  const std::optional<int64_t> piggyBefore = save_.piggyBank;
  save_.base = baseAmount;
  save_.coins = 2 * baseAmount;
  save_.piggyBank = std::llround(0.25 * static_cast<double>(baseAmount));
  base_ = baseAmount;
  ledger_.record(Reason::rebasing, coins() - before);
  saveRecord();
  coinsChanged.emit({before, coins(), Reason::rebasing});
  piggyChanged.emit({piggyBefore, *save_.piggyBank, Reason::rebasing});
}

// Tests for an absent coins field, not for zero: a player who has spent everything keeps a balance
// of 0.
void PlayerModel::rebaseWithoutCoins(int64_t baseAmount) {
  if (!save_.coins) rebase(baseAmount);
}

// --- a spin ------------------------------------------------------------------

SpinPayment PlayerModel::payment(int64_t totalBet) const {
  const int64_t balance = coins();
  // Tested before the free spins, so a balance of 0 answers shortOfCoins even while free spins
  // remain.
  if (balance <= 0) return SpinPayment::shortOfCoins;
  if (save_.freeSpins > 0) return SpinPayment::freeSpin;
  return totalBet > balance ? SpinPayment::shortOfCoins : SpinPayment::coins;
}

// The level is capped for the bet lookup only. Machines are matched against the exact level, so
// those opened at earlier levels are not listed again.
LevelUp PlayerModel::levelUpAt(int64_t level) const {
  LevelUp up{level, {}, rules::getMaxBet(static_cast<int>(std::min<int64_t>(level, RecordRanges::kMaxLevel)))};
  for (const auto& machine : catalogue_)
    if (machine.level == level) up.machines.push_back(machine);
  return up;
}

namespace {

// Compares delta with the room left before adding, so the sum cannot overflow for a balance within
// 0 to kMaxCoins. With room for 100, a delta of 150 gives kMaxCoins; a balance of 50 and a delta
// of -80 give 0.
int64_t saturatingAdd(int64_t before, int64_t delta) {
  const int64_t room = RecordRanges::kMaxCoins - before;
  return delta > room ? RecordRanges::kMaxCoins : std::max<int64_t>(0, before + delta);
}

}  // namespace

// Runs in a fixed order: reveal the earlier win, add XP, take the stake, fill the piggy bank,
// apply the outcome, save, send events. It does not ask payment() whether the spin is affordable;
// that is up to the caller.
void PlayerModel::settleSpin(const SpinStake& spin, const SpinOutcome& outcome) {
  // Whatever an earlier spin still held back is shown now: only one outcome waits at a time.
  revealWin();
  const int64_t totalBet = spin.totalBet;
  const int64_t coinsBefore = coins();
  const int64_t spinsBefore = save_.freeSpins;
  const std::optional<int64_t> piggyBefore = save_.piggyBank;

  // Every staked coin counts towards the level, paid or free; one level at most per spin.
  save_.levelAmount += static_cast<double>(totalBet);
  std::optional<LevelUp> up;
  // The requirement is that of the level being left. At level 1 with 69000 XP, a bet of 2000 makes
  // 71000, so level 2 starts with 1000. Any surplus above the next threshold waits for the next
  // spin.
  if (const double r = requirement(save_.level); r <= save_.levelAmount) {
    save_.level += 1;
    save_.levelAmount -= r;
    save_.pendingLevelRewards.push_back(save_.level);
    up = levelUpAt(save_.level);
  }

  if (save_.freeSpins > 0) {
    --save_.freeSpins;
  } else {
    save_.coins = std::max<int64_t>(0, coinsBefore - totalBet);
    // Books what was really taken, not totalBet: a bet of 500 on 300 coins records -300. A free
    // spin moves no coins and so has no entry.
    ledger_.record(Reason::stake, coins() - coinsBefore);
  }
  // Snapshots between stake and outcome. The events below report the stake up to these values, and
  // the held amounts are measured from them.
  const int64_t staked = coins();
  const int64_t spinsStaked = save_.freeSpins;

  // The share is taken from the bet however the spin was paid, so free spins fill the piggy bank
  // too: 5% of 1000 adds 50.
  fillPiggy(static_cast<double>(totalBet) * rules_.piggyBankPercentage);

  // The outcome, held back from what is shown until the reels and overlays have presented it.
  if (outcome.freeSpins > 0) {
    save_.freeSpins = std::min(save_.freeSpins + outcome.freeSpins, RecordRanges::kMaxFreeSpins);
    // Measured after the cap, so shownFreeSpins() returns the count after the stake. Below the
    // cap, 2 spins left and 5 awarded give 7 saved, 5 held and 2 shown.
    heldFreeSpins_ = save_.freeSpins - spinsStaked;
  } else if (outcome.coins > 0) {
    heldReason_ = isBigWin(outcome.coins, totalBet) ? Reason::bigWin : Reason::lineWin;
    save_.coins = saturatingAdd(staked, outcome.coins);
    heldCoins_ = coins() - staked;
    ledger_.record(heldReason_, heldCoins_);
  }
  if (outcome.bonusGame) save_.pendingBonus = PendingBonus{spin.machine, spin.lineBet, totalBet};

  // One write once every field is set and before this spin's own events: stake, win and owed bonus
  // reach the file together.
  saveRecord();
  levelProgress.emit({save_.level, save_.levelAmount, requirement(save_.level)});
  if (up) levelUp.emit(*up);
  if (spinsStaked != spinsBefore) freeSpinsChanged.emit({spinsBefore, spinsStaked, Reason::stake});
  if (staked != coinsBefore) coinsChanged.emit({coinsBefore, staked, Reason::stake});
  if (save_.piggyBank != piggyBefore) piggyChanged.emit({piggyBefore, *save_.piggyBank, Reason::stake});
  // Unlike coinsChanged above, this event carries the full balance, including the win still held
  // back.
  spinSettled.emit({spin, outcome, now_(), coins(), save_.freeSpins, spinsStaked != spinsBefore});
}

void PlayerModel::settleBonus(int64_t total) {
  revealWin();
  // A total of 0 still goes on when a bonus is pending, because the debt has to be cleared and
  // reported.
  if (!save_.pendingBonus && total <= 0) return;
  // Copied before reset() below destroys the pending bonus that holds the name.
  const std::string machine = save_.pendingBonus ? save_.pendingBonus->machine : std::string();
  save_.pendingBonus.reset();
  const int64_t before = coins();
  if (total > 0) {
    save_.coins = saturatingAdd(before, total);
    heldCoins_ = coins() - before;
    heldReason_ = Reason::bonusGame;
    ledger_.record(Reason::bonusGame, heldCoins_);
  }
  saveRecord();
  bonusSettled.emit({machine, total, coins()});
}

void PlayerModel::revealWin() {
  if (heldCoins_ != 0) {
    // The shown value must be read before the held amount is cleared: 1500 coins with 500 held
    // report 1000 to 1500. Clearing before the event means a listener already sees the full
    // balance and cannot trigger the same reveal again.
    const int64_t shown = shownCoins();
    heldCoins_ = 0;
    coinsChanged.emit({shown, coins(), heldReason_});
  }
  if (heldFreeSpins_ != 0) {
    const int64_t shown = shownFreeSpins();
    heldFreeSpins_ = 0;
    freeSpinsChanged.emit({shown, save_.freeSpins, Reason::freeSpinAward});
  }
}

// While 500 of 1500 coins are held back, a gift of 200 saves 1700 but reports 1000 to 1200; the
// held 500 follow with revealWin().
void PlayerModel::changeCoins(int64_t delta, Reason reason) {
  const int64_t before = coins();
  // Saturating: the balance stays within its range, and the ledger notes what was applied.
  save_.coins = saturatingAdd(before, delta);
  ledger_.record(reason, coins() - before);
  saveRecord();
  // Listeners follow the shown balance: a win still held back stays out of it.
  coinsChanged.emit({before - heldCoins_, shownCoins(), reason});
}

void PlayerModel::credit(int64_t amount, Reason reason) {
  // Zero causes no write, no ledger entry and no event.
  if (amount == 0) return;
  changeCoins(amount, reason);
}

bool PlayerModel::creditPurchase(const std::string& transactionId, int64_t amount) {
  auto& ids = save_.creditedPurchases;
  if (std::find(ids.begin(), ids.end(), transactionId) != ids.end()) return false;
  // The id goes in first so that it shares the write with the coins. Calling credit() instead
  // would skip that write for an amount of 0.
  ids.push_back(transactionId);
  changeCoins(amount, Reason::purchase);
  return true;
}

void PlayerModel::awardFreeSpins(int64_t count) {
  if (count == 0) return;
  const int64_t before = save_.freeSpins;
  save_.freeSpins = std::clamp<int64_t>(save_.freeSpins + count, 0, RecordRanges::kMaxFreeSpins);
  saveRecord();
  freeSpinsChanged.emit({before, save_.freeSpins, Reason::freeSpinAward});
}

void PlayerModel::forfeitFreeSpins() {
  const int64_t before = save_.freeSpins;
  save_.freeSpins = 0;
  // Without this, shownFreeSpins() would turn negative and a later revealWin() would announce
  // spins already given up.
  heldFreeSpins_ = 0;
  saveRecord();
  if (before != 0) freeSpinsChanged.emit({before, 0, Reason::freeSpinForfeit});
}

bool PlayerModel::collectLevelReward(int64_t level) {
  auto& owed = save_.pendingLevelRewards;
  const auto it = std::find(owed.begin(), owed.end(), level);
  if (it == owed.end()) return false;
  owed.erase(it);
  // The reward and the end of the debt in one write (changeCoins saves).
  changeCoins(levelReward(level), Reason::levelReward);
  return true;
}

// --- the piggy bank ------------------------------------------------------------

void PlayerModel::fillPiggy(double amount) {
  // The share is rounded on its own, so 12.5 adds 13. Without a stored content, a base of 1000000
  // sets 500000 and the share is not added.
  if (save_.piggyBank)
    save_.piggyBank = std::llround(std::clamp(static_cast<double>(*save_.piggyBank) + std::floor(amount + 0.5), 0.0,
                                              static_cast<double>(RecordRanges::kMaxCoins)));
  else
    save_.piggyBank = std::llround(0.5 * static_cast<double>(base_));
}

std::optional<int64_t> PlayerModel::breakPiggy(const std::string& transactionId) {
  auto& ids = save_.creditedPurchases;
  if (std::find(ids.begin(), ids.end(), transactionId) != ids.end()) return std::nullopt;
  ids.push_back(transactionId);
  const std::optional<int64_t> piggyBefore = save_.piggyBank;
  // The content is read before the refill below; the other way round the player would be paid the
  // refill. An absent content pays 0, yet the purchase is still saved.
  const int64_t content = piggyBefore.value_or(0);
  save_.piggyBank = std::llround(0.5 * static_cast<double>(base_));
  changeCoins(content, Reason::piggyBreak);  // the one write
  piggyChanged.emit({piggyBefore, *save_.piggyBank, Reason::piggyBreak});
  return content;
}

// --- the daily wheel's prize ---------------------------------------------------------

void PlayerModel::drawDailyWheel(int64_t section, int64_t total) {
  if (save_.pendingWheelSection) return;
  save_.pendingWheelSection = section;
  // Clamped when drawn, so the pending total is already within the range a balance can hold.
  save_.pendingWheelTotal = std::clamp<int64_t>(total, 0, RecordRanges::kMaxCoins);
  saveRecord();
}

std::optional<std::pair<int64_t, int64_t>> PlayerModel::pendingDailyWheel() const {
  if (!save_.pendingWheelSection || !save_.pendingWheelTotal) return std::nullopt;
  return std::pair{*save_.pendingWheelSection, *save_.pendingWheelTotal};
}

bool PlayerModel::collectDailyWheel() {
  const auto prize = pendingDailyWheel();
  if (!prize) return false;
  // Comes first because the next line copies the new time into the save record. The prize is a
  // copy, so it outlives the two resets, and changeCoins() comes last because its save carries all
  // these fields.
  setDailyReward();
  save_.dailyWheelNext = timers_.dailyBonus;
  save_.lastSpin = prize->first;
  save_.pendingWheelSection.reset();
  save_.pendingWheelTotal.reset();
  changeCoins(prize->second, Reason::dailyWheel);
  return true;
}

// --- timers ------------------------------------------------------------------

bool PlayerModel::lobbyBonusDue() const { return !lobbyBonusClaim_ && timers_.mainBonus < now_(); }

std::optional<int64_t> PlayerModel::claimLobbyBonus() {
  if (!lobbyBonusDue()) return std::nullopt;
  // The amount is fixed at the claim, so a change of base before the payment does not alter it.
  lobbyBonusClaim_ = lobbyBonusAmount();
  return lobbyBonusClaim_;
}

void PlayerModel::payLobbyBonus() {
  if (!lobbyBonusClaim_) return;
  const int64_t amount = *lobbyBonusClaim_;
  // Cleared before anything is reported, so a second call pays nothing. The timer is written ahead
  // of the coins, and the next wait counts from the payment, not from the claim.
  lobbyBonusClaim_.reset();
  timers_.mainBonus = now_() + rules_.mainBonusTime;
  saveTimers();
  credit(amount, Reason::lobbyBonus);
}

void PlayerModel::pollDailyBonus() {
  const int64_t due = timers_.dailyBonus;
  // 0 marks a wheel already announced, so repeated polls send the event once until a new time is
  // set.
  if (due == 0 || due >= now_()) return;
  // In memory only: a relaunch before the wheel is spun offers it again.
  timers_.dailyBonus = 0;
  dailyBonusDue.emit({});
}

void PlayerModel::setDailyReward() {
  timers_.dailyBonus = lastSecondOfDay(now_());
  saveTimers();
}

void PlayerModel::startFirstPurchaseOffer() {
  timers_.firstPurchase = now_() + TimerData::kFirstPurchaseSeconds;
  saveTimers();
}

void PlayerModel::endFirstPurchaseOffer() {
  timers_.firstPurchase = now_();
  saveTimers();
}

bool PlayerModel::purchaseCredited(const std::string& transactionId) const {
  const auto& ids = save_.creditedPurchases;
  return std::find(ids.begin(), ids.end(), transactionId) != ids.end();
}

// --- other fields ----------------------------------------------------------------

void PlayerModel::setMachineDownloaded(const std::string& name) {
  save_.machines[name].downloaded = "Y";
  saveRecord();
}

void PlayerModel::setDataVersion(const std::string& type, double version) {
  save_.get[type] = version;
  saveRecord();
}

bool PlayerModel::takeRatingRequest() {
  const int64_t now = now_();
  const bool never = save_.lastBonus == 0;
  // After a request granted at 1000, one at 1300 is refused and one at 1301 passes while rated is
  // "N". A refusal leaves lastBonus alone, so asking often does not lengthen the wait.
  if (!never && !(now - save_.lastBonus > rules_.rateWindowSeconds && save_.rated == "N")) return false;
  save_.lastBonus = now;
  saveRecord();
  return true;
}

void PlayerModel::setSocialLogin(const std::string& sealedToken) {
  save_.fbLoggedIn = "Y";
  save_.fbToken = sealedToken;
  saveRecord();
}

void PlayerModel::setSocialLogout() { save_.fbLoggedIn = "N"; }

bool PlayerModel::connectSocialProfile(const std::string& id, const std::string& sealedToken,
                                       const std::optional<std::string>& firstName,
                                       const std::optional<std::string>& lastName,
                                       const std::optional<std::string>& email) {
  save_.fbToken = sealedToken;
  save_.fbConnected = "Y";
  // Fields absent from the reply keep their stored values.
  if (firstName) save_.first_name = firstName;
  if (lastName) save_.last_name = lastName;
  if (email) save_.email = email;
  // The presence of an id marks the bonus as paid. The ids are not compared, so connecting a
  // different profile later neither pays again nor replaces the first id.
  if (save_.facebookID) {
    saveRecord();
    return false;
  }
  save_.facebookID = id;
  changeCoins(facebookBonus(), Reason::socialBonus);
  return true;
}

void PlayerModel::setSocialFriends(nlohmann::json friends) {
  save_.fbFriends = std::move(friends);
  saveRecord();
}

void PlayerModel::setPushToken(const std::string& token) {
  save_.pushToken = token;
  saveRecord();
}

void PlayerModel::setRated() {
  save_.rated = "Y";
  saveRecord();
}

}  // namespace plumora
