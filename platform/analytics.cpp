#include "platform/analytics.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/http.h"

namespace plumora {

Analytics::Analytics(eng::Engine& engine) : engine_(engine), log_(engine.files().path(kLogFile), std::ios::app) {}

Analytics::~Analytics() {
  engine_.timers().cancel(flushTimer_);
  if (posting_) engine_.http().cancel(postId_);
}

void Analytics::start(std::string build, std::string deviceID, std::string intakeURL) {
  build_ = std::move(build);
  deviceID_ = std::move(deviceID);
  intakeURL_ = std::move(intakeURL);
  started_ = true;
  if (!intakeURL_.empty()) {
    flushTimer_ = engine_.timers().performWithDelay(
        kFlushIntervalMs, [this](eng::TimerEvent&) { flush(); }, 0);
  }
  flush();
}

void Analytics::designEvent(const std::string& id, std::optional<double> value) {
  nlohmann::json e = {{"category", "design"}, {"id", id}};
  if (value) e["value"] = *value;
  record(std::move(e));
}

void Analytics::businessEvent(const std::string& currency, int64_t amount, const std::string& itemType,
                              const std::string& itemId, const std::string& cartType) {
  nlohmann::json e = {
      {"category", "business"}, {"currency", currency}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}};
  if (!cartType.empty()) e["cartType"] = cartType;
  record(std::move(e));
}

int Analytics::count(const std::string& id) const {
  const auto it = designCounts_.find(id);
  return it == designCounts_.end() ? 0 : it->second;
}

void Analytics::record(nlohmann::json event) {
  event["time"] = engine_.now();
  if (!build_.empty()) event["build"] = build_;
  // The log is append-only and advisory: a failed write loses an event, never a record.
  if (log_) log_ << event.dump() << '\n' << std::flush;
  if (event.value("category", "") == "design") ++designCounts_[event.value("id", "")];
  // Trimmed in halves so that a long run does not shift the whole list on every event.
  if (events_.size() >= 2 * kKeptEvents) events_.erase(events_.begin(), events_.end() - (kKeptEvents - 1));
  events_.push_back(event);
  // Not while a post is out: its reply takes the first events it sent off the list.
  if (!posting_ && pending_.size() >= kMaxPending) pending_.erase(pending_.begin(), pending_.begin() + kBatchSize);
  pending_.push_back(std::move(event));
  if (started_ && pending_.size() >= kBatchSize) flush();
}

void Analytics::flush() {
  if (!started_ || intakeURL_.empty() || posting_ || pending_.empty()) return;
  size_t n = std::min(pending_.size(), kBatchSize);
  nlohmann::json batch = {
      {"deviceID", deviceID_},
      {"events", nlohmann::json(std::vector<nlohmann::json>(pending_.begin(), pending_.begin() + n))}};
  posting_ = true;
  postId_ = engine_.http().post(intakeURL_, batch.dump(), "application/json", [this, n](const eng::HttpResult& r) {
    posting_ = false;
    // Network errors are not retried within a run; the local log keeps them.
    if (r.ok || r.complete) {
      pending_.erase(pending_.begin(), pending_.begin() + std::min(n, pending_.size()));
    } else {
      pending_.clear();
    }
  });
}

}  // namespace plumora
