#include "server/publisher.h"

#include "app/update_notice.h"
#include "server/content_tree.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace plumora::server {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::vector<std::string> kKnownTypes{"products", "remoteSale"};

void checkTarget(const PublishTarget& target) {
  static const std::regex name("[A-Za-z][A-Za-z0-9]*");
  static const std::regex version("[0-9]+(\\.[0-9]+)*");
  if (!std::regex_match(target.platform, name)) throw PublishError("platform must be letters and digits");
  if (!std::regex_match(target.version, version)) throw PublishError("version must look like 1.09");
  if (!target.group.empty() && !std::regex_match(target.group, name))
    throw PublishError("group must be letters and digits");
  if (!fs::is_directory(target.content)) throw PublishError("content folder not found: " + target.content.string());
}

// Readers see the old file or the new one, never half of it: write beside it
// under a hidden name (never served) and rename over.
void writeAtomically(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  const fs::path temporary =
      file.parent_path() / ("." + file.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw PublishError("cannot write " + file.string());
    }
  }
  std::error_code error;
  fs::rename(temporary, file, error);
  if (error) {
    fs::remove(temporary, error);
    throw PublishError("cannot write " + file.string());
  }
}

std::optional<json> readJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  json parsed = json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

// The file clients of the target get: their own, else the platform defaults.
std::optional<json> effective(const PublishTarget& target, const std::string& fileName) {
  if (auto own = readJson(dataFolder(target) / fileName)) return own;
  if (target.group.empty()) return std::nullopt;
  PublishTarget defaults = target;
  defaults.group.clear();
  return readJson(dataFolder(defaults) / fileName);
}

std::int64_t wholeNumber(const json& value, const char* what) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (std::floor(number) == number && std::abs(number) < 9e15) return static_cast<std::int64_t>(number);
  }
  throw PublishError(std::string(what) + " must be a whole number");
}

json packRecord(int id, const Pack& pack) {
  if (pack.amount <= 0) throw PublishError("pack amounts must be above 0");
  if (!(pack.bonus >= 0) || !std::isfinite(pack.bonus)) throw PublishError("pack bonuses must be 0 or more");
  json bonus = pack.bonus;
  if (std::floor(pack.bonus) == pack.bonus) bonus = static_cast<std::int64_t>(pack.bonus);
  return json{{"id", id}, {"amount", pack.amount}, {"bonus", bonus}, {"name", ""}};
}

json fivePacks(const std::vector<Pack>& packs) {
  if (packs.size() != 5) throw PublishError("exactly five packs are needed, biggest first");
  json coins = json::array();
  for (int i = 0; i < 5; ++i) coins.push_back(packRecord(i + 1, packs[i]));
  return coins;
}

void checkNoticeValue(const std::string& value, const char* what, size_t limit) {
  if (value.find_first_of(",=\r\n") != std::string::npos)
    throw PublishError(std::string(what) +
                       " must not hold \",\", \"=\" or a line break: the game splits the notice at them");
  if (value.size() > limit)
    throw PublishError(std::string(what) + " is " + std::to_string(value.size()) + " bytes; the game shows at most " +
                       std::to_string(limit));
}

}  // namespace

fs::path dataFolder(const PublishTarget& target) {
  fs::path folder = target.content / "plumoraslots" / "get" / target.platform / target.version;
  if (!target.group.empty()) folder /= target.group;
  return folder;
}

fs::path noticeFile(const PublishTarget& target) {
  return target.content / "plumoraslots" / "get" /
         ("updates" + target.platform + target.version + target.group + ".txt");
}

std::int64_t versionThreshold(const std::string& appVersion) { return std::llround(std::stod(appVersion) * 1000.0); }

