// The player model is the one writer of the economy's records. The game reads them
// through const references (a write does not compile, see model.records_read_only);
// this scan catches the ways round that: a cast, the test seam used outside the
// tests, or the model's own members reached from elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool skipped(const fs::path& dir) {
  const std::string name = dir.filename().string();
  return name == "node_modules" || name == "build" || startsWith(name, "build-") || startsWith(name, ".") ||
         fs::exists(dir / "CMakeCache.txt");
}

struct Rule {
  std::regex pattern;
  const char* why;
};

/// "file:line: why" for every line outside model/ (and the test seam) that writes the records.
std::vector<std::string> scan(const fs::path& root) {
  const std::vector<Rule> rules = {
      {std::regex(R"(const_cast\s*<\s*(plumora::)?(GameSave|TimerData|PlayerModel))"), "casts the records writable"},
      {std::regex(R"(PlayerModelTestAccess)"), "uses the test seam outside the tests"},
      {std::regex(R"(\b(save_|ledger_)\s*(\.|=[^=]))"), "reaches the model's own members"},
      // A `const` before the type makes it a reader: the character before the blank is not its 't'.
      {std::regex(
           R"((^|[^t]\s+|[(,{;]\s*)(GameSave|TimerData)\s*&\s*\w+\s*=\s*[^;]*(gameSave|timerData|record\(\)|timers\(\)))"),
       "binds a writable reference to the records"},
  };
  std::vector<std::string> findings;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && skipped(it->path())) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string rel = fs::relative(it->path(), root).generic_string();
    if (startsWith(rel, "model/") || startsWith(rel, "tests/support/") || rel == "tests/layout/record_writers_test.cpp")
      continue;
    std::ifstream in(it->path());
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      ++n;
      for (const Rule& r : rules)
        if (std::regex_search(line, r.pattern)) findings.push_back(rel + ":" + std::to_string(n) + ": " + r.why);
    }
  }
  return findings;
}

TEST(RecordWriters, OnlyThePlayerModelWritesTheRecords) {
  const auto findings = scan(PLUMORA_SOURCE_DIR);
  std::string all;
  for (const auto& f : findings) all += "  " + f + "\n";
  EXPECT_TRUE(findings.empty()) << "writes to the player's records outside the model:\n" << all;
}

TEST(RecordWriters, TheScanFindsEachWayRound) {
  const fs::path root = fs::temp_directory_path() / "plumora-writers-scan";
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "model");
  std::ofstream(root / "scenes/a.cpp") << "auto& s = const_cast<GameSave&>(game.gameSave);\n"
                                          "PlayerModelTestAccess::record(m).coins = 1;\n"
                                          "GameSave& mine = game.gameSave;\n"
                                          "int coins = game.gameSave.coins.value_or(0);\n"
                                          "const GameSave& read = game.gameSave;\n";
  std::ofstream(root / "model/b.cpp") << "save_.coins = 1;\n";
  const auto findings = scan(root);
  fs::remove_all(root);
  EXPECT_EQ(findings, (std::vector<std::string>{"scenes/a.cpp:1: casts the records writable",
                                                "scenes/a.cpp:2: uses the test seam outside the tests",
                                                "scenes/a.cpp:3: binds a writable reference to the records"}));
}

}  // namespace
