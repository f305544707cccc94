/*
 * Validates what an operator wants to publish and writes it below the content folder, as JSON data
 * files or a one-line notice. The functions that build or check tables work in memory only; those
 * that publish check the target, take a lock on the content folder and then replace files by
 * rename. Publishing data first reads the current state, falling back from a group to the platform
 * defaults, and derives a version above it. The data file goes out before the list that names it.
 * Refused values raise PublishError before a published file is replaced.
 */
#include "server/publisher.h"

#include "app/update_notice.h"
#include "server/content_tree.h"
#include "server/intake.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

namespace plumora::server {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::vector<std::string> kKnownTypes{"products", "remoteSale"};

// The target's strings become folder and file names, so the patterns also keep slashes, spaces and
// ".." out of the path. The version pattern guarantees a leading digit, which versionThreshold
// needs for its number conversion.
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
  // The temporary file sits in the target's own folder because a rename cannot cross file systems.
  // The process id keeps the names of two processes apart.
  const fs::path temporary =
      file.parent_path() / ("." + file.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing pushes the buffered bytes out now, so a full disk shows in the stream state before
    // the rename and the old file stays in place.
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

// One publish at a time per content folder, also across processes: two
// runs that each read the list and write it back would drop a type. The
// lock sits at the root, which no route serves.
class PublishLock {
public:
  // Blocks until the current holder is done. The lock belongs to this open of the file, so two
  // PublishLock objects exclude each other even within one process. O_CLOEXEC keeps a program
  // started by this process from inheriting the descriptor and holding the lock on.
  explicit PublishLock(const fs::path& content) {
    const fs::path file = content / ".publish.lock";
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw PublishError("cannot open the lock file " + file.string() + ": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
      // A signal can interrupt the wait without the lock being taken, so the call is simply
      // repeated.
      if (errno == EINTR) continue;
      ::close(fd_);
      throw PublishError("cannot lock " + file.string() + ": " + std::strerror(errno));
    }
  }
  ~PublishLock() { ::close(fd_); }  // closing releases the lock
  PublishLock(const PublishLock&) = delete;
  PublishLock& operator=(const PublishLock&) = delete;

private:
  int fd_ = -1;
};

constexpr std::size_t kMaxJsonDepth = 16;
constexpr std::uintmax_t kMaxJsonFile = 1024 * 1024;

// A file that is absent gives nullopt; one that is there but cannot be
// read as JSON stops the publish, since replacing it would lose what it
// held and could send the version backwards.
std::optional<json> readJson(const fs::path& file) {
  std::error_code error;
  const auto status = fs::status(file, error);
  if (error || status.type() == fs::file_type::not_found) return std::nullopt;
  auto damaged = [&](const std::string& why) {
    return PublishError(file.string() + " is damaged (" + why +
                        "); repair or remove it by hand, nothing was published");
  };
  if (status.type() != fs::file_type::regular) throw damaged("not a file");
  // The size is checked before the text is loaded into memory. file_size reports failure through
  // error, so that case is refused here as well.
  if (fs::file_size(file, error) > kMaxJsonFile || error) throw damaged("too large");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw damaged("unreadable");
  std::stringstream text;
  text << in.rdbuf();
  if (!jsonDepthWithin(text.str(), kMaxJsonDepth)) throw damaged("nested too deeply");
  // With exceptions switched off, a syntax error comes back as a discarded value, and the next
  // line turns it into the same "damaged" error as the other cases.
  json parsed = json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) throw damaged("not a JSON object");
  return parsed;
}

// A version as the game reads it: a whole number from 1 to 2^31 - 1.
std::optional<std::int64_t> versionValue(const json& value) {
  // Numbers stored as floating point, such as 1090.0, give nullopt. Large unsigned values are
  // compared before the conversion, because a signed 64-bit number cannot hold 2^63 or more.
  if (value.is_number_unsigned() || value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > kMaxDataVersion) return std::nullopt;
    const auto number = value.get<std::int64_t>();
    if (number < 1 || number > kMaxDataVersion) return std::nullopt;
    return number;
  }
  return std::nullopt;
}

// Must run before the list is used: publishData dereferences versionValue for its type without a
// test of its own and relies on this check. A missing dataVersions is accepted, since publishData
// adds an empty one.
void checkList(const json& list, const fs::path& file) {
  auto damaged = [&](const std::string& why) {
    return PublishError(file.string() + " is damaged (" + why +
                        "); repair or remove it by hand, nothing was published");
  };
  if (!list.contains("dataTypes") || !list["dataTypes"].is_array()) throw damaged("no dataTypes list");
  for (const auto& type : list["dataTypes"])
    if (!type.is_string()) throw damaged("a type that is not a name");
  if (list.contains("dataVersions")) {
    if (!list["dataVersions"].is_object()) throw damaged("dataVersions is not an object");
    for (const auto& [type, version] : list["dataVersions"].items())
      if (!versionValue(version)) throw damaged("the version of " + type + " is out of range");
  }
}