json checkedProducts(json products) {
  if (!products.is_object() || !products.contains("coins") || !products["coins"].is_array())
    throw PublishError("a coin-pack list is an object with a \"coins\" list");
  auto& coins = products["coins"];
  if (coins.size() != 5) throw PublishError("a coin-pack list holds exactly five packs");
  for (std::size_t i = 0; i < coins.size(); ++i) {
    auto& pack = coins[i];
    if (!pack.is_object() || !pack.contains("id") || !pack.contains("amount") || !pack.contains("bonus"))
      throw PublishError("every pack needs id, amount and bonus");
    if (wholeNumber(pack["id"], "id") != static_cast<std::int64_t>(i + 1))
      throw PublishError("pack ids must run 1 to 5 in order");
    if (wholeNumber(pack["amount"], "amount") <= 0) throw PublishError("pack amounts must be above 0");
    if (!pack["bonus"].is_number() || pack["bonus"].get<double>() < 0)
      throw PublishError("pack bonuses must be numbers of 0 or more");
    if (!pack.contains("name")) pack["name"] = "";
    if (!pack["name"].is_string()) throw PublishError("pack names must be text");
  }
  return products;
}

json productsFromPacks(const std::vector<Pack>& packs) { return json{{"coins", fivePacks(packs)}}; }

json makeSale(const std::string& text, std::int64_t endTime, const std::vector<Pack>& packs, std::int64_t now) {
  if (text.empty()) throw PublishError("a sale needs its banner text");
  if (endTime <= now) throw PublishError("the sale's end time has already passed");
  return json{{"text", text}, {"time", endTime}, {"coins", fivePacks(packs)}};
}

PublishedData publishData(const PublishTarget& target, const std::string& type, const json& table,
                          std::optional<std::int64_t> dataVersion) {
  checkTarget(target);
  if (std::find(kKnownTypes.begin(), kKnownTypes.end(), type) == kKnownTypes.end())
    throw PublishError("unknown data type " + type);

  std::int64_t current = 0;
  if (auto seen = effective(target, type + ".json");
      seen && seen->is_object() && seen->contains("dataVersion") && (*seen)["dataVersion"].is_number())
    current = std::llround((*seen)["dataVersion"].get<double>());

  std::int64_t version = std::max(current + 1, versionThreshold(target.version) + 1);
  if (dataVersion) {
    if (*dataVersion <= current)
      throw PublishError("data version " + std::to_string(*dataVersion) + " is not above the current " +
                         std::to_string(current) + "; clients would ignore it");
    version = *dataVersion;
  }

  // A group's first list starts from the one its clients saw so far, so
  // types published for the platform stay listed for the group.
  json list = effective(target, "dataTypes.json").value_or(json::object());
  if (!list.is_object()) list = json::object();
  if (!list.contains("dataTypes") || !list["dataTypes"].is_array()) list["dataTypes"] = json::array();
  if (!list.contains("dataVersions") || !list["dataVersions"].is_object()) list["dataVersions"] = json::object();
  auto& types = list["dataTypes"];
  if (std::find(types.begin(), types.end(), json(type)) == types.end()) types.push_back(type);
  list["dataVersions"][type] = version;

  const fs::path folder = dataFolder(target);
  const fs::path dataFile = folder / (type + ".json");
  // Data first: a list naming a type whose file is not there yet would
  // send clients an error page for it.
  writeAtomically(dataFile, json{{"dataName", type}, {"dataVersion", version}, {type, table}}.dump(2) + "\n");
  writeAtomically(folder / "dataTypes.json", list.dump(2) + "\n");
  return {dataFile, version};
}

fs::path publishNotice(const PublishTarget& target, const std::string& title, const std::string& content,
                       const std::string& link) {
  checkTarget(target);
  if (title.empty()) throw PublishError("a notice needs a title, or the game shows nothing");
  checkNoticeValue(title, "the title", NoticeLimits::kTitleBytes);
  checkNoticeValue(content, "the message", NoticeLimits::kContentBytes);
  checkNoticeValue(link, "the link", NoticeLimits::kLinkBytes);
  if (!link.empty() && link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0)
    throw PublishError("the link must be an http or https address");
  // No line break at the end: the game keeps everything after "link=".
  const fs::path file = noticeFile(target);
  writeAtomically(file, "title=" + title + ",content=" + content + ",link=" + link);
  return file;
}

bool removeNotice(const PublishTarget& target) {
  checkTarget(target);
  std::error_code error;
  return fs::remove(noticeFile(target), error);
}

}  // namespace plumora::server
