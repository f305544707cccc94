#include "engine/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <mutex>

#include "engine/internal/background_writer.h"
#include "tests/engine_services/temp_dir.h"

namespace eng {
namespace {

using nlohmann::json;
using testing::TempDir;

void writeRaw(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class FilesTest : public ::testing::Test {
protected:
  TempDir res, docs;
  Files files{res.path(), docs.path()};
};

TEST_F(FilesTest, UnreadableRecordsReadAsAbsent) {
  const std::string deepInString = "{\"a\":\"" + std::string(100, '[') + "\"}";
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file at all
    bool readable;
  } cases[] = {
      {"missing", std::nullopt, false},
      {"empty", "", false},
      {"half-written", R"({"coins": 2000000, "level": 3, "machi)", false},
      {"error page", "<html><body>502 Bad Gateway</body></html>", false},
      {"trailing garbage", R"({"a":1} x)", false},
      {"65 levels deep", nested(65), false},
      {"64 levels deep", nested(64), true},
      {"brackets inside a string", deepInString, true},
      {"an array record", R"([{"type":"first"}])", true},
      {"an object record", R"({"coins": 5, "name": "Zoë"})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(docs / "r.json");
    if (c.bytes) writeRaw(docs / "r.json", *c.bytes);
    auto got = files.readJson("r.json");
    EXPECT_EQ(got.has_value(), c.readable);
    if (got && c.bytes) {
      EXPECT_EQ(*got, json::parse(*c.bytes));
    }
  }
  std::filesystem::create_directory(docs / "folder.json");
  EXPECT_FALSE(files.readJson("folder.json"));
  EXPECT_FALSE(files.exists("folder.json"));
}

TEST_F(FilesTest, AFifoIsRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo((docs / "gameSave.json").c_str(), 0644), 0);
  // Read on another thread: a blocking open would wait for a writer that never comes.
  auto reads = std::async(std::launch::async, [this] {
    return !files.exists("gameSave.json") && !files.readText("gameSave.json") && !files.readJson("gameSave.json");
  });
  if (reads.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ::close(::open((docs / "gameSave.json").c_str(), O_WRONLY | O_NONBLOCK));  // lets the reader go
    FAIL() << "reading a FIFO blocked";
  }
  EXPECT_TRUE(reads.get());
}

TEST_F(FilesTest, ReadsRefuseFilesAboveTheirBound) {
  writeRaw(docs / "r.json", R"({"coins": 5})");
  EXPECT_TRUE(files.readJson("r.json", BaseDir::documents, 12));
  EXPECT_FALSE(files.readJson("r.json", BaseDir::documents, 11));
  EXPECT_FALSE(files.readText("r.json", BaseDir::documents, 11));
  EXPECT_EQ(files.readText("r.json")->size(), 12u);
}

TEST_F(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  json first = {{"coins", 1000000}, {"days", {1, 2, 3}}};
  json second = {{"coins", 42}};
  ASSERT_TRUE(files.writeJsonAtomic("gameSave.json", first));
  EXPECT_EQ(files.readJson("gameSave.json"), first);
  ASSERT_TRUE(files.writeJsonAtomic("gameSave.json", second));
  EXPECT_EQ(files.readJson("gameSave.json"), second);
  EXPECT_EQ(files.list(), std::vector<std::string>{"gameSave.json"});

  // A string that is not UTF-8 still saves the rest of the record.
  json bad = {{"name", std::string("a\xff"
                                   "b")},
              {"coins", 7}};
  ASSERT_TRUE(files.writeJsonAtomic("gameSave.json", bad));
  EXPECT_EQ(files.readJson("gameSave.json")->at("coins"), 7);
}

// Runs `body` in a child process and returns its wait status.
template <typename F>
int inChild(F body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST_F(FilesTest, InterruptedWriteLeavesPreviousRecord) {
  const json previous = {{"coins", 123456}, {"level", 9}};
  ASSERT_TRUE(files.writeJsonAtomic("gameSave.json", previous));
  json huge = json::array();
  for (int i = 0; i < 100000; ++i) huge.push_back("padding padding padding");

  // The file size limit stops the child inside write(): first killed by the
  // signal (a crash mid-write), then with the signal ignored (a full disk).
  int killed = inChild([&] {
    rlimit lim{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lim);
    files.writeJsonAtomic("gameSave.json", huge);
    _exit(3);  // reached only if the write was not stopped
  });
  ASSERT_TRUE(WIFSIGNALED(killed));
  EXPECT_EQ(WTERMSIG(killed), SIGXFSZ);
  EXPECT_EQ(files.readJson("gameSave.json"), previous);

  for (const auto& name : files.list())
    if (name != "gameSave.json") std::filesystem::remove(docs / name);  // the crash's leftover

  int full = inChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lim);
    _exit(files.writeJsonAtomic("gameSave.json", huge) ? 1 : 0);
  });
  ASSERT_TRUE(WIFEXITED(full));
  EXPECT_EQ(WEXITSTATUS(full), 0) << "a failed write must report false";
  EXPECT_EQ(files.readJson("gameSave.json"), previous);
  EXPECT_EQ(files.list(), std::vector<std::string>{"gameSave.json"}) << "temporary left behind";
}

