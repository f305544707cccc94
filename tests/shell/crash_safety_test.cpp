// Records survive a kill at any instant: a child process writes the four records
// over and over, the test kills it at random moments and then loads them. Each
// must be readable and hold the last round the child finished, or the round after.
// PLUMORA_CRASH_KILLS sets the number of kills (default 200).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "app/stats.h"
#include "engine/files.h"
#include "model/game_save.h"
#include "model/timer_data.h"
#include "tests/shell/shell_support.h"

namespace plumora {
namespace {

using testing::ScratchDir;

// A save record of some size, so that a write takes long enough to be hit.
GameSave bigRecord(int64_t round) {
  GameSave s = GameSave::create(NewPlayer{"device", "Model", "US", 1443870000, "2015276", 1, 1000000});
  s.coins = round;
  nlohmann::json friends = nlohmann::json::array();
  for (int i = 0; i < 400; ++i)
    friends.push_back({{"id", std::to_string(100000 + i)}, {"name", "Friend number " + std::to_string(i)}});
  s.fbFriends = friends;
  return s;
}

void writeRound(const eng::Files& files, int64_t round, TimerData& timerData, Stats& pub, Stats& priv) {
  files.writeJsonAtomic("gameSave.json", bigRecord(round).toJson());
  timerData.mainBonus = round;
  files.writeJsonAtomic("timerData.json", timerData.toJson());
  pub.add("Slot Machine Spins", static_cast<double>(round), "static", {.order = 50});
  priv.add("Visits", static_cast<double>(round), "static");
}

[[noreturn]] void writerChild(const eng::Files& files, int reportFd) {
  TimerData timerData = TimerData::create(1443870000);
  Stats pub(files, "gameStats.json", false), priv(files, "gameStatsPrivate.json", true);
  pub.load();
  priv.load();
  for (int64_t round = 1;; ++round) {
    writeRound(files, round, timerData, pub, priv);
    if (::write(reportFd, &round, sizeof round) != sizeof round) ::_exit(3);
  }
}

struct Loaded {
  std::optional<int64_t> save, timer, pub, priv;
};

Loaded loadAll(const eng::Files& files) {
  Loaded l;
  if (auto j = files.readJson("gameSave.json"))
    if (auto s = GameSave::fromJson(*j); s && s->fbFriends && s->fbFriends->size() == 400) l.save = s->coins;
  if (auto j = files.readJson("timerData.json"); j && j->contains("mainBonus"))
    l.timer = j->at("mainBonus").get<int64_t>();
  Stats pub(files, "gameStats.json", false), priv(files, "gameStatsPrivate.json", true);
  pub.load();
  priv.load();
  if (auto e = pub.get("Slot Machine Spins")) l.pub = static_cast<int64_t>(e->value);
  if (auto e = priv.get("Visits")) l.priv = static_cast<int64_t>(e->value);
  return l;
}

TEST(CrashSafety, KilledWritersLeaveWholeRecords) {
  int kills = 200;
  if (const char* env = std::getenv("PLUMORA_CRASH_KILLS")) kills = std::max(1, std::atoi(env));
  ScratchDir res, docs;
  eng::Files files(res.path(), docs.path());
  {
    // Round 0 on disk before the first child starts: there is always a previous record.
    TimerData timerData = TimerData::create(1443870000);
    Stats pub(files, "gameStats.json", false), priv(files, "gameStatsPrivate.json", true);
    writeRound(files, 0, timerData, pub, priv);
  }
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  Loaded previous = loadAll(files);
  int corrupt = 0, lost = 0, midRound = 0;
  for (int k = 0; k < kills; ++k) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      writerChild(files, fds[1]);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child counts from 1 each time; every round it reported is wholly on disk.
    int64_t round = 0, finished = 0;
    while (::read(fds[0], &round, sizeof round) == sizeof round) finished = round;
    ::close(fds[0]);

    const Loaded now = loadAll(files);
    const std::pair<std::optional<int64_t>, std::optional<int64_t>> records[] = {
        {now.save, previous.save}, {now.timer, previous.timer}, {now.pub, previous.pub}, {now.priv, previous.priv}};
    for (const auto& [value, before] : records) {
      if (!value) {
        ++corrupt;
        continue;
      }
      // Killed before its first report, the child may have replaced a record with round 1.
      const bool expected =
          finished > 0 ? (*value == finished || *value == finished + 1) : (*value == *before || *value == 1);
      if (!expected) ++lost;
    }
    if (corrupt || lost) break;
    if (now.save != now.priv) ++midRound;
    previous = now;
  }
  std::printf("[ crash ] %d kills, %d corrupt records, %d lost records; %d kills landed inside a round\n", kills,
              corrupt, lost, midRound);
  EXPECT_EQ(corrupt, 0);
  EXPECT_EQ(lost, 0);
  EXPECT_GT(midRound, 0) << "no kill landed inside a round: the delays are too short or too long";
}

}  // namespace
}  // namespace plumora