// A file without a dataVersion counts as 0, below the lowest valid version, so it never holds the
// next version back. A version that is present but invalid stops the publish instead of being
// taken as 0.
std::int64_t fileVersion(const json& data, const fs::path& file) {
  if (!data.contains("dataVersion")) return 0;
  const auto version = versionValue(data["dataVersion"]);
  if (!version)
    throw PublishError(file.string() +
                       " is damaged (its dataVersion is out of range); repair or remove it by hand, nothing was "
                       "published");
  return *version;
}

// With the group cleared, dataFolder stops at the version folder, which is where the platform
// defaults live.
PublishTarget defaultsOf(const PublishTarget& target) {
  PublishTarget defaults = target;
  defaults.group.clear();
  return defaults;
}

// The file clients of the target get: their own, else the platform defaults.
std::optional<json> effective(const PublishTarget& target, const std::string& fileName) {
  // Only an absent file leads on to the defaults. A damaged one throws out of readJson, so a
  // group's broken file is not silently passed over.
  if (auto own = readJson(dataFolder(target) / fileName)) return own;
  if (target.group.empty()) return std::nullopt;
  return readJson(dataFolder(defaultsOf(target)) / fileName);
}

// Repeats the choice made by effective, so that an error message names the file that was actually
// read. A change to the fallback order has to be made in both.
fs::path effectivePath(const PublishTarget& target, const std::string& fileName) {
  const fs::path own = dataFolder(target) / fileName;
  std::error_code error;
  if (target.group.empty() || fs::exists(own, error)) return own;
  return dataFolder(defaultsOf(target)) / fileName;
}

// JSON written as 5e3 or 5000.0 arrives as floating point and is accepted as 5000, while 5000.5 is
// refused. The bound of 9e15 stays below 2^53, up to which a double holds every whole number
// exactly.
std::int64_t wholeNumber(const json& value, const char* what) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (std::floor(number) == number && std::abs(number) < 9e15) return static_cast<std::int64_t>(number);
  }
  throw PublishError(std::string(what) + " must be a whole number");
}

void checkAmount(std::int64_t amount) {
  if (amount < 1 || amount > kMaxPackAmount)
    throw PublishError("pack amounts must be 1 to " + std::to_string(kMaxPackAmount));
}

void checkBonus(double bonus) {
  // The finite test is needed for NaN, which would pass both comparisons because each of them is
  // false for it.
  if (!std::isfinite(bonus) || bonus < 0 || bonus > kMaxPackBonus)
    throw PublishError("pack bonuses must be 0 to " + std::to_string(static_cast<int>(kMaxPackBonus)) + " percent");
}

// Equal neighbours are refused too: 500, 300, 300 fails at the third entry.
void checkBiggestFirst(const std::vector<std::int64_t>& amounts) {
  for (std::size_t i = 1; i < amounts.size(); ++i)
    if (amounts[i] >= amounts[i - 1])
      throw PublishError("packs must be listed biggest first, each smaller than the one before");
}

// Text the game shows or writes back: no control characters, not blank.
void checkShownText(const std::string& text, const char* what, std::size_t maxLength) {
  if (text.find_first_not_of(" \t") == std::string::npos) throw PublishError(std::string(what) + " must not be blank");
  // The limit counts bytes, not characters, so a letter that takes two bytes in UTF-8 counts
  // twice.
  if (text.size() > maxLength)
    throw PublishError(std::string(what) + " may be at most " + std::to_string(maxLength) + " bytes");
  for (char c : text) {
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would pass for
    // control characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) throw PublishError(std::string(what) + " must not hold control characters");
  }
}

// http or https, a host, and nothing a terminal or the notice could misread.
bool isWebAddress(const std::string& link) {
  static const std::regex address(
      R"((https?)://([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?([/?#][\x21-\x7e]*)?)",
      std::regex::icase);
  std::smatch match;
  if (!std::regex_match(link, match, address)) return false;
  // Group 6 is the port with its colon, so ":8080" is cut to "8080". The pattern allows at most
  // five digits, which fit an int, and this test then refuses values such as 70000. A new capture
  // group placed earlier in the pattern would shift the index.
  if (match[6].matched && std::stoi(match[6].str().substr(1)) > 65535) return false;
  return true;
}

json packRecord(int id, const Pack& pack) {
  checkAmount(pack.amount);
  checkBonus(pack.bonus);
  // A whole bonus is stored as an integer, so 50 is written as 50 rather than 50.0, while 12.5
  // stays as it is. checkBonus has already bounded the value, so the cast cannot overflow.
  json bonus = pack.bonus;
  if (std::floor(pack.bonus) == pack.bonus) bonus = static_cast<std::int64_t>(pack.bonus);
  return json{{"id", id}, {"amount", pack.amount}, {"bonus", bonus}, {"name", ""}};
}

