// The save record `gameSave` ("gameSave.json"): the player's whole progress,
// read once at start and written whole after every change.
//
// Fields that a record may lack keep that absence: `coins` (a record without it
// is rebased at start), `piggyBank` (the piggy bank refills an unset one), `base`
// (older records) and every social-network and push field. Keys this version does
// not know are kept as they were and written back, up to a small total size.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/record_fields.h"

namespace plumora {

struct MachineRecord {
  std::string downloaded = "N";  ///< "Y" once the machine's files are in the documents directory
};

/// What a new record is made from: the device's identity, the clock and the group draw.
struct NewPlayer {
  std::string deviceID;
  std::string deviceModel;  ///< as the system reports it (white space is encoded)
  std::string country;      ///< country code of the locale, e.g. "US"
  int64_t now = 0;          ///< wall clock in seconds
  std::string todayMark;    ///< day mark of `now` (see calendar.h)
  int groupDraw = 1;        ///< 1 gives group "A", 2 gives "B"
  int64_t base = 1000000;
};

/// The ranges a record's numbers are taken in: what lies outside is clamped into them (coins,
/// the piggy bank, free spins, level, progress: the player keeps as much as the range allows) or
/// counts as absent (`base`, times), so no sum the game makes with them can overflow.
struct RecordRanges {
  static constexpr int64_t kMaxCoins = 1'000'000'000'000'000;  ///< also the piggy bank's top
  static constexpr int64_t kMaxFreeSpins = 1'000'000;
  static constexpr int64_t kMaxLevel = 100'000;
  static constexpr double kMaxLevelAmount = 2e19;  ///< a little above the curve's last requirement
  static constexpr int64_t kMaxBase = 1'000'000'000'000;
  static constexpr int64_t kMaxTime = 100'000'000'000;  ///< seconds since the epoch (year 5138)
  /// `base` when it is a usable amount (1 .. kMaxBase), else nothing.
  static std::optional<int64_t> base(double value);
  /// A time in 0 .. kMaxTime, else nothing.
  static std::optional<int64_t> time(double value);
};

/// A pick game a spin has won and the player has not yet played: its prizes are multiples of
/// the line bet of that spin, whatever the bet is when the game opens.
struct PendingBonus {
  std::string machine;
  int64_t lineBet = 0;
  int64_t totalBet = 0;
  bool operator==(const PendingBonus&) const = default;
};

struct GameSave {
  int64_t level = 1;
  double levelAmount = 0;  ///< XP within the current level (thresholds pass 2^64)
  std::optional<int64_t> coins;
  int64_t freeSpins = 0;
  std::optional<int64_t> piggyBank;
  std::vector<std::string> days;
  std::map<std::string, MachineRecord> machines;
  std::string group = "A";
  std::map<std::string, double> get;  ///< data type -> version of the downloaded copy
  std::string rated = "N";
  int64_t lastBonus = 0;
  std::string deviceID;
  std::string phoneModel;
  std::string location;
  std::optional<int64_t> base;
  std::optional<std::string> pushToken;
  std::optional<std::string> fbLoggedIn;
  std::optional<std::string> fbToken;
  std::optional<std::string> facebookID;
  std::optional<std::string> fbConnected;
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
  std::optional<std::string> email;
  std::optional<nlohmann::json> fbFriends;  ///< the friend entries as received
  std::optional<int64_t> lastSpin;
  std::optional<nlohmann::json> invitesSent;
  std::optional<std::string> openudid;
  std::vector<std::string> creditedPurchases;  ///< store transactions already paid (each once)
  std::optional<PendingBonus> pendingBonus;    ///< saved with the stake of the spin that won it
  std::vector<int64_t> pendingLevelRewards;    ///< levels reached whose reward is not collected yet
  /// The daily wheel's drawn prize until it is collected: a relaunch lands on the same section
  /// and pays it once. Both are set or neither.
  std::optional<int64_t> pendingWheelSection;  ///< 1 .. 10
  std::optional<int64_t> pendingWheelTotal;    ///< coins, with the streak and friends bonuses
  /// The next wheel's time, saved with the collect: the timer record is another file, and a
  /// kill may keep one write and lose the other.
  std::optional<int64_t> dailyWheelNext;
  record::Kept kept;  ///< keys this version does not know, values it could not read

  /// The record of a new player: coins `base`, piggy bank half of it, level 1, today's mark.
  static GameSave create(const NewPlayer& p);

  /// Reads a record. Numbers are also read from numeric text and texts from whole numbers; a
  /// value that still cannot be read counts as absent (required fields take their new-record
  /// default) and is written back as it was while the field keeps that value. Non-objects give
  /// nothing.
  static std::optional<GameSave> fromJson(const nlohmann::json& j);
  nlohmann::json toJson() const;

private:
  void clampToRanges();
};

/// "Galaxy Tab 4" -> "Galaxy%20Tab%204": every white-space character becomes "%20".
std::string encodeModelName(const std::string& model);
/// The country of a POSIX locale name ("en_GB.UTF-8" -> "GB"); "US" when it names none.
std::string localeCountry(const std::string& locale);
/// "A" for a draw of 1, "B" for 2.
std::string groupOf(int draw);

}  // namespace plumora
