// Remote data: the coin pack catalogue `products` and the timed sale
// `remoteSale` can be replaced from the maker's server. At start the game
// decides per type whether its built-in table or the copy it downloaded earlier
// is used, asks the server which types exist for its platform, version and
// group, downloads each one that is newer than its copy (or whose copy is
// gone), puts it into use at once and logs the update back to the server.
// A copy only wins at a later launch when its version is above 1000 × the
// app version.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/http.h"
#include "model/game_save.h"

namespace eng {
class Files;
}

namespace plumora {

/// What the module reads and writes of its game. The strings are read at each use, so they
/// may be filled in after construction (the identity is set during the start sequence).
struct RemoteDataHost {
  eng::Files& files;
  eng::Http& http;
  std::function<int64_t()> now;               ///< wall clock in seconds, the cache breaker
  const std::string& gameURL;                 ///< ends in "/plumoraslots/"
  const std::string& gamePlatform;            ///< "iOS" or "Android"
  const std::string& gameVersion;             ///< "1.09"
  const GameSave& gameSave;                   ///< `get` holds the version of each copy
  std::optional<nlohmann::json>& products;    ///< the coin pack catalogue in use
  std::optional<nlohmann::json>& remoteSale;  ///< the timed sale in use; absent unless downloaded
  std::function<void()> updateSaveFile;
  /// Records the version of a copy just stored (and saves the record).
  std::function<void(const std::string& type, double version)> setDataVersion;
  /// The built-in modules `products` and `remoteSaleData`; nothing while they are not built.
  std::function<std::optional<nlohmann::json>()> builtInProducts = [] { return std::nullopt; };
  std::function<std::optional<nlohmann::json>()> builtInRemoteSale = [] { return std::nullopt; };
};

class RemoteData {
public:
  /// The known types, in decision order.
  static constexpr std::array<const char*, 2> kTypes{"products", "remoteSale"};
  static constexpr const char* kStatic = "static";
  static constexpr const char* kRemote = "remote";
  /// A reply (and so a downloaded copy) longer than this is refused: the tables are small.
  static constexpr size_t kMaxReplyBytes = 256 * 1024;

  struct Decision {
    std::string type;
    std::string source;  ///< kStatic (built-in) or kRemote (the downloaded copy)
    bool operator==(const Decision&) const = default;
  };

  explicit RemoteData(RemoteDataHost host);
  /// Drops the requests still in flight; their replies are never handled.
  ~RemoteData();
  RemoteData(const RemoteData&) = delete;
  RemoteData& operator=(const RemoteData&) = delete;

  /// Makes the decision list from the files: a type is "remote" when "{type}.json" is readable
  /// and "gameSave.json", read afresh, holds a version for it above threshold(); its table is
  /// then put into use. A "static" type's table is not touched.
  void localOrRemote();
  /// Loads the tables by the decision list ("remoteSale" is skipped): "static" takes the
  /// built-in table, "remote" the copy when the in-memory `gameSave.get` is above threshold().
  /// A copy that arrived in this run stays in use whatever the decision.
  void requireFiles();
  /// Writes "products_new.json" (the catalogue in use) and "remoteSale_new.json" (the built-in
  /// sale sample), each only when there is a table to write.
  void writeReferenceCopies();
  /// Asks the server for the data type list; the reply requests each known type it lists, once.
  void requestDataTypes();
  /// Puts the copy in "{name}.json" into use at once (whatever its version), saves the record
  /// and logs the sync to the server.
  void updateWithRemoteData(const std::string& name, double version);

  const std::vector<Decision>& decisions() const { return decisions_; }
  /// 1000 × `gameVersion` (1090 for "1.09"): a copy must be above it to be chosen at start.
  double threshold() const;

  /// The addresses below `gameURL`, without the cache breaker's value where there is none.
  std::string dataTypesPath(int64_t now) const;
  std::string dataPath(std::string_view type, int64_t now) const;
  std::string dataSyncPath(std::string_view name, double version) const;

  /// The downloaded copy's file of a type: "{type}.json".
  static std::string fileOf(std::string_view type);
  static bool isKnownType(std::string_view type);

  /// The replies to requestDataTypes() and to each data request, as the network hands them
  /// over (also callable without it).
  void onDataTypes(const eng::HttpResult& result);
  void onData(const eng::HttpResult& result);

private:
  std::optional<nlohmann::json>* tableOf(std::string_view type);
  /// The downloaded copy of a type, or nothing when it is missing, unreadable or too long.
  std::optional<nlohmann::json> readCopy(std::string_view type) const;
  void send(const std::string& path, eng::HttpCallback done);

  RemoteDataHost host_;
  std::vector<Decision> decisions_;
  std::set<std::string> arrived_;  ///< types whose copy was put into use in this run
  std::vector<eng::RequestId> requests_;
};

/// A version as the server and the log spell it: whole numbers without a decimal point.
std::string versionText(double version);

}  // namespace plumora