// Ids come from the position, 1 for the first pack to 5 for the last, which is the numbering
// checkedProducts demands. The count is checked first because the loop indexes the vector without
// a bounds check.
json fivePacks(const std::vector<Pack>& packs) {
  if (packs.size() != 5) throw PublishError("exactly five packs are needed, biggest first");
  json coins = json::array();
  std::vector<std::int64_t> amounts;
  for (int i = 0; i < 5; ++i) {
    coins.push_back(packRecord(i + 1, packs[i]));
    amounts.push_back(packs[i].amount);
  }
  checkBiggestFirst(amounts);
  return coins;
}

// The notice format has no escaping, so a separator inside a value would end it early; such values
// are refused rather than altered. The limit is in bytes.
void checkNoticeValue(const std::string& value, const char* what, size_t limit) {
  if (value.find_first_of(",=\r\n") != std::string::npos)
    throw PublishError(std::string(what) +
                       " must not hold \",\", \"=\" or a line break: the game splits the notice at them");
  if (value.size() > limit)
    throw PublishError(std::string(what) + " is " + std::to_string(value.size()) + " bytes; the game shows at most " +
                       std::to_string(limit));
}

}  // namespace

// Only joins the parts and does not check them, so callers that write or delete run checkTarget
// first.
fs::path dataFolder(const PublishTarget& target) {
  fs::path folder = target.content / "plumoraslots" / "get" / target.platform / target.version;
  if (!target.group.empty()) folder /= target.group;
  return folder;
}

// The parts are run together without separators: iOS, 1.09 and A give "updatesiOS1.09A.txt". The
// file lies beside the platform folders, not inside the folder that dataFolder returns.
fs::path noticeFile(const PublishTarget& target) {
  return target.content / "plumoraslots" / "get" /
         ("updates" + target.platform + target.version + target.group + ".txt");
}

// Rounding matters because 1.09 has no exact binary form, and plain truncation could land one too
// low. Text that does not start with a number makes std::stod throw, so the version should have
// passed checkTarget.
std::int64_t versionThreshold(const std::string& appVersion) { return std::llround(std::stod(appVersion) * 1000.0); }

// Works on its own copy and returns it with missing names filled in, so the caller has to publish
// the returned value. Fields it does not know are kept.
json checkedProducts(json products) {
  if (!products.is_object() || !products.contains("coins") || !products["coins"].is_array())
    throw PublishError("a coin-pack list is an object with a \"coins\" list");
  auto& coins = products["coins"];
  if (coins.size() != 5) throw PublishError("a coin-pack list holds exactly five packs");
  std::vector<std::int64_t> amounts;
  for (std::size_t i = 0; i < coins.size(); ++i) {
    auto& pack = coins[i];
    if (!pack.is_object() || !pack.contains("id") || !pack.contains("amount") || !pack.contains("bonus"))
      throw PublishError("every pack needs id, amount and bonus");
    if (wholeNumber(pack["id"], "id") != static_cast<std::int64_t>(i + 1))
      throw PublishError("pack ids must run 1 to 5 in order");
    amounts.push_back(wholeNumber(pack["amount"], "amount"));
    checkAmount(amounts.back());
    if (!pack["bonus"].is_number()) throw PublishError("pack bonuses must be numbers");
    checkBonus(pack["bonus"].get<double>());
    if (!pack.contains("name")) pack["name"] = "";
    if (!pack["name"].is_string()) throw PublishError("pack names must be text");
    const std::string name = pack["name"].get<std::string>();
    // An empty name is allowed, but checkShownText refuses blank text, so only a non-empty name is
    // passed to it.
    if (!name.empty()) checkShownText(name, "a pack name", 64);
  }
  checkBiggestFirst(amounts);
  return products;
}

json productsFromPacks(const std::vector<Pack>& packs) { return json{{"coins", fivePacks(packs)}}; }

// The current time is a parameter, so the result depends on the arguments alone. The end is first
// required to lie after now, which makes the difference in the next test positive; that difference
// may be at most 316,224,000 seconds.
json makeSale(const std::string& text, std::int64_t endTime, const std::vector<Pack>& packs, std::int64_t now) {
  if (text.empty()) throw PublishError("a sale needs its banner text");
  checkShownText(text, "the sale's text", 200);
  if (endTime <= now) throw PublishError("the sale's end time has already passed");
  if (endTime - now > kMaxSaleSeconds) throw PublishError("a sale may run for at most ten years");
  return json{{"text", text}, {"time", endTime}, {"coins", fivePacks(packs)}};
}

