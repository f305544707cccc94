#include "app/stats.h"

#include "engine/files.h"

namespace plumora {

Stats::Stats(const eng::Files& files, std::string fileName, bool createOnGet, std::function<void()> afterWrite)
    : files_(files), fileName_(std::move(fileName)), createOnGet_(createOnGet), afterWrite_(std::move(afterWrite)) {}

void Stats::add(const std::string& name, double amount, const std::string& kind, const StatOptions& options) {
  if (!table_) table_.emplace();
  double value = amount;
  if (auto it = table_->find(name); it != table_->end()) {
    if (kind == "dynamic")
      value = it->second.value + amount;
    else if (kind == "average")
      value = options.average.value_or(0);
  }
  (*table_)[name] = StatEntry{value, options.suffix, options.order.value_or(kDefaultOrder)};
  const bool written = save();
  if (afterWrite_) afterWrite_();
  // Reading back after a failed write would bring the old file back and lose this change;
  // the table in memory is written by the next add instead.
  if (written) load();
}

std::optional<StatEntry> Stats::get(const std::string& name) {
  if (!table_) {
    if (createOnGet_) table_.emplace();
    return std::nullopt;
  }
  auto it = table_->find(name);
  if (it == table_->end()) return std::nullopt;
  return it->second;
}

bool Stats::save() const {
  if (!table_) return true;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [name, e] : *table_) {
    nlohmann::json entry = {{"value", e.value}, {"order", e.order}};
    if (e.suffix) entry["suffix"] = *e.suffix;
    j[name] = std::move(entry);
  }
  return files_.writeRecord(fileName_, kept_.write(std::move(j)));
}

void Stats::load() {
  auto j = files_.readJson(fileName_);
  if (!j || !j->is_object()) {
    table_.reset();
    return;
  }
  std::map<std::string, StatEntry> table;
  nlohmann::json unreadable = nlohmann::json::object();
  for (auto it = j->begin(); it != j->end(); ++it) {
    // An entry without a numeric value counts as missing: the next add starts it afresh. Until
    // then it is written back as it was.
    const auto v = it->is_object() && it->contains("value") ? record::number(it->at("value")) : std::nullopt;
    if (!v) {
      unreadable[it.key()] = *it;
      continue;
    }
    StatEntry e;
    e.value = *v;
    if (auto s = it->find("suffix"); s != it->end() && s->is_string()) e.suffix = s->get<std::string>();
    if (auto o = it->find("order"); o != it->end())
      if (auto order = record::number(*o)) e.order = *order;
    table[it.key()] = std::move(e);
  }
  table_ = std::move(table);
  kept_ = {};
  kept_.addUnknown(unreadable);
}

}  // namespace plumora
