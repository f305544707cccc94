// The whole game, played by a bot, killed with SIGKILL at random moments and launched
// again on the same documents folder. Every rename of a record into the folder is
// journalled (its bytes before the rename, and that it was made), so after each kill the
// check knows which versions were acknowledged: the record on disk is the last of them or
// the one being renamed, never a mix, an older one or a half-written one.
// PLUMORA_KILL_CYCLES sets the number of kills (the default suits CI); PLUMORA_KILL_SHARD
// picks another series of kill moments and bot seeds, so that several processes, each on its
// own folder, share a long run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "tests/reliability/file_faults.h"
#include "tests/support/played_run.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

int cyclesFromEnv(int fallback) {
  const char* env = std::getenv("PLUMORA_KILL_CYCLES");
  return env ? std::max(1, std::atoi(env)) : fallback;
}

uint64_t shardFromEnv() {
  const char* env = std::getenv("PLUMORA_KILL_SHARD");
  return env ? std::strtoull(env, nullptr, 10) : 0;
}

bool isLeftover(const std::string& name) {
  return (name.size() > 1 && name[0] == '.' && name.find(".tmp-") != std::string::npos) ||
         name.find(".part-") != std::string::npos;
}

std::set<std::string> leftovers(const fs::path& docs) {
  std::set<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(docs))
    if (isLeftover(e.path().filename().string())) found.insert(fs::relative(e.path(), docs).string());
  return found;
}

std::optional<std::string> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// One killed launch's journal: append-only, a line per event, a record's bytes after its line.
struct Journal {
  struct Rename {
    std::string bytes;
    bool done = false;
  };
  std::map<std::string, std::vector<Rename>> renames;  ///< by file name in the folder
  std::optional<int64_t> startCoins;                   ///< the ledger's start, once launched
  std::optional<int> leftoversAfterLaunch;

  static Journal read(const fs::path& path) {
    Journal j;
    const std::string text = slurp(path).value_or("");
    size_t at = 0;
    while (at < text.size()) {
      const size_t eol = text.find('\n', at);
      if (eol == std::string::npos) break;  // cut by the kill
      std::istringstream line(text.substr(at, eol - at));
      at = eol + 1;
      char kind = 0;
      std::string name;
      line >> kind;
      if (kind == 'P') {
        size_t size = 0;
        line >> name >> size;
        if (at + size > text.size()) break;
        j.renames[name].push_back({text.substr(at, size), false});
        at += size;
      } else if (kind == 'A') {
        line >> name;
        if (!j.renames[name].empty()) j.renames[name].back().done = true;
      } else if (kind == 'L') {
        int64_t coins = 0;
        line >> coins;
        j.startCoins = coins;
      } else if (kind == 'T') {
        int n = 0;
        line >> n;
        j.leftoversAfterLaunch = n;
      }
    }
    return j;
  }
};

class JournalWriter {
public:
  explicit JournalWriter(const fs::path& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644)) {}
  ~JournalWriter() { ::close(fd_); }
  void line(const std::string& text) { put(text + "\n"); }
  void put(const std::string& text) { (void)!::write(fd_, text.data(), text.size()); }

private:
  int fd_;
};

std::vector<int> owedLevels(const std::string& bytes) {
  const auto j = nlohmann::json::parse(bytes, nullptr, false);
  std::vector<int> levels;
  if (j.is_object() && j.contains("pendingLevelRewards"))
    for (const auto& l : j["pendingLevelRewards"]) levels.push_back(l.get<int>());
  return levels;
}

[[noreturn]] void playUntilKilled(const fs::path& docs, const fs::path& journalPath, uint64_t seed,
                                  const std::set<std::string>& leftBefore) {
  JournalWriter journal(journalPath);
  std::mutex mutex;
  faults::observeRenames(docs.string(), [&](const std::string& target, const std::string& bytes, bool done) {
    std::lock_guard lock(mutex);
    const std::string name = fs::relative(target, docs).string();
    if (done)
      journal.line("A " + name);
    else
      journal.put("P " + name + " " + std::to_string(bytes.size()) + "\n" + bytes);
  });
  {
    PlayedRun run(docs.string(), seed);
    int still = 0;
    for (const auto& name : leftBefore) still += fs::exists(docs / name) ? 1 : 0;
    // One write, so that a kill finds both lines or neither.
    journal.put("L " + std::to_string(run.game->model.ledger().start) + "\nT " + std::to_string(still) + "\n");
    run.play(1 << 30, 40 + static_cast<int>(seed % 60));
    // A bot left without coins stops playing; the game runs on until the kill.
    for (;;) run.driver.advance(1000);
  }
  ::_exit(0);
}

