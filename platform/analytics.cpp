/*
 * Collects events in a batch in memory, writes each batch to a numbered file on disk and posts
 * those files one at a time, lowest number first. An event goes through record() to persist() when
 * the batch is full or the flush timer fires, and postOldest() takes it on from disk. segments_
 * mirrors the files in the queue, and posting_ and retryTimer_ keep a second post from starting.
 * start() must run with an address before anything is posted; until then full batches pile up on
 * disk.
 */
#include "platform/analytics.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/http.h"

namespace plumora {
namespace {

constexpr const char* kSegmentPrefix = "q";
constexpr const char* kSegmentSuffix = ".json";
constexpr int kSegmentDigits = 14;

// Accepts only names as segmentName() builds them: "q00000000000007.json" gives 7, while a wrong
// length, prefix, suffix or a non-digit gives nothing, so foreign files stay out of the queue.
std::optional<uint64_t> segmentNumber(const std::string& name) {
  const std::string_view n(name);
  if (n.size() != 1 + kSegmentDigits + 5 || n.substr(0, 1) != kSegmentPrefix ||
      n.substr(1 + kSegmentDigits) != kSegmentSuffix)
    return std::nullopt;
  uint64_t value = 0;
  const auto digits = n.substr(1, kSegmentDigits);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

Analytics::Analytics(eng::Engine& engine, AnalyticsLimits limits) : engine_(engine), limits_(limits) {
  // Earlier versions appended every event to one file that nothing ever read or trimmed.
  engine_.files().remove(kOldLogFile);
  engine_.files().makeDirs(kQueueDir);
  // What earlier runs could not deliver is still there, in order.
  for (const auto& name : engine_.files().list(kQueueDir))
    if (auto seq = segmentNumber(name)) segments_.push_back(*seq);
  std::sort(segments_.begin(), segments_.end());
  // Numbering goes on past the highest one found, so a new segment cannot overwrite a queued one.
  if (!segments_.empty()) nextSegment_ = segments_.back() + 1;
  while (segments_.size() > limits_.maxSegments) dropOldest();
}

Analytics::~Analytics() {
  // The callbacks hold `this`, so they are cancelled first. A segment whose post is cut short
  // keeps its file, and the next run posts it again.
  engine_.timers().cancel(flushTimer_);
  engine_.timers().cancel(retryTimer_);
  if (posting_) engine_.http().cancel(postId_);
  persist();
}

std::string Analytics::segmentName(uint64_t seq) const {
  std::string digits = std::to_string(seq);
  // Pads to 14 digits, so 42 gets 12 zeros; the min() keeps the size_t subtraction from wrapping
  // on a longer number.
  digits.insert(0, kSegmentDigits - std::min<size_t>(kSegmentDigits, digits.size()), '0');
  return std::string(kQueueDir) + "/" + kSegmentPrefix + digits + kSegmentSuffix;
}

void Analytics::start(std::string build, std::string deviceID, std::string intakeURL) {
  build_ = std::move(build);
  deviceID_ = std::move(deviceID);
  intakeURL_ = std::move(intakeURL);
  started_ = true;
  for (auto& e : pending_)
    if (!e.contains("build")) e["build"] = build_;
  for (auto& e : recent_)
    if (!e.contains("build")) e["build"] = build_;
  if (!intakeURL_.empty()) {
    flushTimer_ = engine_.timers().performWithDelay(
        limits_.flushIntervalMs, [this](eng::TimerEvent&) { flush(); }, 0);
  }
  // Segments from earlier runs go now, not after the first interval.
  postOldest();
}

void Analytics::designEvent(const std::string& id, std::optional<double> value) {
  nlohmann::json e = {{"category", "design"}, {"id", id}};
  if (value) e["value"] = *value;
  ++counts_[id];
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
  auto it = counts_.find(id);
  return it == counts_.end() ? 0 : it->second;
}

void Analytics::record(nlohmann::json event) {
  event["time"] = engine_.now();
  if (started_) event["build"] = build_;
  ++recorded_;
  recent_.push_back(event);
  if (recent_.size() > limits_.recentEvents) recent_.pop_front();
  pending_.push_back(std::move(event));
  if (pending_.size() >= limits_.batchSize) flush();
}

void Analytics::persist() {
  if (pending_.empty()) return;
  // The free space is read once, so a low reading drops up to eight segments without looking
  // again; if it cannot be read, this step is skipped.
  std::error_code ec;
  const auto space = std::filesystem::space(engine_.files().path(kQueueDir), ec);
  // Room for the newest events is made from the oldest ones.
  if (!ec)
    for (size_t i = 0; space.available < limits_.minFreeBytes && i < 8 && !segments_.empty(); ++i) dropOldest();
  while (segments_.size() >= limits_.maxSegments) dropOldest();
  const nlohmann::json segment = {{"deviceID", deviceID_}, {"events", std::move(pending_)}};
  pending_.clear();
  // The number is used up even if the write fails, and only a written segment joins the queue.
  const uint64_t seq = nextSegment_++;
  if (engine_.files().writeRecord(segmentName(seq), segment)) segments_.push_back(seq);
}

void Analytics::dropOldest() {
  if (segments_.empty()) return;
  // The one being posted stays until its reply says what became of it.
  if (posting_ && segments_.size() > 1) {
    // With 5 on its way in {5, 6, 7}, segment 6 goes.
    engine_.files().remove(segmentName(segments_[1]));
    segments_.erase(segments_.begin() + 1);
    return;
  }
  if (posting_) return;
  engine_.files().remove(segmentName(segments_.front()));
  segments_.pop_front();
}

void Analytics::flush() {
  persist();
  postOldest();
}

void Analytics::retryLater() {
  // With the default limits the waits are 30, 60, 120, 240, 480 and then 600 seconds, as 960 is
  // cut to the maximum.
  retryWaitMs_ = retryWaitMs_ == 0 ? limits_.retryMs : std::min(retryWaitMs_ * 2, limits_.maxRetryMs);
  retryTimer_ = engine_.timers().performWithDelay(retryWaitMs_, [this](eng::TimerEvent&) {
    // postOldest() returns at once while this handle is set, so it is cleared first.
    retryTimer_ = {};
    postOldest();
  });
}

void Analytics::postOldest() {
  if (!started_ || intakeURL_.empty() || posting_ || retryTimer_ || segments_.empty()) return;
  const uint64_t seq = segments_.front();
  auto segment = engine_.files().readJson(segmentName(seq));
  if (!segment || !segment->is_object() || !segment->contains("events")) {
    // A segment that cannot be read is lost either way: it must not hold the rest up.
    engine_.files().remove(segmentName(seq));
    segments_.pop_front();
    return postOldest();
  }
  nlohmann::json& events = (*segment)["events"];
  if (events.is_array())
    for (auto& e : events)
      if (e.is_object() && !e.contains("build")) e["build"] = build_;
  (*segment)["deviceID"] = deviceID_;
  posting_ = true;
  postId_ = engine_.http().post(intakeURL_, segment->dump(), "application/json", [this, seq](const eng::HttpResult& r) {
    posting_ = false;
    // Delivered, or refused for good (a 4xx other than a rate limit): off the queue.
    const bool done = r.ok || (r.complete && r.status >= 400 && r.status < 500 && r.status != 429);
    if (!done) return retryLater();
    // The next failure, on whichever segment, starts at the shortest wait again.
    retryWaitMs_ = 0;
    if (!segments_.empty() && segments_.front() == seq) {
      engine_.files().remove(segmentName(seq));
      segments_.pop_front();
    }
    postOldest();
  });
}

}  // namespace plumora
