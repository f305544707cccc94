/*
 * Plays a purchase through from sheet to finished transaction, with the open transactions and the
 * history kept in one JSON file. purchase() opens a sheet, answer() closes it and records a bought
 * transaction as unfinished, consume() marks it, and finish() moves it to the history that
 * restore() reads. Results go through report() into outbox_ and reach the listener from a timer,
 * not from inside the call. reload() has to have delivered a product before it can be bought.
 * Transactions are read afresh from the file for each operation and not cached in memory.
 */
#include "platform/emulated_store.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/alert.h"
#include "engine/files.h"
#include "engine/timer.h"

namespace plumora {
namespace {

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string priceText(const std::string& currency, double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return currency + buf;
}

/// "Coin Pack 3" for "….03", "Piggy Bank" for "….piggy".
std::string titleOf(const std::string& id) {
  // Without a dot rfind() gives npos, and npos + 1 is 0, so the whole id is used. One leading zero
  // goes: "03" becomes "3", while "10" and a lone "0" stay.
  const std::string end = id.substr(id.rfind('.') + 1);
  if (end == "piggy") return "Piggy Bank";
  return "Coin Pack " + (end.size() > 1 && end[0] == '0' ? end.substr(1) : end);
}

// Fields of a transaction in the store's file, which a hand edit may have left in any
// shape: a field not of its type reads as empty.
std::string textOf(const nlohmann::json& t, const char* key) {
  const auto it = t.find(key);
  return it != t.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int64_t promisedOf(const nlohmann::json& t) {
  const auto it = t.find("promised");
  return it != t.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

bool consumedOf(const nlohmann::json& t) {
  const auto it = t.find("consumed");
  return it != t.end() && it->is_boolean() && it->get<bool>();
}

/// The transactions of a list that have an id; anything else in it is dropped.
nlohmann::json transactions(const nlohmann::json& list) {
  nlohmann::json kept = nlohmann::json::array();
  if (list.is_array())
    for (const auto& t : list)
      if (t.is_object() && !textOf(t, "id").empty()) kept.push_back(t);
  return kept;
}

}  // namespace

EmulatedStore::EmulatedStore(eng::Timers& timers, eng::Files& files, eng::Alerts& alerts, EmulatedStoreConfig config)
    : timers_(timers), files_(files), alerts_(alerts), config_(std::move(config)) {}

EmulatedStore::~EmulatedStore() {
  for (auto h : timers_held_) timers_.cancel(h);
  if (sheet_) alerts_.cancelAlert(sheet_->alert);
}

bool EmulatedStore::known(const std::string& productId) const {
  // An empty entry is ignored, as each id ends with the empty string and would count as missing.
  return std::none_of(config_.missing.begin(), config_.missing.end(),
                      [&](const std::string& m) { return !m.empty() && (productId == m || endsWith(productId, m)); });
}

std::optional<StoreProduct> EmulatedStore::product(const std::string& productId) const {
  for (const auto& p : listed_)
    if (p.id == productId) return p;
  return std::nullopt;
}

std::optional<std::string> EmulatedStore::price(const std::string& productId) const {
  auto p = product(productId);
  if (!p) return std::nullopt;
  return p->price;
}

void EmulatedStore::reload(const std::vector<std::string>& productIds) {
  ++reloads_;
  requested_ = productIds;
  if (config_.productsMs < 0) return;
  // The list is built now and put in place after the delay; until then listed_ keeps the former
  // one. An id that matches no price ending is left out and so cannot be bought.
  std::vector<StoreProduct> list;
  for (const auto& id : productIds) {
    if (!known(id)) continue;
    for (const auto& [end, value] : config_.prices)
      if (endsWith(id, end)) list.push_back({id, titleOf(id), priceText(config_.currency, value), value});
  }
  timers_held_.push_back(
      timers_.performWithDelay(config_.productsMs, [this, list](eng::TimerEvent&) { listed_ = list; }));
}

nlohmann::json EmulatedStore::readState() const {
  auto j = files_.readJson(EmulatedStoreConfig::kFile);
  if (!j || !j->is_object()) j = nlohmann::json::object();
  (*j)["unfinished"] = transactions((*j)["unfinished"]);
  (*j)["history"] = transactions((*j)["history"]);
  // The counter only tells transaction ids apart (they carry a random part as well), so one
  // out of range starts again.
  const auto& next = (*j)["next"];
  // INT_MAX is out of range too, as answer() reads this as an int and adds 1.
  if (!next.is_number_integer() || next.get<int64_t>() < 1 || next.get<int64_t>() >= INT_MAX) (*j)["next"] = 1;
  return *j;
}

// The store's own memory, apart from the game's records and written at once.
void EmulatedStore::writeState(const nlohmann::json& state) const {
  files_.writeJsonAtomic(EmulatedStoreConfig::kFile, state);
}

std::vector<std::string> EmulatedStore::unfinished() const {
  std::vector<std::string> ids;
  const nlohmann::json state = readState();
  for (const auto& t : state["unfinished"]) ids.push_back(textOf(t, "id"));
  return ids;
}

void EmulatedStore::setListener(PurchaseDone listener) {
  listener_ = std::move(listener);
  // What was bought and never finished is reported again.
  const nlohmann::json state = readState();
  for (const auto& t : state["unfinished"])
    report({consumedOf(t) ? PurchaseStatus::consumed : PurchaseStatus::completed, textOf(t, "product"), textOf(t, "id"),
            promisedOf(t)});
}

void EmulatedStore::report(PurchaseResult result) {
  // One timer per entry, and deliver() takes the front one whichever timer fired, so results keep
  // the order they were reported in.
  outbox_.push_back(std::move(result));
  timers_held_.push_back(timers_.performWithDelay(config_.reportMs, [this](eng::TimerEvent&) { deliver(); }));
}

void EmulatedStore::deliver() {
  if (!listener_ || outbox_.empty()) return;
  // Copied and removed before the call, since the listener may call back into the store and change
  // outbox_.
  const PurchaseResult r = outbox_.front();
  outbox_.erase(outbox_.begin());
  listener_(r);
}

void EmulatedStore::purchase(const std::string& productId, int64_t promised) {
  // A second purchase while a sheet is open fails and leaves that sheet as it is.
  if (sheet_ || !product(productId)) {
    report({PurchaseStatus::failed, productId, "", promised});
    return;
  }
  const auto p = *product(productId);
  sheet_ = Sheet{productId, promised, {}};
  sheet_->alert = alerts_.showAlert(kSheetTitle, "Do you want to buy one " + p.title + " for " + p.price + "?",
                                    {"Buy", "Cancel"}, [this](const eng::AlertEvent& e) {
                                      if (!sheet_) return;
                                      // This alert has been answered, so its handle is cleared and
                                      // answer() does not cancel it.
                                      sheet_->alert = {};
                                      answer(e.index == 1 ? SheetAnswer::buy : SheetAnswer::cancel);
                                    });
}

bool EmulatedStore::answer(SheetAnswer a) {
  if (!sheet_) return false;
  // The sheet is closed before anything else happens, so an alert callback arriving now finds none
  // and returns, and one sheet yields one answer.
  Sheet sheet = *sheet_;
  sheet_.reset();
  if (sheet.alert) alerts_.cancelAlert(sheet.alert);
  if (a != SheetAnswer::buy) {
    report({a == SheetAnswer::cancel ? PurchaseStatus::cancelled : PurchaseStatus::failed, sheet.productId, "",
            sheet.promised});
    return true;
  }
  // Money taken: the transaction is the store's until the game finishes it.
  nlohmann::json state = readState();
  // With 7 stored, this transaction gets 7 and the file then holds 8.
  const int n = state["next"].get<int>();
  state["next"] = n + 1;
  const std::string id = uniqueTransactionId("emulated-", n);
  state["unfinished"].push_back({{"id", id}, {"product", sheet.productId}, {"promised", sheet.promised}});
  // Written before the report, so if the run ends in between, setListener() reports the purchase
  // in the next one.
  writeState(state);
  report({PurchaseStatus::completed, sheet.productId, id, sheet.promised});
  return true;
}

void EmulatedStore::consume(const std::string& transactionId) {
  nlohmann::json state = readState();
  for (auto& t : state["unfinished"])
    if (textOf(t, "id") == transactionId) {
      // The transaction stays unfinished until finish(); the mark makes a later setListener()
      // report it as consumed, not completed.
      t["consumed"] = true;
      writeState(state);
      report({PurchaseStatus::consumed, textOf(t, "product"), transactionId, 0});
      return;
    }
}

void EmulatedStore::finish(const std::string& transactionId) {
  if (transactionId.empty()) return;
  nlohmann::json state = readState();
  auto& open = state["unfinished"];
  for (auto it = open.begin(); it != open.end(); ++it)
    if (textOf(*it, "id") == transactionId) {
      // The product is read before erase() invalidates the iterator, and the return keeps the loop
      // from using it afterwards. The promised amount and the consumed mark are not carried over.
      state["history"].push_back({{"id", transactionId}, {"product", textOf(*it, "product")}});
      open.erase(it);
      writeState(state);
      return;
    }
}

void EmulatedStore::restore() {
  const nlohmann::json state = readState();
  // Unfinished transactions are not included; setListener() reports those.
  for (const auto& t : state["history"]) report({PurchaseStatus::restored, textOf(t, "product"), textOf(t, "id"), 0});
}

}  // namespace plumora