TEST(KillHarness, EveryKillLeavesAWholeAcknowledgedRecordAndNothingCreditedTwice) {
  eng::testing::TempDir temp;
  const fs::path docs = fs::canonical(temp.path()) / "docs";
  fs::create_directories(docs);
  const fs::path journalPath = fs::canonical(temp.path()) / "journal";
#if defined(__SANITIZE_ADDRESS__)
  const int cycles = cyclesFromEnv(100);  // each launch is slower under the sanitizers
#else
  const int cycles = cyclesFromEnv(200);
#endif
  const uint64_t shard = shardFromEnv();
  std::mt19937_64 rng(0x6b696c6c + shard);
  // Kills fall from the middle of the launch to well into play: the range follows how long
  // the first launch took on this machine, so a slow or busy one still gets kills in play.
  int launchMs = -1;

  std::map<std::string, std::optional<std::string>> disk;  // the records as the last kill left them
  std::set<int> collected;                                 // level rewards a whole record no longer owed
  std::vector<int> owedBefore;
  int launched = 0, renamesMade = 0, killsMidRename = 0, lastRenameHit = 0, recordsLost = 0, owedAgain = 0;
  int64_t coinsAmiss = 0;  // by how much relaunches took up other balances than the records held
  int64_t lastCoins = -1;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("kill " + std::to_string(cycle));
    const std::set<std::string> leftBefore = leftovers(docs);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      playUntilKilled(docs, journalPath, shard * 1000003 + 1000 + static_cast<uint64_t>(cycle), leftBefore);
    if (launchMs < 0) {
      const auto forked = std::chrono::steady_clock::now();
      while (!Journal::read(journalPath).startCoins &&
             std::chrono::steady_clock::now() - forked < std::chrono::minutes(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      launchMs = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - forked).count());
    }
    std::uniform_int_distribution<int> delayMs(launchMs / 2, 2 * launchMs + 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

    const Journal journal = Journal::read(journalPath);
    if (journal.startCoins) {
      ++launched;
      if (lastCoins >= 0) {
        coinsAmiss += std::abs(*journal.startCoins - lastCoins);
        EXPECT_EQ(*journal.startCoins, lastCoins) << "the relaunch took up the record on disk";
      }
      ASSERT_TRUE(journal.leftoversAfterLaunch);
      EXPECT_EQ(*journal.leftoversAfterLaunch, 0) << "temporaries of the last kill survived the launch";
    }
    std::set<std::string> names;
    for (const auto& [name, _] : journal.renames) names.insert(name);
    for (const auto& [name, _] : disk) names.insert(name);
    for (const auto& name : names) {
      SCOPED_TRACE(name);
      const std::optional<std::string> now = slurp(docs / name);
      std::vector<std::optional<std::string>> allowed;
      const auto it = journal.renames.find(name);
      const std::vector<Journal::Rename> none;
      const auto& renames = it == journal.renames.end() ? none : it->second;
      int acked = -1;
      for (int k = 0; k < static_cast<int>(renames.size()); ++k)
        if (renames[static_cast<size_t>(k)].done) acked = k;
      renamesMade += acked + 1;
      allowed.push_back(acked >= 0 ? std::optional(renames[static_cast<size_t>(acked)].bytes) : disk[name]);
      if (acked + 1 < static_cast<int>(renames.size()))
        allowed.push_back(renames[static_cast<size_t>(acked + 1)].bytes);
      const bool whole = std::find(allowed.begin(), allowed.end(), now) != allowed.end();
      recordsLost += whole ? 0 : 1;
      EXPECT_TRUE(whole) << "the record is neither the last acknowledged version nor the next one";
      if (allowed.size() > 1) ++killsMidRename;
      if (allowed.size() > 1 && now == allowed.back()) ++lastRenameHit;
      if (now && fs::path(name).extension() == ".json") {
        const auto parsed = nlohmann::json::parse(*now, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "the record does not load";
      }
      disk[name] = now;
    }
    // A level's reward, once a whole record no longer owes it, is never owed (and paid) again.
    if (const auto& save = disk["gameSave.json"]) {
      const std::vector<int> owed = owedLevels(*save);
      for (const int level : owed) {
        owedAgain += collected.count(level) ? 1 : 0;
        EXPECT_FALSE(collected.count(level)) << "level " << level << " owed again";
      }
      for (const int level : owedBefore)
        if (std::find(owed.begin(), owed.end(), level) == owed.end()) collected.insert(level);
      owedBefore = owed;
      lastCoins = nlohmann::json::parse(*save).at("coins").get<int64_t>();
    }
  }
  // The kills landed in play.
  EXPECT_GT(launched, cycles / 4);
  EXPECT_GT(renamesMade, cycles);
  std::printf(
      "first launch %d ms; kills %d, launches that reached play %d, renames acknowledged %d, records a kill caught "
      "between a rename and its acknowledgement %d (of which found the new record %d), records lost %d, level rewards "
      "collected %zu, "
      "owed again %d, coins created or lost at a relaunch %lld\n",
      launchMs, cycles, launched, renamesMade, killsMidRename, lastRenameHit, recordsLost, collected.size(), owedAgain,
      static_cast<long long>(coinsAmiss));

  // A last launch, not killed: it starts from the last record, leaves no temporary and balances.
  // (It does not play on: the kills may have left the player without coins.)
  faults::observeRenames({}, nullptr);
  PlayedRun last(docs.string(), 99);
  if (lastCoins >= 0) {
    EXPECT_EQ(last.game->model.ledger().start, lastCoins);
  }
  last.engine.files().flush();  // a write of this launch in flight has a temporary of its own
  EXPECT_TRUE(leftovers(docs).empty());
  last.driver.advance(3000);
  const Ledger& ledger = last.game->model.ledger();
  EXPECT_TRUE(ledger.balances()) << ledger.toJson().dump();
  std::printf("last launch: ledger %s\n", ledger.toJson().dump().c_str());
  last.engine.files().flush();
  EXPECT_EQ(last.engine.files().readJson("gameSave.json")->at("coins").get<int64_t>(), ledger.balance);
}

}  // namespace
}  // namespace plumora::testing