TEST_F(FilesTest, ReadOnlyFolderRefusesWritesWithoutDamage) {
  const json previous = {{"coins", 5}};
  ASSERT_TRUE(files.makeDirs("locked"));
  ASSERT_TRUE(files.writeJsonAtomic("locked/r.json", previous));
  chmod(docs.path().c_str(), 0755);
  chmod((docs / "locked").c_str(), 0555);
  // Root ignores permissions, so the write is tried as an unprivileged user.
  int status = inChild([&] {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    bool wrote = files.writeJsonAtomic("locked/r.json", json{{"coins", 0}}) || files.writeText("locked/new.txt", "x");
    _exit(wrote ? 1 : 0);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(files.readJson("locked/r.json"), previous);
  EXPECT_EQ(files.list("locked"), std::vector<std::string>{"r.json"});
}

TEST_F(FilesTest, BackgroundWritesReadBackAtOnceLandWholeAndKeepThePreviousFileOnFailure) {
  files.writeInBackground(true);
  // Every read sees the newest record handed over, written or not.
  for (int i = 1; i <= 300; ++i) {
    ASSERT_TRUE(files.writeRecord("gameSave.json", json{{"coins", i}, {"pad", std::string(2000, 'x')}}));
    ASSERT_EQ(files.readJson("gameSave.json").value()["coins"], i);
    ASSERT_TRUE(files.exists("gameSave.json"));
  }
  files.flush();
  Files direct{res.path(), docs.path()};
  EXPECT_EQ(direct.readJson("gameSave.json").value()["coins"], 300);
  EXPECT_EQ(files.backgroundFailures(), 0);

  // A removal is not undone by a write still waiting for the disk.
  ASSERT_TRUE(files.writeRecord("note.json", json::object()));
  EXPECT_TRUE(files.remove("note.json"));
  files.flush();
  EXPECT_FALSE(direct.exists("note.json"));

  // A write the disk refuses (here: no such folder) leaves what was there and is counted.
  ASSERT_TRUE(files.writeRecord("missing/folder/x.json", json::object()));
  files.flush();
  EXPECT_EQ(files.backgroundFailures(), 1);
  EXPECT_FALSE(direct.exists("missing/folder/x.json"));

  // A direct write after a waiting one wins; switching off writes what waits first.
  ASSERT_TRUE(files.writeRecord("gameSave.json", json{{"coins", 0}}));
  ASSERT_TRUE(files.writeJsonAtomic("gameSave.json", json{{"coins", 302}}));
  EXPECT_EQ(direct.readJson("gameSave.json").value()["coins"], 302);
  ASSERT_TRUE(files.writeRecord("gameSave.json", json{{"coins", 301}}));
  files.writeInBackground(false);
  EXPECT_EQ(direct.readJson("gameSave.json").value()["coins"], 301);
  EXPECT_EQ(direct.list(), (std::vector<std::string>{"gameSave.json"})) << "no temporary left behind";
}

TEST(BackgroundWriter, WritesInTheOrderHandedOverAndCoalescesOnlyBackToBackWrites) {
  std::promise<void> release, busy;
  std::shared_future<void> released = release.get_future().share();
  std::mutex m;
  std::vector<std::string> made;
  {
    internal::BackgroundWriter writer([&](const std::filesystem::path& target, std::string_view bytes) {
      if (target == "first") {
        busy.set_value();
        released.wait();  // the disk is busy while the rest is handed over
      }
      std::lock_guard lock(m);
      made.push_back(target.string() + "=" + std::string(bytes));
      return true;
    });
    writer.submit("first", "1");
    // Once the thread is writing it: what it took before that would be one batch with it.
    busy.get_future().wait();
    // The timer before the coins it guards, then the coins twice: the second replaces the
    // first, the timer stays before them; a save after the timer may not jump ahead of it.
    writer.submit("timers", "t1");
    writer.submit("save", "s1");
    writer.submit("save", "s2");
    writer.submit("timers", "t2");
    writer.submit("save", "s3");
    EXPECT_EQ(writer.latest("save"), "s3");
    EXPECT_EQ(writer.latest("timers"), "t2");
    release.set_value();
    writer.flush();
    EXPECT_FALSE(writer.latest("save"));
  }
  const std::vector<std::string> expected = {"first=1", "timers=t1", "save=s2", "timers=t2", "save=s3"};
  EXPECT_EQ(made, expected);
}

TEST_F(FilesTest, PathsFoldersAndCopies) {
  EXPECT_EQ(files.path("/machines/x/a.png"), docs / "machines/x/a.png");
  EXPECT_EQ(files.path("a.png", BaseDir::resources), res / "a.png");

  ASSERT_TRUE(files.makeDirs("machines/theHorror/images/layout"));
  EXPECT_TRUE(files.makeDirs("machines/theHorror"));  // already there
  EXPECT_TRUE(files.isDir("machines/theHorror/images"));
  EXPECT_FALSE(files.exists("machines/theHorror/images"));

  writeRaw(res / "cover.png", "PNG");
  EXPECT_TRUE(files.exists("cover.png", BaseDir::resources));
  EXPECT_FALSE(files.exists("cover.png", BaseDir::documents));
  ASSERT_TRUE(files.copy("cover.png", BaseDir::resources, "machines/theHorror/cover.png"));
  EXPECT_EQ(files.readText("machines/theHorror/cover.png"), "PNG");
  EXPECT_FALSE(files.copy("nothing.png", BaseDir::resources, "n.png"));
  EXPECT_FALSE(files.exists("n.png"));

  EXPECT_EQ(files.list("machines/theHorror"), (std::vector<std::string>{"cover.png", "images"}));
  EXPECT_TRUE(files.remove("machines/theHorror/cover.png"));
  EXPECT_FALSE(files.remove("machines/theHorror/cover.png"));
  EXPECT_FALSE(files.remove("/"));
  EXPECT_TRUE(std::filesystem::is_directory(docs.path()));
  EXPECT_TRUE(files.list("no/such/folder").empty());
}

}  // namespace
}  // namespace eng
