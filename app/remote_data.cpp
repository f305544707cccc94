#include "app/remote_data.h"

#include <charconv>
#include <cmath>

#include "app/url_escape.h"
#include "engine/files.h"

namespace plumora {
namespace {

using nlohmann::json;

constexpr const char* kSaveFile = "gameSave.json";

/// A reply body as JSON, or nothing when it is blank, not JSON or absurdly deep.
std::optional<json> decodeReply(const std::string& body) {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  if (eng::Files::jsonDepth(body) > eng::kMaxJsonDepth) return std::nullopt;
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

/// A version "taken as a number": a JSON number or a text that is wholly one.
std::optional<double> asNumber(const json& j) {
  double v = 0;
  if (j.is_number()) {
    v = j.get<double>();
  } else if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || ptr != end) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::string versionText(double version) {
  if (std::nearbyint(version) == version && std::fabs(version) < 1e15)
    return std::to_string(static_cast<long long>(version));
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, version);
  return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

RemoteData::RemoteData(RemoteDataHost host) : host_(std::move(host)) {}

RemoteData::~RemoteData() {
  for (const auto id : requests_) host_.http.cancel(id);
}

std::string RemoteData::fileOf(std::string_view type) { return std::string(type) + ".json"; }

bool RemoteData::isKnownType(std::string_view type) {
  for (const char* known : kTypes)
    if (type == known) return true;
  return false;
}

std::optional<json>* RemoteData::tableOf(std::string_view type) {
  if (type == "products") return &host_.products;
  if (type == "remoteSale") return &host_.remoteSale;
  return nullptr;
}

double RemoteData::threshold() const {
  const std::string& v = host_.gameVersion;
  double version = 0;
  std::from_chars(v.data(), v.data() + v.size(), version);
  return 1000 * version;
}

void RemoteData::localOrRemote() {
  decisions_.clear();
  for (const char* type : kTypes) {
    Decision decision{type, kStatic};
    const std::string file = fileOf(type);
    if (host_.files.exists(file)) {
      // The record on disk, not the one in memory: this runs before the record is loaded.
      const auto record = host_.files.readJson(kSaveFile);
      const json* stored = nullptr;
      if (record && record->is_object()) {
        const auto get = record->find("get");
        if (get != record->end() && get->is_object()) {
          const auto it = get->find(type);
          if (it != get->end()) stored = &*it;
        }
      }
      const auto version = stored ? asNumber(*stored) : std::nullopt;
      if (version && *version > threshold()) {
        // A copy that cannot be read is no choice at all: the built-in table stays.
        if (auto table = host_.files.readJson(file)) {
          *tableOf(type) = std::move(*table);
          decision.source = kRemote;
        }
      }
    }
    decisions_.push_back(std::move(decision));
  }
}

void RemoteData::requireFiles() {
  for (const auto& decision : decisions_) {
    // The sale has no built-in table: only the decision or an update sets it.
    if (decision.type != "products") continue;
    auto* table = tableOf(decision.type);
    if (decision.source == kStatic) {
      // A copy that arrived in this run stays in use until the next launch, also when the
      // first-visit rebasing loads the tables again.
      if (arrived_.count(decision.type)) continue;
      *table = host_.builtInProducts();
    } else {
      const auto it = host_.gameSave.get.find(decision.type);
      if (it == host_.gameSave.get.end() || !(it->second > threshold())) continue;
      if (auto copy = host_.files.readJson(fileOf(decision.type))) *table = std::move(*copy);
    }
  }
}

void RemoteData::writeReferenceCopies() {
  if (host_.products) host_.files.writeJsonAtomic("products_new.json", *host_.products);
  if (auto sample = host_.builtInRemoteSale()) host_.files.writeJsonAtomic("remoteSale_new.json", *sample);
}

std::string RemoteData::dataTypesPath(int64_t now) const { return dataPath("dataTypes", now); }

std::string RemoteData::dataPath(std::string_view type, int64_t now) const {
  // The type name may come from a reply: escaped, it stays one path segment.
  return "get/" + host_.gamePlatform + "/" + host_.gameVersion + "/" + host_.gameSave.group + "/" +
         escapeURLComponent(type) + ".json?&a=" + std::to_string(now);
}

std::string RemoteData::dataSyncPath(std::string_view name, double version) const {
  const std::string openudid = host_.gameSave.openudid.value_or("");
  return "req/logDataSync.php?dataName=" + escapeURLComponent(name) +
         "&deviceID=" + escapeURLComponent(host_.gameSave.deviceID) + "&openudid=" + escapeURLComponent(openudid) +
         "&version=" + escapeURLComponent(versionText(version)) + "&group=" + escapeURLComponent(host_.gameSave.group);
}

void RemoteData::send(const std::string& path, eng::HttpCallback done) {
  eng::HttpOptions options = host_.http.defaults();
  options.maxBytes = kMaxReplyBytes;
  requests_.push_back(host_.http.get(host_.gameURL + path, std::move(done), options));
}

void RemoteData::requestDataTypes() {
  send(dataTypesPath(host_.now()), [this](const eng::HttpResult& r) { onDataTypes(r); });
}

void RemoteData::onDataTypes(const eng::HttpResult& result) {
  // No whole reply (refused, dropped, timed out): keep the copies and this run's decision.
  if (!result.complete) return;
  const auto reply = decodeReply(result.body);
  if (!reply) {
    // A blank list or an error page: the built-in data from the next launch on.
    for (const char* type : kTypes)
      if (host_.files.exists(fileOf(type))) host_.files.remove(fileOf(type));
    localOrRemote();
    host_.updateSaveFile();
    return;
  }
  if (!reply->is_object()) return;
  const auto list = reply->find("dataTypes");
  if (list == reply->end() || !list->is_array()) return;
  for (const auto& name : *list) {
    if (!name.is_string()) continue;
    send(dataPath(name.get<std::string>(), host_.now()), [this](const eng::HttpResult& r) { onData(r); });
  }
}

void RemoteData::onData(const eng::HttpResult& result) {
  if (!result.complete) return;
  const auto reply = decodeReply(result.body);
  if (!reply || !reply->is_object()) return;
  const auto nameIt = reply->find("dataName");
  if (nameIt == reply->end() || !nameIt->is_string()) return;
  const std::string name = nameIt->get<std::string>();
  if (!isKnownType(name)) return;
  const auto versionIt = reply->find("dataVersion");
  const auto version = versionIt == reply->end() ? std::nullopt : asNumber(*versionIt);
  // Without a version or a table there is nothing to keep: storing one would pin a copy
  // that can never be fetched again.
  if (!version) return;
  const auto data = reply->find(name);
  if (data == reply->end() || !data->is_object()) return;

  const std::string file = fileOf(name);
  const auto stored = host_.gameSave.get.find(name);
  const bool newer = stored == host_.gameSave.get.end() || *version > stored->second;
  if (!newer && host_.files.exists(file)) return;
  // The copy is written before its version is recorded: a failed write must not leave the
  // new version standing for an old copy, nor report a sync that did not happen.
  if (!host_.files.writeJsonAtomic(file, *data)) return;
  if (newer) host_.setDataVersion(name, *version);
  updateWithRemoteData(name, *version);
}

void RemoteData::updateWithRemoteData(const std::string& name, double version) {
  if (auto* table = tableOf(name); table && host_.files.exists(fileOf(name))) {
    if (auto copy = host_.files.readJson(fileOf(name))) {
      *table = std::move(*copy);
      arrived_.insert(name);
    }
  }
  host_.updateSaveFile();
  // The reply is of no interest; the request is the record.
  send(dataSyncPath(name, version), [](const eng::HttpResult&) {});
}

}  // namespace plumora
