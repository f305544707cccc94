// The coin packs (`products`) and the sales (`sales`, persisted as "saleData.json"):
// what each pack gives is its amount plus the current sale's bonus. The first-day
// sale runs 24 hours from the first launch, the default sale follows the player's
// level, and a timed sale published by the server takes over while it lasts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
class Files;
}

namespace plumora {

struct CoinPack {
  int id = 0;
  int64_t amount = 0;
  int64_t bonus = 0;
  std::string name;
};

struct Sale {
  std::string type;  ///< "first", "default" or "remote"
  std::string text;
  std::optional<int64_t> time;  ///< end, seconds since the epoch; none for the default sale
  std::string status = "new";
  std::vector<int64_t> bonuses;  ///< packs 1 to 5
  std::vector<CoinPack> coins;   ///< a remote sale's replacement packs

  nlohmann::json toJson() const;
  static std::optional<Sale> fromJson(const nlohmann::json& j);
};

/// What a pack gives: its amount, the bonus percentage and the total.
struct PackOffer {
  int64_t amount = 0, bonus = 0, total = 0;
};

/// The five packs, biggest first: the catalogue (`products.json` when the server's copy is in
/// use) or the built-in one at `base`.
std::vector<CoinPack> coinPacks(int64_t base, const std::optional<nlohmann::json>& catalogue);

class Sales {
public:
  static constexpr const char* kFile = "saleData.json";
  static constexpr int64_t kFirstSaleSeconds = 86400;
  static constexpr const char* kFirstText = "1st PURCHASE SPECIAL BONUS";
  static constexpr const char* kDefaultText = "LEVEL BONUSES - EACH TIME YOU LEVEL UP YOU GAIN ANOTHER 5%";

  Sales(eng::Files& files, std::function<int64_t()> now, std::function<int64_t()> level)
      : files_(files), now_(std::move(now)), level_(std::move(level)) {}

  /// Reads the list, or starts it with a first-day sale; saves it either way.
  void load();
  void save() const;
  const Sale& current() const { return current_; }
  /// The default sale at the player's level.
  Sale defaultSale() const;
  /// Makes a copy of `sale` (without replacement packs) the current sale; saves and reloads.
  void replaceSale(const Sale& sale);
  /// Brings the current sale up to date: a running remote sale takes over, an ended sale
  /// gives way to the default one, the default sale follows the level.
  void checkSales(const std::optional<nlohmann::json>& remoteSale);
  /// The banner's countdown has been shown.
  void markOld();

  /// The shop's row for pack `i` (1 to 5): a running remote sale's amounts replace the packs'.
  PackOffer shopOffer(const std::vector<CoinPack>& packs, int i) const;
  /// A coin offer's pack `i`: the catalogue amount at the current sale's bonus.
  PackOffer packOffer(const std::vector<CoinPack>& packs, int i) const;

private:
  int64_t bonusFor(const std::vector<CoinPack>& packs, int i) const;

  eng::Files& files_;
  std::function<int64_t()> now_;
  std::function<int64_t()> level_;
  Sale current_;
};

/// The built-in sample of a remote sale (`remoteSaleData`), ending `seconds` from `now`.
nlohmann::json remoteSaleSample(int64_t now, int64_t seconds = 60);

}  // namespace plumora
