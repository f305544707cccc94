// The operator's publishing: coin-pack lists, timed sales and update notices
// written into the content folder for one platform, version and group (or
// the platform defaults), with the data version bumped in the type list.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plumora::server {

class PublishError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The game reads data versions as 32-bit signed numbers.
constexpr std::int64_t kMaxDataVersion = 2147483647;
/// Bounds that catch a slipped digit; far above any pack the game sells.
constexpr std::int64_t kMaxPackAmount = 1000000000000;
constexpr double kMaxPackBonus = 100000;
constexpr std::int64_t kMaxSaleSeconds = 10LL * 366 * 24 * 3600;

struct PublishTarget {
  std::filesystem::path content;
  std::string platform;  ///< "iOS", "Android"
  std::string version;   ///< app version, "1.09"
  std::string group;     ///< "A", "B"; empty = the platform defaults
};

struct Pack {
  std::int64_t amount = 0;
  double bonus = 0;  ///< percent
};

struct PublishedData {
  std::filesystem::path file;
  std::int64_t dataVersion = 0;
};

/// The folder holding a target's type list and data, relative to nothing:
/// content/plumoraslots/get/{platform}/{version}[/{group}].
std::filesystem::path dataFolder(const PublishTarget& target);
/// content/plumoraslots/get/updates{platform}{version}{group}.txt
std::filesystem::path noticeFile(const PublishTarget& target);

/// 1000 × the app version ("1.09" -> 1090): a copy must be above it to be
/// used from the next launch on.
std::int64_t versionThreshold(const std::string& appVersion);

/// Checks a coin-pack list ({"coins": [five packs with id 1..5, amount,
/// bonus, name]}); fills a missing name with "". Throws PublishError.
nlohmann::json checkedProducts(nlohmann::json products);
nlohmann::json productsFromPacks(const std::vector<Pack>& packs);
/// A timed sale: text, end time (seconds since the epoch) and five packs.
nlohmann::json makeSale(const std::string& text, std::int64_t endTime, const std::vector<Pack>& packs,
                        std::int64_t now);

/// Writes "{type}.json" and lists the type in "dataTypes.json". Without an
/// explicit version the new one is one above what clients of the target see
/// now, and at least one above the threshold; an explicit one must still be
/// above the current one, or clients would ignore it.
PublishedData publishData(const PublishTarget& target, const std::string& type, const nlohmann::json& table,
                          std::optional<std::int64_t> dataVersion = std::nullopt);

/// Writes the notice "title=...,content=...,link=...". Values are refused
/// when the game could not read them back whole (",", "=", line breaks).
std::filesystem::path publishNotice(const PublishTarget& target, const std::string& title, const std::string& content,
                                    const std::string& link);
/// Removes the target's own notice; true when there was one.
bool removeNotice(const PublishTarget& target);

}  // namespace plumora::server