// Writes only into the target's own folder: a first publish for a group reads the platform files
// but leaves them unchanged. The table is stored as given, so its content has to be checked
// beforehand, by checkedProducts for example.
PublishedData publishData(const PublishTarget& target, const std::string& type, const json& table,
                          std::optional<std::int64_t> dataVersion) {
  checkTarget(target);
  if (std::find(kKnownTypes.begin(), kKnownTypes.end(), type) == kKnownTypes.end())
    throw PublishError("unknown data type " + type);

  if (dataVersion && (*dataVersion < 1 || *dataVersion > kMaxDataVersion))
    throw PublishError("data version " + std::to_string(*dataVersion) + " is out of the range the game reads (1 to " +
                       std::to_string(kMaxDataVersion) + ")");
  // Taken before the first read and held until return, so the version computed below is still the
  // newest when it is written.
  const PublishLock lock(target.content);

  // The current version is the highest either file names, so removing one
  // of them by hand cannot send clients back.
  std::int64_t current = 0;
  const std::string dataName = type + ".json";
  // If the data file says 1095 and the list says 1097, current ends up as 1097. With neither
  // present it stays 0.
  if (auto seen = effective(target, dataName)) current = fileVersion(*seen, effectivePath(target, dataName));
  // A group's first list starts from the one its clients saw so far, so
  // types published for the platform stay listed for the group.
  json list = json::object();
  if (auto seen = effective(target, "dataTypes.json")) {
    checkList(*seen, effectivePath(target, "dataTypes.json"));
    list = std::move(*seen);
    if (list.contains("dataVersions") && list["dataVersions"].contains(type))
      current = std::max(current, *versionValue(list["dataVersions"][type]));
  }
  if (!list.contains("dataTypes")) list["dataTypes"] = json::array();
  if (!list.contains("dataVersions")) list["dataVersions"] = json::object();

  // For app version 1.09 the threshold is 1090, so a first publish gets 1091. With a current
  // version of 1097 the next is 1098.
  std::int64_t version = std::max(current + 1, versionThreshold(target.version) + 1);
  if (dataVersion) {
    // An explicit version is compared with the current one only; the threshold plays no part here.
    if (*dataVersion <= current)
      throw PublishError("data version " + std::to_string(*dataVersion) + " is not above the current " +
                         std::to_string(current) + "; clients would ignore it");
    version = *dataVersion;
  }
  if (version > kMaxDataVersion)
    throw PublishError("the next data version would pass " + std::to_string(kMaxDataVersion) +
                       ", the largest the game reads");

  auto& types = list["dataTypes"];
  // A type already listed is not added again, so publishing it repeatedly changes only its
  // version.
  if (std::find(types.begin(), types.end(), json(type)) == types.end()) types.push_back(type);
  list["dataVersions"][type] = version;

  const fs::path folder = dataFolder(target);
  const fs::path dataFile = folder / (type + ".json");
  // Data first: a list naming a type whose file is not there yet would
  // send clients an error page for it.
  writeAtomically(dataFile, json{{"dataName", type}, {"dataVersion", version}, {type, table}}.dump(2) + "\n");
  // If this write fails, the data file already carries the new version. The next run reads it as
  // current and goes one higher, so the number is not used twice.
  writeAtomically(folder / "dataTypes.json", list.dump(2) + "\n");
  return {dataFile, version};
}

// Replaces the target's earlier notice as a whole. The message and the link may be empty, but
// their keys are still written, so the line keeps its three parts in a fixed order.
fs::path publishNotice(const PublishTarget& target, const std::string& title, const std::string& content,
                       const std::string& link) {
  checkTarget(target);
  if (title.find_first_not_of(" \t") == std::string::npos)
    throw PublishError("a notice needs a title, or the game shows nothing");
  checkNoticeValue(title, "the title", NoticeLimits::kTitleBytes);
  checkNoticeValue(content, "the message", NoticeLimits::kContentBytes);
  checkNoticeValue(link, "the link", NoticeLimits::kLinkBytes);
  checkShownText(title, "the title", NoticeLimits::kTitleBytes);
  if (!content.empty()) checkShownText(content, "the message", NoticeLimits::kContentBytes);
  if (!link.empty() && !isWebAddress(link)) throw PublishError("the link must be an http or https address with a host");
  // No line break at the end: the game keeps everything after "link=".
  const PublishLock lock(target.content);
  const fs::path file = noticeFile(target);
  writeAtomically(file, "title=" + title + ",content=" + content + ",link=" + link);
  return file;
}

// Deletes only the file of exactly this target, so removing a group's notice leaves the one for
// the platform defaults. Having no notice to remove is not an error and gives false.
bool removeNotice(const PublishTarget& target) {
  checkTarget(target);
  const PublishLock lock(target.content);
  std::error_code error;
  return fs::remove(noticeFile(target), error);
}

}  // namespace plumora::server
